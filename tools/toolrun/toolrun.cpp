// The level makers' tools' shared fault reports, game directory and file reading.
#include "toolrun.h"

#include <cstdarg>
#include <cstdio>
#include <filesystem>

#include "base/error.h"
#include "base/files.h"

namespace fs = std::filesystem;

static const char* Toolname = "tool";

static void sor(const char* line) {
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
  std::error_code ec;
  return fs::is_directory(dir / "lgr", ec);
}

std::string tool_game_dir() {
  std::error_code ec;
  fs::path here = fs::current_path(ec);
  if (!ec && has_lgr(here))
    return here.string();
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

bool tool_read(const std::string& path, std::vector<std::uint8_t>& out) {
  std::FILE* f = fopen_ci(path.c_str(), "rb");
  if (!f)
    return false;
  out.clear();
  std::uint8_t buf[65536];
  std::size_t n;
  bool ok = true;
  while (ok && (n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    out.insert(out.end(), buf, buf + n);
    ok = out.size() <= TOOL_READMAX;
  }
  ok = ok && !std::ferror(f);
  std::fclose(f);
  return ok;
}
