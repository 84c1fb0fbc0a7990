// Target: the archive directory of mofl.res, then every entry it names opened, measured and read.
#include <cstring>
#include <string>

#include "data/qopen.h"
#include "fuzz.h"

static void run(const std::uint8_t* data, std::size_t size) {
  put_file(ARCHIVE_NAME, data, size);
  initqopen();
  // The names come from the directory the reader accepted, as the game's own names would.
  unsigned char dir[QDIRSIZE];
  std::memcpy(dir, data + 4, QDIRSIZE);
  titkosit(dir);
  int n = data[0] | data[1] << 8; // initqopen took 1 .. FILESZAM
  for (int i = 0; i < n && i < FILESZAM; ++i) {
    char name[QNAMEFIELD];
    std::memcpy(name, dir + i * QENTRYSIZE, QNAMEFIELD);
    name[QNAMEFIELD - 1] = 0;
    std::FILE* f = qopen(name, "rb");
    if (qseek(f, 0, SEEK_END) == 0) {
      long end = std::ftell(f);
      qseek(f, 0, SEEK_SET);
      long start = std::ftell(f);
      unsigned char buf[256];
      long want = end - start;
      std::fread(buf, 1, want > 0 && want < (long)sizeof buf ? (std::size_t)want : sizeof buf, f);
      qseek(f, -1, SEEK_CUR);
    }
    qclose(f);
  }
}

static void seeds(std::vector<bytes>& out) {
  std::string err;
  bytes img;
  if (qarchive_image({{"a.txt", {'h', 'i', '\n'}}}, img, err))
    out.push_back(img);
  std::vector<qentry> many;
  for (int i = 0; i < 5; ++i)
    many.push_back({"entry" + std::to_string(i) + ".pcx", bytes((std::size_t)(i * 7), (std::uint8_t)i)});
  many.push_back({"LAST.WAV", bytes(300, 0x55)});
  if (qarchive_image(many, img, err))
    out.push_back(img);
  add_built(out, built_game_dir().empty() ? "" : built_game_dir() + "/mofl.res");
}

const fuzztarget Fuzztarget{"archive", run, seeds};
