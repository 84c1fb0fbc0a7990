// The present: the 8-bit screen through the palette into a 32-bit texture's rows, against memcpy.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "base/platform.h"
#include "platform/sdl/convert.h"

namespace {
constexpr std::size_t PIXELS = (std::size_t)SCREENW * SCREENH;

// A screen of every colour in runs of varied length, as a ride's frame is.
std::vector<std::uint8_t> screen() {
  std::vector<std::uint8_t> s(PIXELS);
  std::uint32_t x = 12345;
  for (std::size_t i = 0; i < PIXELS; i++) {
    if (i % 7 == 0)
      x = x * 1103515245u + 12345u;
    s[i] = (std::uint8_t)(x >> 16);
  }
  return s;
}
} // namespace

// The conversion the backend runs (the byte-table path where the processor has it),
// and the scalar path beside it.
static void convert(benchmark::State& st, void (*f)(const std::uint8_t*, int, int, const std::uint32_t*, void*, int)) {
  std::vector<std::uint8_t> src = screen(), rgb(768);
  for (int i = 0; i < 768; i++)
    rgb[i] = (std::uint8_t)(i * 7);
  std::uint32_t words[256];
  palette_words(rgb.data(), words);
  std::vector<std::uint32_t> tex(PIXELS);
  for (auto _ : st) {
    f(src.data(), SCREENW, SCREENH, words, tex.data(), SCREENW * 4);
    benchmark::ClobberMemory();
  }
  st.SetBytesProcessed((int64_t)st.iterations() * (int64_t)PIXELS * 4);
  st.SetLabel(f == palette_convert && palette_vector_available() ? "byte tables" : "scalar");
}
static void BM_present_konverzio(benchmark::State& st) { convert(st, palette_convert); }
BENCHMARK(BM_present_konverzio);
static void BM_present_scalar(benchmark::State& st) { convert(st, palette_convert_scalar); }
BENCHMARK(BM_present_scalar);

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
