// Key codes from key presses, in the scan-code numbering of the game's key table.
#include "config/cfgtool/cfgkeys.h"

int key_code(const keypress& k) {
  if (k.system)
    return k.alt ? (k.extended ? 184 : 56) : KEYNONE;
  if (k.alt)
    return KEYNONE;
  return k.extended ? ((k.scan & 0x7F) | 0x80) : k.scan;
}

int after_ctrl_question(int code, bool ctrl) {
  return code == CTRLQUESTIONCODE && !ctrl ? 184 : code;
}

// Input key numbers up to 88 are the scan codes themselves; the extended keys
// have numbers of their own. Codes here are the game's: extended ones + 128.
static int game_code(int n) {
  if (n >= 1 && n <= 83)
    return n;
  switch (n) {
  case 86: return 86;   // the key left of Z on 102-key boards
  case 87: return 87;   // F11
  case 88: return 88;   // F12
  case 96: return 156;  // keypad Enter
  case 97: return 157;  // Right Ctrl
  case 98: return 181;  // keypad /
  case 99: return 183;  // Print Screen
  case 100: return 184; // Right Alt, AltGr
  case 102: return 199; // Home
  case 103: return 200; // Up
  case 104: return 201; // Page Up
  case 105: return 203; // Left
  case 106: return 205; // Right
  case 107: return 207; // End
  case 108: return 208; // Down
  case 109: return 209; // Page Down
  case 110: return 210; // Insert
  case 111: return 211; // Delete
  case 119: return 197; // Pause
  case 125: return 219; // left logo key
  case 126: return 220; // right logo key
  case 127: return 221; // menu key
  }
  return 0;
}

bool press_of_keynumber(int keynumber, bool altdown, keypress& out) {
  int c = game_code(keynumber);
  if (!c)
    return false;
  out.scan = (std::uint8_t)(c & 0x7F);
  out.extended = c >= 128;
  bool altkey = c == 56 || c == 184;
  out.alt = altdown || altkey;
  out.system = out.alt || c == 68; // F10 is the window system's menu key
  return true;
}
