// The data builder: runs every content generator and writes mofl.res and the loose files.
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>

#include "base/files.h"
#include "builder.h"
#include "data/qopen.h"
#include "gfx/abc8.h"
#include "gfx/pic8.h"
#include "platform/headless/headless.h"
#include "platform/sound/sound.h"

namespace fs = std::filesystem;

static std::string slurp_text(const std::string& path) {
  std::string s;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    for (int c; (c = std::getc(f)) != EOF;)
      s += (char)c;
    std::fclose(f);
  }
  return s;
}

// Reads every picture, font and sound back from a copy of the archive with the game's own readers.
static void check_archive(const databuilder& b, const std::vector<std::uint8_t>& img) {
  if (!write_file_atomic(ARCHIVE_NAME, img.data(), img.size()))
    builder_fail("cannot write the archive copy in " + b.workdir);
  qopen_reset();
  initqopen();
  for (auto& [name, data] : b.entries) {
    fs::path ext = fs::path(name).extension();
    std::string e = ext.string();
    for (auto& c : e)
      c = (char)std::tolower((unsigned char)c);
    if (e == ".pcx") {
      pic8 p(name.c_str());
      unsigned char pal[768];
      pcxtopal(name.c_str(), pal);
    } else if (e == ".spr") {
      pic8 p(name.c_str());
    } else if (e == ".abc") {
      abc8 f(name.c_str());
    } else if (e == ".wav") {
      wav w(name.c_str(), 1.0);
    }
  }
  // The mixer's own start-up cuts and checks every motor section and event sound.
  Hanghighbevoltkapcsolva = true;
  starthanghigh();
  sound_reset();
  qopen_reset();
}

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: databuilder GAMEDIR FILESDIR WORKDIR [ICONDIR]\n");
    return 2;
  }
  databuilder b;
  std::error_code ec;
  b.gamedir = fs::absolute(argv[1]).string();
  b.filesdir = fs::absolute(argv[2]).string();
  b.workdir = fs::absolute(argv[3]).string();
  fs::remove_all(b.workdir, ec);
  for (auto& d : {b.gamedir, b.filesdir, b.workdir})
    if (!fs::create_directories(d, ec) && ec)
      builder_fail("cannot create " + d);
  // Core code writes error.txt into the working directory; keep it in the scratch space.
  fs::current_path(b.workdir);

  headless hl;
  Platform = &hl;
  std::vector<std::uint8_t> img;
  try {
    run_generators(b);
    std::vector<qentry> entries(b.entries.begin(), b.entries.end());
    std::string err;
    if (!qarchive_image(entries, img, err))
      builder_fail(err);
    check_archive(b, img);
  } catch (const program_exit&) {
    std::string why = slurp_text("error.txt");
    for (auto& m : hl.message_boxes)
      why += "\n" + m;
    builder_fail("a core error stop ended the build:\n" + why);
  }
  std::string res = b.gamedir + "/" + ARCHIVE_NAME;
  if (!write_file_atomic(res.c_str(), img.data(), img.size()))
    builder_fail("cannot write " + res);
  // Loose files of entries that are gone would still be read in directory mode.
  for (auto& f : fs::directory_iterator(b.filesdir, ec)) {
    bool current = false;
    for (auto& e : b.entries)
      current = current || e.first == f.path().filename().string();
    if (!current)
      fs::remove(f.path(), ec);
  }
  for (auto& [name, data] : b.entries) {
    std::string p = b.filesdir + "/" + name;
    if (!write_file_atomic(p.c_str(), data.data(), data.size()))
      builder_fail("cannot write " + p);
  }
  // The install tree holds only what the builder made, never what a player left in the game directory.
  if (argc == 5) {
    fs::path stage = fs::absolute(argv[4]);
    fs::remove_all(stage, ec);
    fs::create_directories(stage / "icons", ec);
    write_icons((stage / "icons").string());
    b.gamefiles.emplace_back(ARCHIVE_NAME, img);
    for (auto& [rel, data] : b.gamefiles) {
      fs::path p = stage / "data" / rel;
      fs::create_directories(p.parent_path(), ec);
      if (!write_file_atomic(p.string().c_str(), data.data(), data.size()))
        builder_fail("cannot write " + p.string());
    }
  }
  std::fprintf(stderr, "databuilder: %zu entries, %zu bytes in %s\n", b.entries.size(), img.size(),
               res.c_str());
  return 0;
}
