// The present's palette conversion: a byte-table path for processors with 64-byte
// byte permutes, and a scalar one of one table look-up a pixel.
#include "platform/sdl/convert.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define MOFL_CONVERT_VECTOR 1
#endif

// The eight-at-a-time read takes pixel x + i from byte i of the word.
static_assert(std::endian::native == std::endian::little);

void palette_words(const std::uint8_t* rgb, std::uint32_t out[256]) {
  for (int i = 0; i < 256; ++i)
    out[i] = 0xff000000u | (std::uint32_t)rgb[3 * i] << 16 | (std::uint32_t)rgb[3 * i + 1] << 8 |
             rgb[3 * i + 2];
}

static void convert_row_scalar(const std::uint8_t* src, int x, int w, const std::uint32_t words[256],
                               std::uint32_t* out) {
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

void palette_convert_scalar(const std::uint8_t* src, int w, int h, const std::uint32_t words[256], void* dst,
                            int pitch) {
  // (A gather of eight is slower than this, on processors that patch it and on one that does not.)
  auto* row = static_cast<std::uint8_t*>(dst);
  for (int y = 0; y < h; ++y, src += w, row += pitch)
    convert_row_scalar(src, 0, w, words, reinterpret_cast<std::uint32_t*>(row));
}

#if MOFL_CONVERT_VECTOR
#define VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))

namespace {
// One component of the palette as four 64-byte quarters.
struct plane {
  __m512i q[4];
};

VBMI plane component(const std::uint32_t words[256], int shift) {
  plane p;
  for (int i = 0; i < 4; i++) {
    __m128i b[4];
    for (int j = 0; j < 4; j++) {
      __m512i v = _mm512_loadu_si512(words + 64 * i + 16 * j);
      b[j] = _mm512_cvtepi32_epi8(_mm512_srli_epi32(v, shift));
    }
    p.q[i] = _mm512_inserti64x4(_mm512_castsi256_si512(_mm256_set_m128i(b[1], b[0])),
                                _mm256_set_m128i(b[3], b[2]), 1);
  }
  return p;
}

// 64 look-ups at once: the low seven bits pick from a half of the table, bit 7 the half.
VBMI inline __m512i lookup(const plane& p, __m512i idx, __mmask64 high) {
  __m512i lo = _mm512_permutex2var_epi8(p.q[0], idx, p.q[1]);
  __m512i hi = _mm512_permutex2var_epi8(p.q[2], idx, p.q[3]);
  return _mm512_mask_blend_epi8(high, lo, hi);
}
} // namespace

VBMI void palette_convert_vector(const std::uint8_t* src, int w, int h, const std::uint32_t words[256],
                                 void* dst, int pitch) {
  const plane B = component(words, 0), G = component(words, 8), R = component(words, 16),
              A = component(words, 24);
  // An opaque palette (every one palette_words makes) needs no look-up of its alpha.
  bool onealpha = true;
  for (int i = 1; i < 256; i++)
    onealpha = onealpha && (words[i] >> 24) == (words[0] >> 24);
  const __m512i alpha = _mm512_set1_epi8((char)(words[0] >> 24));
  // The unpacks below interleave inside 128-bit lanes; the source is shuffled
  // first so that the four stores come out in pixel order.
  alignas(64) std::uint8_t order[64];
  for (int p = 0; p < 64; p++)
    order[p] = (std::uint8_t)(16 * ((p % 16) / 4) + 4 * (p / 16) + p % 4);
  const __m512i perm = _mm512_load_si512(order);
  auto* row = static_cast<std::uint8_t*>(dst);
  for (int y = 0; y < h; ++y, src += w, row += pitch) {
    auto* out = reinterpret_cast<std::uint32_t*>(row);
    int x = 0;
    for (; x + 64 <= w; x += 64) {
      const __m512i idx = _mm512_permutexvar_epi8(perm, _mm512_loadu_si512(src + x));
      const __mmask64 high = _mm512_movepi8_mask(idx);
      const __m512i b = lookup(B, idx, high), g = lookup(G, idx, high), r = lookup(R, idx, high);
      const __m512i a = onealpha ? alpha : lookup(A, idx, high);
      const __m512i bglo = _mm512_unpacklo_epi8(b, g), bghi = _mm512_unpackhi_epi8(b, g);
      const __m512i ralo = _mm512_unpacklo_epi8(r, a), rahi = _mm512_unpackhi_epi8(r, a);
      _mm512_storeu_si512(out + x, _mm512_unpacklo_epi16(bglo, ralo));
      _mm512_storeu_si512(out + x + 16, _mm512_unpackhi_epi16(bglo, ralo));
      _mm512_storeu_si512(out + x + 32, _mm512_unpacklo_epi16(bghi, rahi));
      _mm512_storeu_si512(out + x + 48, _mm512_unpackhi_epi16(bghi, rahi));
    }
    convert_row_scalar(src, x, w, words, out);
  }
}

bool palette_vector_available() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vbmi");
}
#else
void palette_convert_vector(const std::uint8_t* src, int w, int h, const std::uint32_t words[256], void* dst,
                            int pitch) {
  palette_convert_scalar(src, w, h, words, dst, pitch);
}
bool palette_vector_available() { return false; }
#endif
