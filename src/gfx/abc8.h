// Bitmap fonts: one sprite per character with its own vertical offset.
#pragma once

#include <cstdint>

class pic8;

constexpr int ABCGLYPHS = 256;
constexpr int ABC_OWNSPACING = -1000; // spacing argument meaning "the font's own"
constexpr int MENUSPACEWIDTH = 10;    // space width of "menu.abc"
constexpr int SPACEWIDTH = 5;         // space width of every other font

class abc8 {  // bitmap font (abc: alphabet)
public:
  pic8* glyphs[ABCGLYPHS] = {};
  std::int16_t offsets[ABCGLYPHS] = {};
  std::int32_t spacing = 0;
  std::int32_t ok = 0;
  int spacewidth = SPACEWIDTH;

  // An empty font to be filled with addglyph and saved (the data builder).
  abc8() = default;
  // Loads the font from the archive entry of that name.
  explicit abc8(const char* name);
  ~abc8();
  abc8(const abc8&) = delete;
  abc8& operator=(const abc8&) = delete;

  void set(int spacing);
  int len(const char* text, int spacing = ABC_OWNSPACING);
  void write(pic8* p, int x, int y, const char* text, int spacing = ABC_OWNSPACING);
  // Centred on cx by the width the font's own spacing gives.
  void writecentred(pic8* p, int cx, int y, const char* text, int spacing = ABC_OWNSPACING);

  // Takes ownership of a sprite; the font becomes ok.
  void addglyph(unsigned char code, int offset, pic8* sprite);
  // Writes the .abc file (through a temporary file renamed over path).
  void save(const char* path);
};

// The two small fonts, loaded by start-up (letter spacing 1) for the whole run;
// here so the game view, the dialogs and the editor below the start-up reach them.
extern abc8* Psmallfont1;
extern abc8* Psmallfont2;
