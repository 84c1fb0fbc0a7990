// The resource archive: the program's own data files opened by plain name.
#pragma once

#include <cstdio>

constexpr int FILESZAM = 150;  // entries the archive directory holds
constexpr int MAXNYITVA = 3;   // archive files open at once
constexpr int ARCHIVE_MAGICNUMBER = 1347839;

void initqopen();
// mode is "rb" or "rt". In directory mode ("files.inf") the result may be null.
std::FILE* qopen(const char* name, const char* mode);
void qclose(std::FILE* f);
// Seeks relative to the entry, not to the archive.
int qseek(std::FILE* f, long offset, int whence);
