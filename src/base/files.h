// User files: names matched without regard to case, listings by pattern, plain-name checks.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Opens path; when no file has exactly that name, a file in the same directory
// whose name equals it without regard to case. Null when neither exists.
std::FILE* fopen_ci(const char* path, const char* mode);
// The existing path that fopen_ci would open, or "" when there is none.
std::string resolve_ci(const char* path);
bool file_exists_ci(const char* path);

// Names (without directory) in dir matching pattern ('*' and '?', any case), sorted.
std::vector<std::string> list_dir(const char* dir, const char* pattern);

// Opens a file given from outside for reading: only a regular file (found as fopen_ci
// finds it) of at most maxsize bytes. Null otherwise, with why saying what it is
// ("a directory", "a device", "a pipe", "longer than N bytes", ...). Never blocks on a pipe.
std::FILE* open_regular(const char* path, std::size_t maxsize, std::string& why);
// The whole of such a file; more than maxsize bytes (a file still growing) is refused too.
bool read_whole_file(const char* path, std::size_t maxsize, std::vector<unsigned char>& out, std::string& why);

// Files served from memory ahead of the disk, for tests that feed many inputs to the
// readers: fopen_ci, resolve_ci, open_regular, read_whole_file and list_dir see them as
// regular files (each open a descriptor of its own); writes still go to the disk.
void memory_file(const std::string& path, const void* data, std::size_t size);
void memory_files_clear();

// A name read from inside a file may only name something in its own directory.
bool plain_name(const char* name);

// Writes a whole file: to a unique temporary file in the target's directory, renamed
// over the old one, so a failed write leaves the old file intact and removes its
// temporary. A symbolic link is followed and the file it names replaced; the new file
// keeps the old one's permission bits. Anything but a regular file (a device, a
// directory, a pipe) is refused and left as it is. When opened is given, it tells
// whether the write got as far as a temporary file; a refused target counts as opened,
// so that its caller tells the user of a write error.
bool write_file_atomic(const char* path, const void* data, std::size_t size, bool* opened = nullptr);

// Whether name is one of write_file_atomic's temporary files.
bool save_temporary_name(const char* name);
// Removes the temporary files a killed save left in dir; how many were removed.
int remove_stale_temporaries(const char* dir);

// Faults a test may plant in the next whole-file writes, to see what the user keeps.
struct savefaults {
  const char* name = nullptr;                 // only writes to files of this name (any case), or all
  bool create = false;                        // the temporary file cannot be made
  std::size_t write_at = std::size_t(-1);     // the disk is full once this many bytes are written
  bool flush = false;                         // the data cannot be made durable
  bool rename = false;                        // the rename over the target fails
};
extern savefaults Savefaults;
