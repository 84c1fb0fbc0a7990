// The present's palette conversion: one table look-up a pixel, rows written in place.
#include "platform/sdl/convert.h"

#include <bit>
#include <cstring>

// The eight-at-a-time read takes pixel x + i from byte i of the word.
static_assert(std::endian::native == std::endian::little);

void palette_words(const std::uint8_t* rgb, std::uint32_t out[256]) {
  for (int i = 0; i < 256; ++i)
    out[i] = 0xff000000u | (std::uint32_t)rgb[3 * i] << 16 | (std::uint32_t)rgb[3 * i + 1] << 8 |
             rgb[3 * i + 2];
}

void palette_convert(const std::uint8_t* src, int w, int h, const std::uint32_t words[256], void* dst,
                     int pitch) {
  auto* row = static_cast<std::uint8_t*>(dst);
  for (int y = 0; y < h; ++y, src += w, row += pitch) {
    std::uint32_t* out = reinterpret_cast<std::uint32_t*>(row);
    int x = 0;
    // Eight at a time: independent look-ups keep the loads in flight.
    for (; x + 8 <= w; x += 8) {
      std::uint64_t s;
      std::memcpy(&s, src + x, 8);
      out[x] = words[s & 0xff];
      out[x + 1] = words[(s >> 8) & 0xff];
      out[x + 2] = words[(s >> 16) & 0xff];
      out[x + 3] = words[(s >> 24) & 0xff];
      out[x + 4] = words[(s >> 32) & 0xff];
      out[x + 5] = words[(s >> 40) & 0xff];
      out[x + 6] = words[(s >> 48) & 0xff];
      out[x + 7] = words[s >> 56];
    }
    for (; x < w; ++x)
      out[x] = words[src[x]];
  }
}
