// The portable and installed layouts of the game's files, and the reads that fall back to the installed data.
#include "base/datadir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/files.h"

#ifndef MOFL_DATA_FROM_BIN
// Relative to the program's directory; must be a string literal, as "/mofl.res" is joined to it at
// compile time.
#define MOFL_DATA_FROM_BIN "../share/motoflux"
#endif

static std::string Shared;

const std::string& shared_datadir() { return Shared; }
void set_shared_datadir(const std::string& dir) { Shared = dir; }

static bool is_file(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

file_places find_file_places(const std::string& self, const char* xdg_data_home, const char* home) {
  file_places d;
  std::size_t slash = self.rfind('/');
  if (slash == std::string::npos)
    return d;
  // Keeps the slash: "/usr/bin/mofl" gives "/usr/bin/", and by default shared becomes
  // "/usr/bin/../share/motoflux".
  std::string bindir = self.substr(0, slash + 1);
  if (is_file(bindir + "mofl.res") || !is_file(bindir + MOFL_DATA_FROM_BIN "/mofl.res"))
    return d;
  d.installed = true;
  d.shared = bindir + MOFL_DATA_FROM_BIN;
  // With neither variable absolute, user stays empty and installed stays true; use_file_places
  // then fails with why.
  if (xdg_data_home && xdg_data_home[0] == '/')
    d.user = std::string(xdg_data_home) + "/motoflux";
  else if (home && home[0] == '/')
    d.user = std::string(home) + "/.local/share/motoflux";
  else
    d.why = "Neither XDG_DATA_HOME nor HOME names a directory for your files!";
  return d;
}

// mkdir -p with the mode a private data directory gets.
static bool make_dirs(const std::string& path) {
  // Starts at 1 so that a leading slash is not taken as an empty name: "/a/b" makes "/a", then
  // "/a/b".
  for (std::size_t i = 1; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '/')
      continue;
    std::string part = path.substr(0, i);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
      return false;
  }
  // EEXIST is also what mkdir reports for a plain file, so the end result must be tested as a
  // directory.
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool use_file_places(const file_places& d, std::string& why) {
  if (!d.installed)
    return true;
  if (d.user.empty()) {
    why = d.why;
    return false;
  }
  // The empty entry makes the player's directory itself before its subdirectories.
  for (const char* sub : {"", "/lev", "/rec", "/lgr"})
    if (!make_dirs(d.user + sub)) {
      why = "Cannot create the directory " + d.user + sub + ": " + std::strerror(errno);
      return false;
    }
  if (::chdir(d.user.c_str()) != 0) {
    why = "Cannot enter the directory " + d.user + ": " + std::strerror(errno);
    return false;
  }
  // Set last, so a failure above leaves the earlier fallback in place.
  set_shared_datadir(d.shared);
  return true;
}

std::string read_path(const char* path) {
  std::string own = resolve_ci(path);
  // The player's copy wins. Absolute, empty and null paths never fall back, nor does portable
  // mode, where Shared is empty.
  if (!own.empty() || Shared.empty() || !path || !*path || path[0] == '/')
    return own;
  return resolve_ci((Shared + "/" + path).c_str());
}
