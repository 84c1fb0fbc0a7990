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

// A name read from inside a file may only name something in its own directory.
bool plain_name(const char* name);

// Writes a whole file: to a temporary file in the same directory, renamed over
// the old one, so a failed write leaves the old file intact. The new file keeps
// the old one's permission bits. When opened is given, it tells whether the
// temporary file could be created at all (a failure after that is a write error).
bool write_file_atomic(const char* path, const void* data, std::size_t size, bool* opened = nullptr);
