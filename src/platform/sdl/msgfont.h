// The message window's own letters and text layout: it must work when the game's data is missing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Glyph cells: 5 x 7 pixels, drawn 6 apart on lines 10 apart, before the window's scaling.
constexpr int MESSAGE_GLYPH_W = 5, MESSAGE_GLYPH_H = 7, MESSAGE_ADVANCE = 6, MESSAGE_LINE_H = 10;

// The rows of c's glyph, top first, bit 4 the leftmost pixel. Anything but printable
// ASCII shows as '?'.
const std::uint8_t* message_glyph(char c);

// The text in lines of at most `columns` characters, broken at spaces where it can (the
// spaces at a break are dropped); a word longer than a line is split; '\n' ends a line.
std::vector<std::string> wrap_message(const std::string& text, int columns);

struct message_button {
  int x, y, w, h;
  bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// Where everything of a message window stands, in window pixels.
struct message_layout {
  static constexpr int SCALE = 2;      // glyph pixels are this many screen pixels square
  static constexpr int COLUMNS = 56;   // the longest line
  static constexpr int MAXLINES = 24;  // more is cut, the last line ending in "..."
  static constexpr int MARGIN = 16;
  std::vector<std::string> lines;
  int textx, texty;  // top left of the first line's first cell
  message_button ok;        // the OK button
  int w, h;          // the window
};
message_layout layout_message(const std::string& text);
