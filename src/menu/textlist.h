// The text list of a menu screen: the texts to write into both layers and the cursor.
#pragma once

constexpr int MAXTEXTS = 29;     // items of one text list
constexpr int TEXTLENGTH = 100;  // characters of one item
constexpr int CURSOROFF = -100;   // cursor x and y while no cursor is shown

struct menutext {
  char text[TEXTLENGTH + 1] = {};
  int x = 0, y = 0;
};

class szoveglista {  // text list
public:
  int cursorx = CURSOROFF, cursory = CURSOROFF;
  int count = 0;
  bool drawn = false; // both layers show the texts as they are now
  menutext items[MAXTEXTS];

  // Left-aligned at (x, y).
  void add(const char* text, int x, int y);
  // Centred on cx with the menu font's width.
  void addcentred(const char* text, int cx, int y);
  void setcursor(int x, int y) { cursorx = x, cursory = y; }
  void clear();
};
