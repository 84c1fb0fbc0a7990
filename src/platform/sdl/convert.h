// The 8-bit screen turned into 32-bit pixels through a palette, with no SDL in sight.
#pragma once

#include <cstdint>

// ARGB8888 words of a 256 x 3 palette of 8-bit components, alpha opaque.
void palette_words(const std::uint8_t* rgb, std::uint32_t out[256]);

// Writes w x h pixels of src (pitch w) through words into dst, whose rows are
// pitch bytes apart (a locked texture's own layout). Takes the byte-table path
// where the processor has it, else the scalar one; both write the same bytes.
void palette_convert(const std::uint8_t* src, int w, int h, const std::uint32_t words[256], void* dst,
                     int pitch);

// The two paths by themselves, so that they can be compared and measured.
void palette_convert_scalar(const std::uint8_t* src, int w, int h, const std::uint32_t words[256], void* dst,
                            int pitch);
// Only where palette_vector_available() says so.
void palette_convert_vector(const std::uint8_t* src, int w, int h, const std::uint32_t words[256], void* dst,
                            int pitch);
bool palette_vector_available();
