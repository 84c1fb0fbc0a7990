// Median-cut palette fitting and nearest-colour mapping with an optional ordered dither.
#include "picquant.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>

namespace {

// Pixels of one median-cut group, as 8-bit colours; duplicates stay, so frequent colours weigh
// more in the split and the mean.
struct box {
  std::vector<std::array<std::uint8_t, 3>> px;
  int axis() const {
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    for (auto& p : px)
      for (int k = 0; k < 3; ++k)
        lo[k] = std::min(lo[k], (int)p[k]), hi[k] = std::max(hi[k], (int)p[k]);
    int best = 0;
    for (int k = 1; k < 3; ++k)
      if (hi[k] - lo[k] > hi[best] - lo[best])
        best = k;
    return best;
  }
  // Widest channel spread; 0 means a single colour, which splitting can't improve.
  int range() const {
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    for (auto& p : px)
      for (int k = 0; k < 3; ++k)
        lo[k] = std::min(lo[k], (int)p[k]), hi[k] = std::max(hi[k], (int)p[k]);
    return std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
  }
};

std::uint8_t clamp8(float v) { return (std::uint8_t)std::clamp((int)(v + 0.5f), 0, 255); }

} // namespace

// Starts with one box of all pixels and halves boxes until there is one per slot or nothing is
// left to split. An empty image leaves pal6 untouched.
void fit_palette(const std::vector<rgbf>& img, const std::vector<int>& slots, unsigned char* pal6) {
  std::vector<box> boxes(1);
  boxes[0].px.reserve(img.size());
  for (auto& c : img)
    boxes[0].px.push_back({clamp8(c.r), clamp8(c.g), clamp8(c.b)});
  while (boxes.size() < slots.size()) {
    // Split the box whose colours spread widest, weighted by how many pixels it holds.
    size_t pick = 0;
    double score = -1;
    for (size_t i = 0; i < boxes.size(); ++i) {
      if (boxes[i].px.size() < 2)
        continue;
      // The square root damps the pixel count: spread 100 over 4 pixels scores 200, spread 30 over
      // 100 pixels scores 300 and is split first.
      double s = (double)boxes[i].range() * std::sqrt((double)boxes[i].px.size());
      if (s > score)
        score = s, pick = i;
    }
    if (score <= 0)
      break;
    box& b = boxes[pick];
    int k = b.axis();
    // Ties on the chosen channel fall back to the whole colour, so the result doesn't depend on
    // how std::sort orders equal keys.
    std::sort(b.px.begin(), b.px.end(), [k](auto& x, auto& y) { return x[k] != y[k] ? x[k] < y[k] : x < y; });
    box other;
    // Copy the upper half before the resize drops it; 5 pixels split into 2 and 3, so neither half
    // is empty.
    other.px.assign(b.px.begin() + b.px.size() / 2, b.px.end());
    b.px.resize(b.px.size() / 2);
    boxes.push_back(std::move(other));
  }
  // Slots beyond the number of boxes keep their old colour.
  for (size_t i = 0; i < slots.size(); ++i) {
    long s[3] = {0, 0, 0};
    const box* b = i < boxes.size() ? &boxes[i] : nullptr;
    if (b && !b->px.empty()) {
      for (auto& p : b->px)
        for (int k = 0; k < 3; ++k)
          s[k] += p[k];
      // Rounds the mean to 6 bits: 130 gives 33, while 255 would give 64 and is capped at 63.
      for (int k = 0; k < 3; ++k)
        pal6[3 * slots[i] + k] = (unsigned char)std::min(63L, (s[k] / (long)b->px.size() + 2) >> 2);
    }
  }
}

// Weighted squared distance, green counting most; usable must not be empty, and a tie keeps the
// earlier index.
int nearest(const unsigned char* pal6, const std::vector<int>& usable, int r, int g, int b) {
  int best = usable[0], bd = 1 << 30;
  for (int i : usable) {
    int dr = pal6[3 * i] * 4 - r, dg = pal6[3 * i + 1] * 4 - g, db = pal6[3 * i + 2] * 4 - b;
    int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
    if (d < bd)
      bd = d, best = i;
  }
  return best;
}

void quantise(const std::vector<rgbf>& img, int w, int h, const unsigned char* pal6, const std::vector<int>& usable,
              pic8& p, const std::function<bool(int, int)>& dither) {
  static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  // One entry per 6-bit-per-channel colour, -1 until looked up; valid for this call's palette and
  // usable list only.
  std::vector<std::int16_t> cache(1 << 18, -1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const rgbf& c = img[(size_t)y * w + x];
      // Offsets run from -6 to +6 and repeat every 4 pixels each way.
      float d = dither(x, y) ? (bayer[y & 3][x & 3] - 7.5f) * 0.8f : 0.f;
      int r = clamp8(c.r + d), g = clamp8(c.g + d), b = clamp8(c.b + d);
      int key = (r >> 2) << 12 | (g >> 2) << 6 | (b >> 2);
      // Matching the centre of the 4-wide cell (201 becomes 202) makes the cached index
      // independent of which pixel arrives first.
      if (cache[key] < 0)
        cache[key] = (std::int16_t)nearest(pal6, usable, (r & ~3) + 2, (g & ~3) + 2, (b & ~3) + 2);
      p.ppixel(x, y, (unsigned char)cache[key]);
    }
}
