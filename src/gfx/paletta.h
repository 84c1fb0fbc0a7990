// Screen palettes: 256 colours built from six-bit components, and the one selected for the screen.
#pragma once

#include <cstdint>

constexpr int PALBYTES = 768; // 256 entries of red, green, blue
constexpr int PALCOLORS = 256;

// One screen palette, built from 768 six-bit components (0..63).
class paletta {  // palette
public:
  explicit paletta(const unsigned char* pal6);
  ~paletta();
  paletta(const paletta&) = delete;
  paletta& operator=(const paletta&) = delete;
  // Makes this the screen's palette; the only way colours change.
  void set();
  const std::uint8_t* rgb() const { return rgb_; }

private:
  std::uint8_t rgb_[PALBYTES]; // 8-bit components
};

// The selected colours (8-bit components); the palette object may go away.
const std::uint8_t* selectedrgb();
// Whether the selected colours changed since the display last took them; taking clears it.
bool palette_take_change();
// The next frame hands the colours over again (a new screen has none yet).
void palette_mark_changed();
// Called after every set(); the display fills it in to show the new colours at once.
extern void (*Palettewatch)();
// Back to black, with no display watching.
void palette_reset();
