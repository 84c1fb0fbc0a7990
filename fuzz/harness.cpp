// Scratch tree, module resets and the catch of error stops around one fuzz input.
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "base/error.h"
#include "base/files.h"
#include "base/frame.h"
#include "data/qopen.h"
#include "fuzz.h"
#include "gfx/lgr/lgrfile.h"
#include "gfx/pic8.h"
#include "play/load/loadlevel.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "platform/keyboard.h"
#include "platform/sound/sound.h"

namespace fs = std::filesystem;

static std::unique_ptr<headless> Backend;
static fs::path Base;

// Memory-backed where the machine has it: the error stops and the saves that the readers
// make still write (and sync) real files, and there that costs next to nothing.
static fs::path scratch_root() {
  std::error_code ec;
  if (fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0)
    return "/dev/shm";
  return fs::temp_directory_path();
}

// What the last input wrote goes; the kept graphics set stays.
static void remove_written(const fs::path& dir, const fs::path& keep) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path() != keep && !e.is_directory(ec))
      fs::remove(e.path(), ec);
}

void fuzz_fresh() {
  fs::path game = Base / "game";
  if (Base.empty()) {
    Base = scratch_root() / ("moflfuzz-" + std::to_string(::getpid()));
    game = Base / "game";
    fs::remove_all(Base);
    for (const char* d : {"lev", "lgr", "rec"})
      fs::create_directories(game / d);
    fs::create_directories(Base / "files");
    std::atexit(fuzz_cleanup); // libFuzzer ends its runs with exit
  }
  fs::current_path(game);
  memory_files_clear();
  // The default graphics set survives: making it again for every input costs more than the input.
  for (const fs::path& d : {game, game / "lev", game / "lgr", game / "rec", Base / "files"})
    remove_written(d, game / "lgr" / "default.lgr");

  bool hibavolt_before = hibavolt;
  Backend = std::make_unique<headless>();
  Backend->keep_frames = false;
  Platform = Backend.get();
  hibavolt = false;
  Rowshift = false; // a graphics set stopped half-read leaves it on
  frame_reset();
  aktiv = true;
  qopen_reset();
  keyboard_reset();
  display_reset();
  sound_reset();
  // What the last input left current goes, so that no input sees another's state; only the
  // default graphics set stays loaded after an input read without a stop, as it stays between
  // the game's levels (loading it would take most of the time).
  bool keep = Plgr && !hibavolt_before && strcasecmp(Curlgrname, "default") == 0;
  char kept[CURLGRLENGTH + 1];
  std::snprintf(kept, sizeof kept, "%s", Curlgrname);
  releaselevel();
  if (!keep) {
    delete Plgr;
    Plgr = nullptr;
  }
  loadlevel_reset();
  if (keep)
    std::snprintf(Curlgrname, sizeof Curlgrname, "%s", kept);
  desclist_reset();
}

void fuzz_after() { memory_files_clear(); }

void fuzz_cleanup() {
  std::error_code ec;
  fs::current_path(fs::temp_directory_path(), ec);
  if (!Base.empty())
    fs::remove_all(Base, ec);
}

bool fuzz_one(const fuzztarget& t, const std::uint8_t* data, std::size_t size) {
  try {
    t.run(data, size);
  } catch (const program_exit&) {
    return false;
  }
  return !hibavolt;
}

void put_file(const std::string& path, const std::uint8_t* data, std::size_t size) { memory_file(path, data, size); }

void put_disk_file(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write((const char*)data, (std::streamsize)size);
}

bytes get_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return {};
  return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void archive_dirmode() {
  put_file("files.inf", nullptr, 0);
  initqopen();
}

void add_built(std::vector<bytes>& out, const std::string& path) {
  if (path.empty())
    return;
  bytes b = get_file(path);
  if (!b.empty())
    out.push_back(std::move(b));
}

std::string built_files_dir() {
#ifdef MOFL_FILESDIR
  return MOFL_FILESDIR;
#else
  return "";
#endif
}

std::string built_game_dir() {
#ifdef MOFL_GAMEDIR
  return MOFL_GAMEDIR;
#else
  return "";
#endif
}
