// User files: case-blind name matching, pattern listings, plain names, safe whole-file writes.
#include "base/files.h"

#include "base/datadir.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>

static bool is_file(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

static void split(const char* path, std::string& dir, std::string& base) {
  const char* slash = std::strrchr(path, '/');
  if (slash) {
    dir.assign(path, slash - path + 1);
    base = slash + 1;
  } else {
    dir.clear();
    base = path;
  }
}

std::string resolve_ci(const char* path) {
  if (!path || !*path)
    return "";
  if (is_file(path))
    return path;
  std::string dir, base;
  split(path, dir, base);
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d)
    return "";
  std::string found;
  while (dirent* e = ::readdir(d)) {
    if (strcasecmp(e->d_name, base.c_str()) == 0 && is_file(dir + e->d_name)) {
      found = dir + e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

std::FILE* fopen_ci(const char* path, const char* mode) {
  // A file that is being created keeps the name it was given.
  if (mode && (mode[0] == 'w' || mode[0] == 'a')) {
    std::string r = resolve_ci(path);
    return std::fopen(r.empty() ? path : r.c_str(), mode);
  }
  // Only a read may fall back to the installed data: an update must never reach it.
  bool update = mode && std::strchr(mode, '+');
  std::string r = update ? resolve_ci(path) : read_path(path);
  return r.empty() ? nullptr : std::fopen(r.c_str(), mode);
}

bool file_exists_ci(const char* path) { return !read_path(path).empty(); }

static bool match(const char* p, const char* s) {
  for (; *p; ++p, ++s) {
    if (*p == '*') {
      for (const char* t = s;; ++t) {
        if (match(p + 1, t))
          return true;
        if (!*t)
          return false;
      }
    }
    if (!*s)
      return false;
    if (*p != '?' && std::tolower((unsigned char)*p) != std::tolower((unsigned char)*s))
      return false;
  }
  return !*s;
}

static void list_into(const std::string& dir, const char* pattern, std::vector<std::string>& out) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d)
    return;
  std::string prefix = dir.empty() ? "" : dir + "/";
  std::size_t own = out.size();
  while (dirent* e = ::readdir(d)) {
    if (e->d_name[0] == '.' || !match(pattern, e->d_name) || !is_file(prefix + e->d_name))
      continue;
    // The player's file hides an installed one of the same name, as the reads do.
    bool hidden = false;
    for (std::size_t i = 0; i < own && !hidden; ++i)
      hidden = strcasecmp(out[i].c_str(), e->d_name) == 0;
    if (!hidden)
      out.push_back(e->d_name);
  }
  ::closedir(d);
}

std::vector<std::string> list_dir(const char* dir, const char* pattern) {
  std::vector<std::string> out;
  std::string d = dir ? dir : "";
  list_into(d, pattern, out);
  if (!shared_datadir().empty() && (d.empty() || d[0] != '/'))
    list_into(shared_datadir() + (d.empty() ? "" : "/" + d), pattern, out);
  std::sort(out.begin(), out.end());
  return out;
}

bool plain_name(const char* name) {
  if (!name || !*name)
    return false;
  if (std::strchr(name, '/') || std::strchr(name, '\\'))
    return false;
  return std::strstr(name, "..") == nullptr;
}

bool write_file_atomic(const char* path, const void* data, std::size_t size, bool* opened) {
  if (opened)
    *opened = false;
  std::string target = resolve_ci(path);
  if (target.empty())
    target = path;
  std::string tmp = target + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f)
    return false;
  if (opened)
    *opened = true;
  bool ok = std::fwrite(data, 1, size, f) == size;
  // A program file must stay executable after it is rewritten.
  struct stat old;
  if (::stat(target.c_str(), &old) == 0)
    ok = (::fchmod(fileno(f), old.st_mode & 07777) == 0) && ok;
  ok = (std::fflush(f) == 0) && ok;
  ok = (::fsync(fileno(f)) == 0) && ok;
  ok = (std::fclose(f) == 0) && ok;
  if (!ok || std::rename(tmp.c_str(), target.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}
