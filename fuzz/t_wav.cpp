// Target: a WAV sample read through the archive's directory mode, whole and by range, then resampled.
#include <cstring>

#include "fuzz.h"
#include "platform/sound/sound.h"

static void run(const std::uint8_t* data, std::size_t size) {
  put_file("../files/fuzz.wav", data, size);
  archive_dirmode();
  wav whole("fuzz.wav", 0.5);
  if (whole.meret > 2) {
    wav part("fuzz.wav", 0.26, 1, whole.meret - 1);
    if (part.meret > 1)
      part.makeloop(part.meret / 2 > 0 ? part.meret / 2 : 1);
  }
  if (whole.meret <= MAXWAV2LENGTH) {
    wav2 r(&whole);
    for (int i = 0; i < 64; ++i)
      r.kovetkezo(0x18000u * (std::uint32_t)i);
  }
}

// A plain mono 16-bit header; only the fields the reader looks at matter.
static bytes make_wav(int samples, int seed) {
  bytes b(44 + 2 * (std::size_t)samples, 0);
  std::memcpy(b.data(), "RIFF", 4);
  std::memcpy(b.data() + 8, "WAVEfmt ", 8);
  b[16] = 16;
  b[20] = 1;
  b[22] = 1;
  b[24] = 0x11, b[25] = 0x2b; // 11025 Hz
  b[32] = 2;
  b[34] = 16;
  std::memcpy(b.data() + 36, "data", 4);
  std::uint32_t n = 2u * (std::uint32_t)samples;
  for (int i = 0; i < 4; ++i)
    b[40 + i] = (std::uint8_t)(n >> (8 * i));
  for (int i = 0; i < samples; ++i) {
    std::int16_t v = (std::int16_t)((i * 977 + seed) % 20000 - 10000);
    b[44 + 2 * i] = (std::uint8_t)v;
    b[45 + 2 * i] = (std::uint8_t)((std::uint16_t)v >> 8);
  }
  return b;
}

static void seeds(std::vector<bytes>& out) {
  out.push_back(make_wav(1, 3));
  out.push_back(make_wav(40, 5));
  out.push_back(make_wav(700, 11));
  add_built(out, built_files_dir().empty() ? "" : built_files_dir() + "/eves.wav");
}

const fuzztarget Fuzztarget{"wav", run, seeds};
