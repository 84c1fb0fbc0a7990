// The sounds as the built archive ships them: no offset, a motor that small speakers carry, steady loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <vector>

#include "data/qopen.h"
#include "platform/sound/sound.h"
#include "support/testsupport.h"

namespace fs = std::filesystem;

namespace {

const bool Registered = (on_test_reset(qopen_reset), true);

void shipped_archive() {
  fs::copy_file(fs::path(MOFL_GAMEDIR) / "mofl.res", "mofl.res");
  initqopen();
}

std::vector<double> samples(const wav &w) { return std::vector<double>(w.tomb, w.tomb + w.meret); }

double mean(const std::vector<double> &s) {
  double sum = 0;
  for (double v : s)
    sum += v;
  return sum / s.size();
}

double rms(const std::vector<double> &s, std::size_t a, std::size_t b) {
  double sum = 0;
  for (std::size_t i = a; i < b; ++i)
    sum += s[i] * s[i];
  return std::sqrt(sum / (b - a));
}

// Share of a loop's energy (its offset left out) between lo and hi Hz: the loop
// repeated over a Hann window of 16384 samples, by FFT.
double band_share(const std::vector<double> &loop, double lo, double hi) {
  const std::size_t N = 16384;
  std::vector<std::complex<double>> x(N);
  double m = mean(loop);
  for (std::size_t i = 0; i < N; ++i)
    x[i] = (loop[i % loop.size()] - m) * (0.5 - 0.5 * std::cos(2 * M_PI * i / N));
  for (std::size_t i = 1, j = 0; i < N; ++i) {
    std::size_t bit = N >> 1;
    for (; j & bit; bit >>= 1)
      j ^= bit;
    j ^= bit;
    if (i < j)
      std::swap(x[i], x[j]);
  }
  for (std::size_t len = 2; len <= N; len <<= 1) {
    std::complex<double> w = std::polar(1.0, -2 * M_PI / len);
    for (std::size_t i = 0; i < N; i += len) {
      std::complex<double> t = 1;
      for (std::size_t k = 0; k < len / 2; ++k, t *= w) {
        std::complex<double> u = x[i + k], v = x[i + k + len / 2] * t;
        x[i + k] = u + v;
        x[i + k + len / 2] = u - v;
      }
    }
  }
  double all = 0, in = 0;
  for (std::size_t k = 1; k < N / 2; ++k) {
    double f = k * 11025.0 / N, e = std::norm(x[k]);
    all += e;
    if (f >= lo && f < hi)
      in += e;
  }
  return in / all;
}

// The motor and friction sections as the mixer cuts them from the archive.
struct section {
  const char *name;
  const char *file;
  double level;
  int first, end;
  bool loop;
  double scale;
};
const section Sections[] = {
    {"start", "harl.wav", 0.26, 0, 7626, false, 1},       {"idle", "harl.wav", 0.26, 7526, 34648, true, 0.4},
    {"rev-up", "harl.wav", 0.26, 34548, 38766, false, 1}, {"rev", "harl2.wav", 0.26, 14490, 18906, true, 1},
    {"friction", "dorzsol.wav", 0.44, -1, -1, true, 1},
};

std::vector<double> cut(const section &s) {
  wav w(s.file, s.level, s.first, s.end);
  if (s.loop)
    w.makeloop(SOUNDFADE);
  if (s.scale != 1)
    w.scale(s.scale);
  return samples(w);
}

const section &named(const char *name) {
  for (const section &s : Sections)
    if (std::string(s.name) == name)
      return s;
  return Sections[0];
}

} // namespace

TEST(ShippedSounds, NoSampleCarriesAnOffset) {
  shipped_archive();
  // 32 of 32767 is a tenth of a percent; the first rev loop carried 1133 as played
  // at its level of 0.26, 4356 at full scale.
  for (const char *f : {"harl.wav", "harl2.wav", "dorzsol.wav", "utodes.wav", "torik.wav", "siker.wav", "eves.wav",
                        "fordul.wav", "ugras.wav"}) {
    wav w(f, 1.0);
    EXPECT_LE(std::abs(mean(samples(w))), 32) << f;
  }
  for (const section &s : Sections)
    EXPECT_LE(std::abs(mean(cut(s))) / s.level / s.scale, 32) << s.name;
}

TEST(ShippedSounds, MotorCarriesOnSmallSpeakersAndIdlesAudibly) {
  shipped_archive();
  for (const char *name : {"idle", "rev"}) {
    std::vector<double> s = cut(named(name));
    // Small speakers give little below 200 Hz; the first motor had 92 % of its idle there.
    EXPECT_GE(band_share(s, 200, 2000), 0.75) << name;
    EXPECT_LE(band_share(s, 0, 200), 0.2) << name;
  }
  // The idle as the mixer plays it (its peak fixed at 0.26 * 0.4 of full scale) is at
  // least -25 dBFS RMS; the first motor idled at -27.
  std::vector<double> idle = cut(named("idle"));
  EXPECT_GE(20 * std::log10(rms(idle, 0, idle.size()) / 32768), -25.0);
}

TEST(ShippedSounds, LoopsJoinAndHoldTheirLevel) {
  shipped_archive();
  for (const char *name : {"idle", "rev", "friction"}) {
    std::vector<double> s = cut(named(name));
    double step = 0;
    for (std::size_t i = 0; i + 1 < s.size(); ++i)
      step = std::max(step, std::abs(s[i + 1] - s[i]));
    EXPECT_LE(std::abs(s.back() - s.front()), step) << name << ": the seam jumps";
  }
  // The rev loop, heard at 2.5 to 5 repeats a second, must not swell and fade with
  // them: its level over twelve equal parts stays within 5 % (the first loop: 14 %).
  std::vector<double> rev = cut(named("rev"));
  double lo = 1e9, hi = 0;
  for (int k = 0; k < 12; ++k) {
    double r = rms(rev, rev.size() * k / 12, rev.size() * (k + 1) / 12);
    lo = std::min(lo, r), hi = std::max(hi, r);
  }
  EXPECT_LE(hi / lo, 1.05);
}
