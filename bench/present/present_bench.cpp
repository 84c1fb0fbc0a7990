// The present: the 8-bit screen through the palette into a 32-bit texture's rows, against memcpy.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "base/platform.h"
#include "platform/sdl/convert.h"

namespace {
constexpr std::size_t PIXELS = (std::size_t)SCREENW * SCREENH;

// A screen of every colour in runs of seven pixels (run 1: a colour of its own for
// every pixel, no frame's picture but the pair table's worst case).
std::vector<std::uint8_t> screen(int run = 7) {
  std::vector<std::uint8_t> s(PIXELS);
  std::uint32_t x = 12345;
  for (std::size_t i = 0; i < PIXELS; i++) {
    if (i % run == 0)
      x = x * 1103515245u + 12345u;
    s[i] = (std::uint8_t)(x >> 16);
  }
  return s;
}

std::vector<std::uint8_t> ramp() {
  std::vector<std::uint8_t> rgb(768);
  for (int i = 0; i < 768; i++)
    rgb[i] = (std::uint8_t)(i * 7);
  return rgb;
}

const char* label(palette_converter::path p) {
  return p == palette_converter::VECTOR ? "byte tables" : p == palette_converter::PAIRS ? "pair table" : "scalar";
}
} // namespace

// The conversion the backend runs, on a palette that stays (the path the processor
// takes; its label says which).
static void present(benchmark::State& st, int run) {
  std::vector<std::uint8_t> src = screen(run), rgb = ramp();
  std::uint32_t words[256];
  palette_words(rgb.data(), words);
  std::vector<std::uint32_t> tex(PIXELS);
  palette_converter conv;
  for (auto _ : st) {
    conv.convert(src.data(), SCREENW, SCREENH, words, tex.data(), SCREENW * 4);
    benchmark::ClobberMemory();
  }
  st.SetBytesProcessed((int64_t)st.iterations() * (int64_t)PIXELS * 4);
  st.SetLabel(label(conv.last_path()));
}
static void BM_present_konverzio(benchmark::State& st) { present(st, 7); }
BENCHMARK(BM_present_konverzio);
static void BM_present_noise(benchmark::State& st) { present(st, 1); }
BENCHMARK(BM_present_noise);

// The same through a fade: the palette changes at every present.
static void BM_present_fade(benchmark::State& st) {
  std::vector<std::uint8_t> src = screen(), rgb = ramp();
  std::vector<std::uint8_t> faded(768);
  std::uint32_t words[256];
  std::vector<std::uint32_t> tex(PIXELS);
  palette_converter conv;
  int step = 0;
  for (auto _ : st) {
    for (int i = 0; i < 768; i++)
      faded[i] = (std::uint8_t)(rgb[i] * (step & 63) / 63);
    palette_words(faded.data(), words);
    conv.convert(src.data(), SCREENW, SCREENH, words, tex.data(), SCREENW * 4);
    benchmark::ClobberMemory();
    ++step;
  }
  st.SetBytesProcessed((int64_t)st.iterations() * (int64_t)PIXELS * 4);
  st.SetLabel(label(conv.last_path()));
}
BENCHMARK(BM_present_fade);

// The scalar path on the same screens.
static void scalar(benchmark::State& st, int run) {
  std::vector<std::uint8_t> src = screen(run), rgb = ramp();
  std::uint32_t words[256];
  palette_words(rgb.data(), words);
  std::vector<std::uint32_t> tex(PIXELS);
  for (auto _ : st) {
    palette_convert_scalar(src.data(), SCREENW, SCREENH, words, tex.data(), SCREENW * 4);
    benchmark::ClobberMemory();
  }
  st.SetBytesProcessed((int64_t)st.iterations() * (int64_t)PIXELS * 4);
}
static void BM_present_scalar(benchmark::State& st) { scalar(st, 7); }
BENCHMARK(BM_present_scalar);
static void BM_present_scalar_noise(benchmark::State& st) { scalar(st, 1); }
BENCHMARK(BM_present_scalar_noise);

static void BM_memcpy_texture(benchmark::State& st) {
  std::vector<std::uint32_t> a(PIXELS, 7), b(PIXELS);
  for (auto _ : st) {
    std::memcpy(b.data(), a.data(), PIXELS * 4);
    benchmark::ClobberMemory();
  }
  st.SetBytesProcessed((int64_t)st.iterations() * (int64_t)PIXELS * 4);
}
BENCHMARK(BM_memcpy_texture);

BENCHMARK_MAIN();
