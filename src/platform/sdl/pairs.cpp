// The pair-table path: two neighbouring pixels a look-up, and the converter that
// picks a path and keeps the table.
#include <cstring>

#include "platform/sdl/convert.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif
#if defined(__x86_64__)
#define MOFL_CONVERT_PAIRS 1
#endif

void palette_pairs(const std::uint32_t words[256], std::uint64_t pairs[PALETTE_PAIRS]) {
  // A row of the table is the palette interleaved with one word: four entries from
  // a load and two unpacks. Made so, a fade can make it at every frame and still
  // beat the scalar path, as the table is then in the caches.
  for (int b = 0; b < 256; ++b) {
    std::uint64_t* row = pairs + (b << 8);
#if defined(__SSE2__)
    const __m128i right = _mm_set1_epi32((int)words[b]);
    for (int a = 0; a < 256; a += 4) {
      const __m128i left = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + a));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + a), _mm_unpacklo_epi32(left, right));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + a + 2), _mm_unpackhi_epi32(left, right));
    }
#else
    for (int a = 0; a < 256; ++a)
      row[a] = words[a] | (std::uint64_t)words[b] << 32;
#endif
  }
}

#if MOFL_CONVERT_PAIRS
#define BMI __attribute__((target("bmi")))

// The loop is bound by the instructions it issues: one bit-field extraction an index,
// where a copy, a shift and a mask were three, leaves room for more of the table's
// misses in flight.
BMI void palette_convert_pairs(const std::uint8_t* src, int w, int h, const std::uint64_t pairs[PALETTE_PAIRS],
                               const std::uint32_t words[256], void* dst, int pitch) {
  auto* row = static_cast<std::uint8_t*>(dst);
  for (int y = 0; y < h; ++y, src += w, row += pitch) {
    auto* out = reinterpret_cast<std::uint32_t*>(row);
    int x = 0;
    for (; x + 16 <= w; x += 16) {
      std::uint64_t s[2];
      std::memcpy(s, src + x, 16);
      for (int i = 0; i < 4; i++) {
        const std::uint64_t v = s[i / 2];
        const unsigned at = 32 * (i % 2);
        // Two pairs joined in a register: one store of four pixels, not two of two.
        const __m128d lo = _mm_load_sd(reinterpret_cast<const double*>(pairs + _bextr_u64(v, at, 16)));
        _mm_storeu_pd(reinterpret_cast<double*>(out + x + 4 * i),
                      _mm_loadh_pd(lo, reinterpret_cast<const double*>(pairs + _bextr_u64(v, at + 16, 16))));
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

bool palette_pairs_available() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("bmi");
}
#else
void palette_convert_pairs(const std::uint8_t* src, int w, int h, const std::uint64_t*,
                           const std::uint32_t words[256], void* dst, int pitch) {
  palette_convert_scalar(src, w, h, words, dst, pitch);
}
bool palette_pairs_available() { return false; }
#endif

void palette_converter::convert(const std::uint8_t* src, int w, int h, const std::uint32_t words[256], void* dst,
                                int pitch) {
  static const path best = palette_vector_available() ? VECTOR : palette_pairs_available() ? PAIRS : SCALAR;
  last_path_ = best;
  if (best == VECTOR) {
    palette_convert_vector(src, w, h, words, dst, pitch);
  } else if (best == PAIRS) {
    if (!pairs_ || std::memcmp(built_, words, sizeof built_) != 0) {
      if (!pairs_)
        pairs_.reset(new std::uint64_t[PALETTE_PAIRS]);
      palette_pairs(words, pairs_.get());
      std::memcpy(built_, words, sizeof built_);
      ++tables_made_;
    }
    palette_convert_pairs(src, w, h, pairs_.get(), words, dst, pitch);
  } else {
    palette_convert_scalar(src, w, h, words, dst, pitch);
  }
}
