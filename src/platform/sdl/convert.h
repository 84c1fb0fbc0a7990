// The 8-bit screen turned into 32-bit pixels through a palette, with no SDL in sight.
#pragma once

#include <cstdint>
#include <memory>

// ARGB8888 words of a 256 x 3 palette of 8-bit components, alpha opaque.
void palette_words(const std::uint8_t* rgb, std::uint32_t out[256]);

// Each path writes w x h pixels of src (pitch w) through the palette into dst, whose
// rows are pitch bytes apart (a locked texture's own layout), and every path writes
// the same bytes. palette_converter below picks one.
void palette_convert_scalar(const std::uint8_t* src, int w, int h, const std::uint32_t words[256], void* dst,
                            int pitch);
// Only where palette_vector_available() says so.
void palette_convert_vector(const std::uint8_t* src, int w, int h, const std::uint32_t words[256], void* dst,
                            int pitch);
bool palette_vector_available();

// Two neighbouring pixels a look-up: entry a | b << 8 holds the words of a then b.
constexpr int PALETTE_PAIRS = 65536;
void palette_pairs(const std::uint32_t words[256], std::uint64_t pairs[PALETTE_PAIRS]);
// Through a table palette_pairs made of words (words itself is for the last pixel
// of an odd row). Only where palette_pairs_available() says so.
void palette_convert_pairs(const std::uint8_t* src, int w, int h, const std::uint64_t pairs[PALETTE_PAIRS],
                           const std::uint32_t words[256], void* dst, int pitch);
bool palette_pairs_available();

// The backend's conversion: the fastest path the processor has, with the pair table
// that path needs, made again only when the palette's words change.
class palette_converter {
public:
  enum path { SCALAR, VECTOR, PAIRS };
  void convert(const std::uint8_t* src, int w, int h, const std::uint32_t words[256], void* dst, int pitch);
  path last_path() const { return last_path_; }
  int tables_made() const { return tables_made_; }

private:
  std::unique_ptr<std::uint64_t[]> pairs_; // 512 KB, so only when first needed
  std::uint32_t built_[256] = {};          // the palette it holds
  int tables_made_ = 0;
  path last_path_ = SCALAR;
};
