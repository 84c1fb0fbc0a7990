// Directory listings one name at a time, and the name order of the file lists.
#include "menu/filelist.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/files.h"

static bool Open = false;
static std::vector<std::string> Names;
static std::size_t Next = 0;
static std::string Dir;            // the listed directory, "" for the working one
static std::set<std::string> Told; // names left out that were named on standard error

// 8.3 names only: the rows and the level names have no room for more.
static bool shortname(const std::string& n) {
  if (n.size() > 12)
    return false;
  std::size_t dot = n.find('.');
  return (dot == std::string::npos ? n.size() : dot) <= 8;
}

// A file left out of every list would otherwise only be missed; name it once a run.
static void tell(const std::string& n) {
  std::string path = Dir.empty() ? n : Dir + "/" + n;
  if (Told.insert(path).second)
    std::fprintf(stderr, "mofl: %s is not listed: the lists take names of at most 8 characters before the "
                         "first dot and 12 in all\n", path.c_str());
}

static int give(char* name) {
  while (Next < Names.size()) {
    const std::string& n = Names[Next++];
    if (shortname(n)) {
      std::snprintf(name, LISTNAMESIZE, "%s", n.c_str());
      return 0;
    }
    tell(n);
  }
  return 1;
}

int fifirst(const char* pattern, char* name) {
  if (Open) {
    belsohiba("fifirst: a listing is open");
    return 1;
  }
  if (!pattern || !name) {
    belsohiba("fifirst: no pattern");
    return 1;
  }
  const char* slash = std::strrchr(pattern, '/');
  std::string dir = slash ? std::string(pattern, (std::size_t)(slash - pattern)) : "";
  Names = list_dir(dir.c_str(), slash ? slash + 1 : pattern);
  Dir = dir;
  Next = 0;
  if (give(name))
    return 1;
  Open = true;
  return 0;
}

int finext(char* name) {
  if (!Open || !name) {
    belsohiba("finext: no listing open");
    return 1;
  }
  return give(name);
}

void ficlose() {
  if (!Open) {
    belsohiba("ficlose: no listing open");
    return;
  }
  Open = false;
  Names.clear();
}

int name_order(const char* a, const char* b) {
  // Characters as the signed chars they were: only 97 .. 127 fold to capitals.
  auto fold = [](int c) { return c > 96 ? c - 32 : c; };
  int rawfirst = 0; // -1: a had the smaller raw character at the first case difference
  for (std::size_t i = 0;; ++i) {
    int ca = (signed char)a[i], cb = (signed char)b[i];
    if (!ca || !cb) {
      if (!ca && cb)
        return 1;
      if (ca)
        return 0;
      return rawfirst <= 0 ? 1 : 0;
    }
    int fa = fold(ca), fb = fold(cb);
    if (fa != fb)
      return fa < fb ? 1 : 0;
    if (ca != cb && !rawfirst)
      rawfirst = ca < cb ? -1 : 1;
  }
}

void filelist_reset() {
  Open = false;
  Names.clear();
  Next = 0;
  Told.clear();
}
