// The palette objects and the selected colours, kept below the display so pictures need no screen.
#include "gfx/paletta.h"

#include <cstring>

// Holds the selected colours apart from any palette object: paletta::set copies them in,
// selectedrgb hands them out, and a flag tells the display when to fetch them again.
static std::uint8_t Kivalasztott[PALBYTES];
static bool Palvaltozott = true;
void (*Palettewatch)() = nullptr;

paletta::paletta(const unsigned char* pal6) {
  for (int i = 0; i < PALBYTES; ++i)
    rgb_[i] = (std::uint8_t)((pal6[i] & 63) << 2);
}

paletta::~paletta() = default;

void paletta::set() {
  // Selecting equal colours leaves the flag alone, yet the watcher still runs.
  if (std::memcmp(Kivalasztott, rgb_, PALBYTES) != 0) {
    std::memcpy(Kivalasztott, rgb_, PALBYTES);
    Palvaltozott = true;
  }
  if (Palettewatch)
    Palettewatch();
}

const std::uint8_t* selectedrgb() { return Kivalasztott; }

bool palette_take_change() {
  bool v = Palvaltozott;
  Palvaltozott = false;
  return v;
}

void palette_mark_changed() { Palvaltozott = true; }

void palette_reset() {
  std::memset(Kivalasztott, 0, sizeof Kivalasztott);
  Palvaltozott = true;
  Palettewatch = nullptr;
}
