// The key window's rules: which key code a key press stores, and the keyboard's own key numbers.
#pragma once

#include <cstdint>

// A key press as the key window meets it. system: the press goes to the window
// system first (any key while Alt is down, Alt itself, F10); alt: Alt is down,
// counting the pressed key itself.
struct keypress {
  std::uint8_t scan = 0; // set-1 scan code without the extended prefix
  bool extended = false;
  bool alt = false;
  bool system = false;
};

constexpr int KEYNONE = -1;
// The code a press stores, or KEYNONE when the window ignores it and waits on.
int key_code(const keypress& k);
// Left Ctrl may be the first half of AltGr, so the tool asks which key it was.
constexpr int CTRLQUESTIONCODE = 29;
inline constexpr char CTRLQUESTION[] = "Did you press CTRL (Yes) or ALT (No)?";
int after_ctrl_question(int code, bool ctrl);

// The press for a Linux input key number (the X key code less 8); false for a
// key without a scan code, which the window ignores.
bool press_of_keynumber(int keynumber, bool altdown, keypress& out);
