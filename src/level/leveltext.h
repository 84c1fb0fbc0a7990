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

// Where the parts of a level stand in its text (line numbers from 1; 0: not given),
// by slot, so that faults found in the model can name their line.
struct leveltextlines {
  std::vector<int> polygon;              // the "polygon" or "grass" line
  std::vector<std::vector<int>> vertex;  // each vertex line of each polygon
  std::vector<int> object, picture;
  int lgr = 0, ground = 0, sky = 0, checksum = 0;
};

// Fills t (emptied first) from text; pontos tells whether the header values were given.
// lines, when given, learns where each part stands.
bool level_from_text(const std::string& text, topol& t, bool& belso, bool& pontos,
                     std::uint32_t& seed, bool& vanseed, std::string& uzenet,
                     leveltextlines* lines = nullptr);
