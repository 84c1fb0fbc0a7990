// The pair-table path: two neighbouring pixels a look-up, and the object that decides
// when its table is worth making.
#include <cstring>

#include "platform/sdl/convert.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define MOFL_PAIRS_BEXTR 1
#endif

void palette_pairs(const std::uint32_t words[256], std::uint64_t pairs[PALETTE_PAIRS]) {
  for (int b = 0; b < 256; ++b)
    for (int a = 0; a < 256; ++a)
      pairs[b << 8 | a] = words[a] | (std::uint64_t)words[b] << 32;
}

namespace {
struct shifts {
  std::uint64_t operator()(std::uint64_t s, int at) const { return (s >> at) & 0xffff; }
};
#if MOFL_PAIRS_BEXTR
// One instruction a field where a shift, a mask and a copy were three: the loop is
// bound by how many it issues, and fewer keep more of the table's misses in flight.
// In assembly so that this file needs no processor options; called only where
// palette_bextr_available() says so.
struct bextr {
  std::uint64_t operator()(std::uint64_t s, int at) const {
    std::uint64_t r;
    asm("bextr %2, %1, %0" : "=r"(r) : "r"(s), "r"((std::uint64_t)(16 << 8 | at)));
    return r;
  }
};
#endif

template <class field>
void convert_pairs(const std::uint8_t* src, int w, int h, const std::uint64_t pairs[PALETTE_PAIRS],
                   const std::uint32_t words[256], void* dst, int pitch, field f) {
  auto* row = static_cast<std::uint8_t*>(dst);
  for (int y = 0; y < h; ++y, src += w, row += pitch) {
    auto* out = reinterpret_cast<std::uint32_t*>(row);
    int x = 0;
    for (; x + 16 <= w; x += 16) {
      std::uint64_t s[2];
      std::memcpy(s, src + x, 16);
      for (int i = 0; i < 8; i += 2) {
        const std::uint64_t* lo = pairs + f(s[i / 4], 16 * (i % 4));
        const std::uint64_t* hi = pairs + f(s[i / 4], 16 * (i % 4) + 16);
#if defined(__SSE2__)
        // Two pairs joined in a register: one store of four pixels, not two of two.
        _mm_storeu_pd(reinterpret_cast<double*>(out + x + 2 * i),
                      _mm_loadh_pd(_mm_load_sd(reinterpret_cast<const double*>(lo)),
                                   reinterpret_cast<const double*>(hi)));
#else
        std::memcpy(out + x + 2 * i, lo, 8);
        std::memcpy(out + x + 2 * i + 2, hi, 8);
#endif
      }
    }
    for (; x + 2 <= w; x += 2) {
      std::uint16_t i;
      std::memcpy(&i, src + x, 2);
      std::memcpy(out + x, &pairs[i], 8);
    }
    if (x < w)
      out[x] = words[src[x]];
  }
}
} // namespace

void palette_convert_pairs_shifts(const std::uint8_t* src, int w, int h, const std::uint64_t pairs[PALETTE_PAIRS],
                                  const std::uint32_t words[256], void* dst, int pitch) {
  convert_pairs(src, w, h, pairs, words, dst, pitch, shifts{});
}

#if MOFL_PAIRS_BEXTR
void palette_convert_pairs_bextr(const std::uint8_t* src, int w, int h, const std::uint64_t pairs[PALETTE_PAIRS],
                                 const std::uint32_t words[256], void* dst, int pitch) {
  convert_pairs(src, w, h, pairs, words, dst, pitch, bextr{});
}
bool palette_bextr_available() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("bmi");
}
#else
void palette_convert_pairs_bextr(const std::uint8_t* src, int w, int h, const std::uint64_t pairs[PALETTE_PAIRS],
                                 const std::uint32_t words[256], void* dst, int pitch) {
  palette_convert_pairs_shifts(src, w, h, pairs, words, dst, pitch);
}
bool palette_bextr_available() { return false; }
#endif

void palette_convert_pairs(const std::uint8_t* src, int w, int h, const std::uint64_t pairs[PALETTE_PAIRS],
                           const std::uint32_t words[256], void* dst, int pitch) {
  static const bool bextr = palette_bextr_available();
  (bextr ? palette_convert_pairs_bextr : palette_convert_pairs_shifts)(src, w, h, pairs, words, dst, pitch);
}

void palette_converter::convert(const std::uint8_t* src, int w, int h, const std::uint32_t words[256], void* dst,
                                int pitch) {
  static const bool vector = palette_vector_available();
  if (vector) {
    last_path_ = VECTOR;
    palette_convert_vector(src, w, h, words, dst, pitch);
    return;
  }
  const std::size_t bytes = sizeof last_;
  const bool stayed = have_last_ && std::memcmp(last_, words, bytes) == 0;
  std::memcpy(last_, words, bytes);
  have_last_ = true;
  if (!stayed) {
    last_path_ = SCALAR;
    palette_convert_scalar(src, w, h, words, dst, pitch);
    return;
  }
  if (!have_built_ || std::memcmp(built_, words, bytes) != 0) {
    if (!pairs_)
      pairs_.reset(new std::uint64_t[PALETTE_PAIRS]);
    palette_pairs(words, pairs_.get());
    std::memcpy(built_, words, bytes);
    have_built_ = true;
  }
  last_path_ = PAIRS;
  palette_convert_pairs(src, w, h, pairs_.get(), words, dst, pitch);
}
