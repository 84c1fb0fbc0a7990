// The WAV reader: files written by an independent tool, the archive, damaged files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/error.h"
#include "data/qopen.h"
#include "platform/sound/sound.h"
#include "soundfix.h"
#include "support/testsupport.h"

namespace {

constexpr const char* SOX = "/usr/bin/sox";

// The shell sends back a nonzero status when the program is absent, so a missing tool and a
// failing one both count as not having it.
bool have_sox() { return std::system((std::string(SOX) + " --version >/dev/null 2>&1").c_str()) == 0; }

std::vector<std::int16_t> raw16(const std::string& path) {
  std::string b = slurp(path);
  std::vector<std::int16_t> s(b.size() / 2);
  // Each pair of bytes is one little-endian sample: 0x34, 0x12 gives 0x1234. The unsigned casts
  // keep a low byte of 0x80 or more from sign-extending over the high one. An odd last byte is
  // dropped by the halved size.
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = (std::int16_t)(std::uint16_t)((unsigned char)b[2 * i] | (unsigned char)b[2 * i + 1] << 8);
  return s;
}

std::vector<std::int16_t> normalised(const std::vector<std::int16_t>& s, double x) {
  // Starting the peak at 1 keeps an all-zero input from dividing by zero.
  int p = 1;
  for (std::int16_t v : s)
    p = std::max(p, std::abs((int)v));
  std::vector<std::int16_t> r;
  // With a peak of 800 and x = 1.0 the factor is 40, so 100 becomes 4000. The cast truncates
  // toward zero, and callers compare for exact equality, so the rounding here has to agree with
  // the reader's.
  for (std::int16_t v : s)
    r.push_back((std::int16_t)(x * 32000.0 / p * v));
  return r;
}

std::vector<std::int16_t> loaded(const wav& w) { return {w.tomb, w.tomb + w.meret}; }

} // namespace

TEST(sound_wav, reads_what_an_independent_tool_writes) {
  if (!have_sox())
    GTEST_SKIP() << "sox is not installed at " << SOX << "; the WAV reader was not checked against it";
  loose_archive();
  std::string f = std::string(LOOSE_DIR) + "tone.wav";
  // -D turns dithering off here and in the conversion below, so both files hold the same samples.
  // 0.2 s at 11025 Hz makes the 2205 samples checked below.
  ASSERT_EQ(std::system((std::string(SOX) + " -n -D -r 11025 -c 1 -b 16 -e signed-integer " + f +
                         " synth 0.2 sine 300 sine 1234 vol 0.6 2>/dev/null")
                            .c_str()),
            0);
  // -L fixes the little-endian order that raw16 expects.
  ASSERT_EQ(std::system((std::string(SOX) + " -D " + f + " -t raw -e signed-integer -b 16 -L tone.raw").c_str()), 0);
  std::vector<std::int16_t> raw = raw16("tone.raw");
  ASSERT_EQ(raw.size(), 2205u);
  wav whole("tone.wav", 0.5);
  EXPECT_EQ(loaded(whole), normalised(raw, 0.5));
  wav part("TONE.WAV", 0.9, 100, 300); // names match without regard to case
  // The end of the range is exclusive, and the peak is that of the 200 chosen samples, not of the
  // whole tone.
  EXPECT_EQ(loaded(part), normalised({raw.begin() + 100, raw.begin() + 300}, 0.9));

  std::string st = std::string(LOOSE_DIR) + "two.wav";
  ASSERT_EQ(std::system((std::string(SOX) + " -n -D -r 11025 -c 2 -b 16 " + st + " synth 0.1 sine 300").c_str()), 0);
  spit("message.inf", "");
  EXPECT_EQ(expect_stop([] { wav w("two.wav", 0.5); }), internal_stop("Wav file nem mono!: ", "two.wav"));
}

TEST(sound_wav, reads_through_the_archive_file) {
  std::vector<std::int16_t> s = {0, 100, -200, 400, -800};
  // The WAV sits between two other entries, so a wrong start or a read past its end would pick up
  // their bytes.
  std::vector<qentry> entries = {{"a.txt", {1, 2, 3}}, {"b.wav", wav_bytes(s)}, {"c.txt", {9, 9, 9, 9}}};
  std::vector<std::uint8_t> image;
  std::string err;
  ASSERT_TRUE(qarchive_image(entries, image, err)) << err;
  spit(ARCHIVE_NAME, std::string(image.begin(), image.end()));
  initqopen();
  // The range 1 to 5 skips the leading 0. Its peak is 800, so every sample is multiplied by 40.
  wav w("b.wav", 1.0, 1, 5);
  EXPECT_EQ(loaded(w), (std::vector<std::int16_t>{4000, -8000, 16000, -32000}));
  // A header claiming more data than its entry holds must not read the next entry.
  entries[1].second = wav_bytes(s, 1, 12);
  ASSERT_TRUE(qarchive_image(entries, image, err)) << err;
  spit(ARCHIVE_NAME, std::string(image.begin(), image.end()));
  qopen_reset();
  initqopen();
  spit("message.inf", "");
  EXPECT_EQ(expect_stop([] { wav w2("b.wav", 1.0); }), internal_stop("wav: rovid fajl!", "b.wav"));
}

TEST(sound_wav, damaged_samples_are_internal_errors) {
  loose_archive();
  spit("message.inf", "");
  // 100 samples are 200 bytes of data; the forced sizes below are measured against that.
  std::vector<std::int16_t> s(100, 50);
  put_entry("stereo.wav", wav_bytes(s, 2));
  put_entry("odd.wav", wav_bytes(s, 1, 199));
  // One sample over the limit, and an even size, so the parity check stays out of it. The entry
  // still holds only 200 bytes, so the limit has to be tested before the missing data is noticed.
  put_entry("huge.wav", wav_bytes(s, 1, 2L * (MAXWAVLENGTH + 1)));
  put_entry("short.wav", wav_bytes(s, 1, 2000));
  put_entry("ok.wav", wav_bytes(s));
  put_entry("ok.raw", wav_bytes(s));
  put_entry("tiny.wav", {'R', 'I', 'F', 'F'});
  // The range rows run over the end by one sample, start below zero, and ask for nothing; an empty
  // range is refused too. The name "wav" is shorter than the extension it is checked for.
  struct {
    const char* name;
    int first, end;
    const char* text;
  } cases[] = {
      {"stereo.wav", -1, -1, "Wav file nem mono!: "},
      {"odd.wav", -1, -1, "wav: paratlan adatmeret!"},
      {"huge.wav", -1, -1, "wav: tul hosszu!"},
      {"short.wav", -1, -1, "wav: rovid fajl!"},
      {"tiny.wav", -1, -1, "wav: rovid fajl!"},
      {"ok.wav", 0, 101, "wav: tartomany kilog az adatbol!"},
      {"ok.wav", -5, 10, "wav: tartomany kilog az adatbol!"},
      {"ok.wav", 50, 50, "wav: tartomany kilog az adatbol!"},
      {"ok.raw", -1, -1, "wav: nev nem .wav!"},
      {"wav", -1, -1, "wav: nev nem .wav!"},
      {"missing.wav", -1, -1, "wav: nem nyilik!"},
  };
  for (auto& c : cases) {
    // Each case expects a stop of its own, so the flag left by the one before is cleared first.
    hibavolt = false;
    EXPECT_EQ(expect_stop([&] { wav w(c.name, 0.5, c.first, c.end); }), internal_stop(c.text, c.name))
        << c.name << " " << c.first;
  }
  hibavolt = false;
  // An end equal to the sample count is still inside the file.
  wav fine("ok.wav", 0.5, 0, 100);
  EXPECT_EQ(fine.meret, 100);
}

TEST(sound_wav, seamless_loop_and_resampler_close_the_loop) {
  loose_archive();
  std::vector<std::int16_t> s(300);
  for (int i = 0; i < 300; ++i)
    s[i] = (std::int16_t)(i < 200 ? i * 10 : (i - 200) * 10); // repeats every 200
  put_entry("saw.wav", wav_bytes(s));
  wav w("saw.wav", 1.0);
  // The last 100 samples repeat the first 100, so giving up that overlap leaves a loop of 200.
  w.makeloop(100);
  ASSERT_EQ(w.meret, 200);
  std::vector<std::int16_t> before(w.tomb, w.tomb + 200);
  // Speeds and positions are 16.16 fixed point, so 65536 is one sample. The position moves before
  // the sample is read: the first call gives sample 1, and the 200th wraps to sample 0.
  wav2 r(&w);
  // At speed 1 the resampler replays the loop exactly, wrapping after its last sample.
  for (int lap = 0; lap < 3; ++lap)
    for (int i = 1; i <= 200; ++i)
      ASSERT_EQ(r.kovetkezo(65536), before[i % 200]) << lap << " " << i;
  // Half speed lands between samples, including across the wrap (d[n-1] = s[0] - s[n-1]).
  r.seek(199u << 16);
  // Half a step from 199 is midway between the last sample, about 32000, and the first, 0, so
  // about 16000 is due. The tolerance of 1 covers rounding.
  EXPECT_NEAR(r.kovetkezo(32768), (before[199] + before[0]) / 2, 1);
  // Its position keeps 16 integer bits: a longer source is refused.
  put_entry("long.wav", wav_bytes(std::vector<std::int16_t>(MAXWAV2LENGTH + 1, 7)));
  // The plain reader accepts this length; only the resampler built on it stops.
  wav longer("long.wav", 0.5);
  spit("message.inf", "");
  EXPECT_EQ(expect_stop([&] { wav2 over(&longer); }), internal_stop("wav2: forras hossza rossz!"));
}
