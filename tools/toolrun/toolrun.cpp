// The level makers' tools' shared fault reports, game directory and file reading.
#include "toolrun.h"

#include <cstdarg>
#include <cstdio>
#include <filesystem>

#include "base/error.h"
#include "base/files.h"

namespace fs = std::filesystem;

// Prints a tool's faults on standard error and finds, enters and reads the game's files for it.
// tool_start comes first, since sor and tool_fault both print the name it sets. Only the pointer
// is kept, so the caller's string must outlive every report.
static const char* Toolname = "tool";

static void sor(const char* line) {
  // Buffered normal output goes out first, so the fault follows it when both streams share a
  // terminal.
  std::fflush(stdout);
  std::fprintf(stderr, "%s: %s\n", Toolname, line);
}

void tool_start(const char* name) {
  Toolname = name;
  Errorline = sor;
}

int tool_fault(const char* fmt, ...) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s: ", Toolname);
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(stderr, fmt, ap);
  va_end(ap);
  std::fputc('\n', stderr);
  return 1;
}

int tool_usage(const char* text) {
  std::fputs(text, stderr);
  return 2;
}

static bool has_lgr(const fs::path& dir) {
  // With ec, a missing or unreadable lgr gives false instead of throwing.
  std::error_code ec;
  return fs::is_directory(dir / "lgr", ec);
}

std::string tool_game_dir() {
  std::error_code ec;
  fs::path here = fs::current_path(ec);
  if (!ec && has_lgr(here))
    return here.string();
  // Linux's link to the running program; success clears ec, so an earlier current_path failure
  // doesn't matter here.
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && has_lgr(self.parent_path()))
    return self.parent_path().string();
  return "";
}

bool tool_enter_game_dir() {
  std::string dir = tool_game_dir();
  if (dir.empty()) {
    tool_fault("no game data: neither the working directory nor the tool's own has lgr/");
    return false;
  }
  std::error_code ec;
  fs::current_path(dir, ec);
  if (ec) {
    tool_fault("cannot enter the game directory %s", dir.c_str());
    return false;
  }
  return true;
}

bool tool_read(const std::string& path, std::vector<std::uint8_t>& out, std::string& why, std::size_t maxsize) {
  std::string r;
  bool ok = read_whole_file(path.c_str(), maxsize, out, r);
  // A successful read of zero bytes becomes a failure here; why is written only on failure.
  if (ok && out.empty()) {
    ok = false;
    r = "empty file";
  }
  if (!ok)
    why = "cannot read " + path + ": " + r;
  return ok;
}
