// The present's palette conversion: one table look-up a pixel, rows written in place.
#include "platform/sdl/convert.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The eight-at-a-time read takes pixel x + i from byte i of the word.
static_assert(std::endian::native == std::endian::little);

void palette_words(const std::uint8_t* rgb, std::uint32_t out[256]) {
  for (int i = 0; i < 256; ++i)
    out[i] = 0xff000000u | (std::uint32_t)rgb[3 * i] << 16 | (std::uint32_t)rgb[3 * i + 1] << 8 |
             rgb[3 * i + 2];
}

void palette_convert(const std::uint8_t* src, int w, int h, const std::uint32_t words[256], void* dst,
                     int pitch) {
  // (A gather of eight is slower than this on processors that patch it.)
  auto* row = static_cast<std::uint8_t*>(dst);
  for (int y = 0; y < h; ++y, src += w, row += pitch) {
    std::uint32_t* out = reinterpret_cast<std::uint32_t*>(row);
    int x = 0;
    // Eight at a time: independent look-ups keep the loads in flight, and
    // pairs joined in registers halve the stores, which bound the loop.
    for (; x + 8 <= w; x += 8) {
      std::uint64_t s;
      std::memcpy(&s, src + x, 8);
#if defined(__SSE2__)
      auto word = [&](int i) { return _mm_cvtsi32_si128((int)words[(s >> (8 * i)) & 0xff]); };
      __m128i a = _mm_unpacklo_epi64(_mm_unpacklo_epi32(word(0), word(1)), _mm_unpacklo_epi32(word(2), word(3)));
      __m128i b = _mm_unpacklo_epi64(_mm_unpacklo_epi32(word(4), word(5)), _mm_unpacklo_epi32(word(6), word(7)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), a);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 4), b);
#else
      for (int i = 0; i < 8; i++)
        out[x + i] = words[(s >> (8 * i)) & 0xff];
#endif
    }
    for (; x < w; ++x)
      out[x] = words[src[x]];
  }
}
