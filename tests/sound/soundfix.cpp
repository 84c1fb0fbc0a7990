// Sound test fixtures: loose archive files in directory mode, and small WAV files.
#include "soundfix.h"

#include <filesystem>

#include "data/qopen.h"
#include "databuilder/sound_synth.h"
#include "platform/sound/sound.h"
#include "support/testsupport.h"

namespace fs = std::filesystem;

static void reset() {
  sound_reset();
  qopen_reset();
}
static const bool registered = (on_test_reset(reset), true);

void loose_archive() {
  qopen_reset();
  fs::remove_all(LOOSE_DIR);
  fs::create_directories(LOOSE_DIR);
  spit("files.inf", "");
  initqopen();
}

void put_entry(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  spit(std::string(LOOSE_DIR) + name, std::string(bytes.begin(), bytes.end()));
}

std::vector<std::uint8_t> wav_bytes(const std::vector<std::int16_t>& s, int channels, long datasize) {
  std::vector<std::uint8_t> b = hangszint::wavfajl(s);
  b[22] = (std::uint8_t)channels;
  if (datasize >= 0)
    for (int i = 0; i < 4; ++i)
      b[40 + i] = (std::uint8_t)((unsigned long)datasize >> (8 * i));
  return b;
}

// Levels chosen so that every section's peak is 8320 = 0.26 * 32000: the motor
// sections load unscaled. harl: start 1000, idle 2000 (played at 800), rev-up
// 3000; harl2's rev loop is a ramp from 4000 up, so its pitch shows as slope.
void motor_fixture() {
  loose_archive();
  std::vector<std::int16_t> h(38766);
  for (int i = 0; i < 38766; ++i)
    h[i] = i < 7526 ? 1000 : i < 34648 ? 2000 : 3000;
  h[5] = h[20000] = h[37000] = 8320;
  put_entry("harl.wav", wav_bytes(h));
  std::vector<std::int16_t> h2(18906, 0);
  for (int i = 14490; i < 18906; ++i)
    h2[i] = (std::int16_t)(4000 + (i - 14490));
  put_entry("harl2.wav", wav_bytes(h2));
  put_entry("dorzsol.wav", wav_bytes(std::vector<std::int16_t>(1000, 500)));
  const char* events[] = {"utodes.wav", "torik.wav", "siker.wav", "eves.wav", "fordul.wav", "ugras.wav"};
  for (int k = 0; k < 6; ++k) // each event a flat 32000 * level, 600 samples longer than the one before
    put_entry(events[k], wav_bytes(std::vector<std::int16_t>(600 * (k + 1), 1000)));
}

void start_sound(bool compatibility) { soundstart(compatibility); }

void mix(std::vector<std::int16_t>& out, int chunks, int n) {
  std::int16_t buf[MAXCHUNK];
  for (int c = 0; c < chunks; ++c) {
    callbackhang(buf, n);
    out.insert(out.end(), buf, buf + n);
  }
}
