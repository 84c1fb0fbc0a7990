// The names the controls screen shows for scan codes.
#include "platform/keyboard.h"

namespace {
// Finds the label for a scan code by searching a fixed table from the front. The strings are
// literals, so a returned pointer stays valid for the whole run and must not be freed.
struct keyname {
  int code;
  const char* name;
};
} // namespace

// The codes have gaps (83 is followed by 87), so a code is not an index: the first entry holds
// code 2. Code 1 has no entry and therefore no name.
static const keyname Nevek[] = {
    {2, "1"}, {3, "2"}, {4, "3"}, {5, "4"}, {6, "5"}, {7, "6"}, {8, "7"}, {9, "8"}, {10, "9"},
    {11, "0"}, {12, "-"}, {13, "="}, {14, "<-"}, {15, "TAB"}, {16, "Q"}, {17, "W"}, {18, "E"},
    {19, "R"}, {20, "T"}, {21, "Y"}, {22, "U"}, {23, "I"}, {24, "O"}, {25, "P"}, {26, "["},
    {27, "]"}, {28, "ENTER"}, {29, "LEFT CTRL"}, {30, "A"}, {31, "S"}, {32, "D"}, {33, "F"},
    {34, "G"}, {35, "H"}, {36, "J"}, {37, "K"}, {38, "L"}, {39, ";"}, {40, "\""}, {41, "`"},
    {42, "LEFT SHIFT"}, {43, "\\"}, {44, "Z"}, {45, "X"}, {46, "C"}, {47, "V"}, {48, "B"},
    {49, "N"}, {50, "M"}, {51, ","}, {52, "."}, {53, "SLASH"}, {54, "RIGHT SHIFT"}, {55, "PAD_*"},
    {56, "LEFT ALT"}, {57, "SPACEBAR"}, {58, "CAPS LOCK"}, {59, "F1"}, {60, "F2"}, {61, "F3"},
    {62, "F4"}, {63, "F5"}, {64, "F6"}, {65, "F7"}, {66, "F8"}, {67, "F9"}, {68, "F10"},
    {69, "NUM LOCK"}, {70, "SCROLL LOCK"}, {71, "PAD_HOME"}, {72, "PAD_UP"}, {73, "PAD_PGUP"},
    {74, "PAD_-"}, {75, "PAD_LEFT"}, {76, "PAD_5"}, {77, "PAD_RIGHT"}, {78, "PAD_+"},
    {79, "PAD_END"}, {80, "PAD_DOWN"}, {81, "PAD_PGDOWN"}, {82, "PAD_INS"}, {83, "PAD_DEL"},
    {87, "F11"}, {88, "F12"}, {100, "F13"}, {101, "F14"}, {102, "F15"}, {112, "KANA"},
    {121, "CONVERT"}, {123, "NOCONVERT"}, {125, "YEN"}, {141, "PAD_="}, {144, "CIRCUMFLEX"},
    {145, "AT"}, {146, "COLON"}, {147, "UNDERLINE"}, {148, "KANJI"}, {149, "STOP"}, {150, "AX"},
    {151, "UNLABELED"}, {156, "PAD_ENTER"}, {157, "RIGHT CTRL"}, {179, "COMMA"}, {181, "PAD_/"},
    {183, "SYSRQ"}, {184, "RIGHT ALT"}, {199, "HOME"}, {200, "UP ARROW"}, {201, "PAGEUP"},
    {203, "LEFT ARROW"}, {205, "RIGHT ARROW"}, {207, "END"}, {208, "DOWN ARROW"},
    {209, "PAGE DOWN"}, {210, "INS"}, {211, "DEL"}, {219, "LEFT WIN"}, {220, "RIGHT WIN"},
    {221, "APPLICATION"},
};
// Adding or removing an entry stops the build until this count is changed too. It checks the
// number of entries only, not their codes or names.
static_assert(sizeof Nevek / sizeof Nevek[0] == 119);

// Any int may be passed: 200 gives "UP ARROW", while 1, a negative code or one past the table
// gives null without an error report, so check the result before using it as text.
const char* mk_keyname(int code) {
  for (const keyname& k : Nevek)
    if (k.code == code)
      return k.name;
  return nullptr;
}
