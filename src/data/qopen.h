// The resource archive: the program's own data files opened by plain name.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

constexpr int FILESZAM = 150;  // entries the archive directory holds
constexpr int MAXNYITVA = 3;   // archive files open at once
constexpr int ARCHIVE_MAGICNUMBER = 1347839;

constexpr int QENTRYSIZE = 24;   // name 16, size 4, offset 4
constexpr int QNAMEFIELD = 16;
constexpr int QMAXNAME = 12;     // an 8.3 name
constexpr int QDIRSIZE = FILESZAM * QENTRYSIZE;
constexpr int QHEADERSIZE = 4 + QDIRSIZE + 4; // count, directory, magic
static_assert(QDIRSIZE == 3600);
static_assert(QMAXNAME < QNAMEFIELD);

constexpr const char* ARCHIVE_NAME = "mofl.res";
constexpr const char* LOOSE_DIR = "../files/";

void initqopen();  // sets up the archive reader (or directory mode)
// mode is "rb" or "rt". In directory mode ("files.inf") the result may be null.
std::FILE* qopen(const char* name, const char* mode);
void qclose(std::FILE* f);
// Seeks relative to the entry, not to the archive.
int qseek(std::FILE* f, long offset, int whence);

// The directory scrambler; the same call scrambles and unscrambles.
void titkosit(unsigned char* dir, int len = QDIRSIZE);

// Forgets the mode and closes any open streams (tests and tools start afresh).
void qopen_reset();

// Builds a whole archive image from (name, content) pairs in order. Names must be
// plain 8.3 names, unique without regard to case; 1 to FILESZAM entries. On a
// fault returns false and says why in error.
using qentry = std::pair<std::string, std::vector<std::uint8_t>>;
bool qarchive_image(const std::vector<qentry>& entries, std::vector<std::uint8_t>& out,
                    std::string& error);
