// The readable line-oriented text form of a level (levtool and the data builder's levels).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "level/topol.h"

// The text of level t. With the header values it holds, building it again gives
// the same file byte for byte.
std::string level_to_text(const topol& t, bool belso);

// Builds the file image described by text. When the text carries the header
// values (identifier ... lockedvalue) they are written as they stand; without
// them the image is made as saving makes it (topology check, orientation, new
// identifier), from "seed" when the text gives one. belso_out tells the variant
// the text asks for. False with a message naming the line on a fault.
bool level_text_image(const std::string& text, std::vector<std::uint8_t>& out, bool& belso_out,
                      std::string& uzenet);

// A fixed text field of n bytes as the text form quotes it (escapes for odd bytes).
std::string level_text_quote(const char* p, int n);

// Fills t (emptied first) from text; pontos tells whether the header values were given.
bool level_from_text(const std::string& text, topol& t, bool& belso, bool& pontos,
                     std::uint32_t& seed, bool& vanseed, std::string& uzenet);
