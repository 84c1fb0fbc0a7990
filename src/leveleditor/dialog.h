// The in-game message and question box, and the framed boxes and hit test the editor's dialogs share.
#pragma once

class pic8;

constexpr int DIALOGMAXLINES = 24; // arguments of one dialog
constexpr int DIALOGMAXBUTTONS = 3;
// The line that separates the message from the button labels.
inline constexpr char GOMBOK[] = "GOMBOK"; // gombok: buttons
// A single button of this label: draw the box and return at once.
inline constexpr char VISSZATER[] = "VISSZATER"; // visszatér: returns

// The box of the given lines (count of them, at most 24): message lines, then
// optionally GOMBOK and one to three button labels. Returns the chosen button
// counted from 0 (a box without GOMBOK has the single button "OK").
int dialog(const char* const* lines, int count);

// dialog("line 1", ..., "GOMBOK", "Yes", "No"); a null argument ends the list.
template <class... T>
int dialog(const char* first, T... rest) {
  static_assert(sizeof...(rest) < DIALOGMAXLINES, "a dialog has at most 24 lines");
  const char* lines[] = {first, rest...};
  int n = 0;
  while (n < int(sizeof lines / sizeof lines[0]) && lines[n])
    n++;
  return dialog(lines, n);
}

// Fills the rectangle (corners included) and frames it.
void box(pic8* p, int x1, int y1, int x2, int y2, unsigned char fill, unsigned char frame);
struct boxrect {
  int x1, y1, x2, y2;
};
void box(pic8* p, const boxrect& r, unsigned char fill, unsigned char frame);
// x1 <= x <= x2 and y1 <= y <= y2.
bool inside(int x, int y, int x1, int y1, int x2, int y2);
bool inside(int x, int y, const boxrect& r);

// Sends the level model's and the level loader's messages to the dialog box.
void dialog_install();
// Takes the dialog box out of the loader's and the level model's messages again (tests).
void dialog_reset();
