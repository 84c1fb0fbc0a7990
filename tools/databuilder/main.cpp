// The data builder: runs every content generator and writes mofl.res and the loose files.
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "app/files.h"
#include "builder.h"
#include "data/qopen.h"
#include "platform/headless/headless.h"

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

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: databuilder GAMEDIR FILESDIR WORKDIR\n");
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
  try {
    run_generators(b);
  } catch (const program_exit&) {
    std::string why = slurp_text("error.txt");
    for (auto& m : hl.message_boxes)
      why += "\n" + m;
    builder_fail("a core error stop ended the build:\n" + why);
  }

  std::vector<qentry> entries(b.entries.begin(), b.entries.end());
  std::vector<std::uint8_t> img;
  std::string err;
  if (!qarchive_image(entries, img, err))
    builder_fail(err);
  std::string res = b.gamedir + "/" + ARCHIVE_NAME;
  if (!write_file_atomic(res.c_str(), img.data(), img.size()))
    builder_fail("cannot write " + res);
  for (auto& [name, data] : b.entries) {
    std::string p = b.filesdir + "/" + name;
    if (!write_file_atomic(p.c_str(), data.data(), data.size()))
      builder_fail("cannot write " + p);
  }
  std::fprintf(stderr, "databuilder: %zu entries, %zu bytes in %s\n", b.entries.size(), img.size(),
               res.c_str());
  return 0;
}
