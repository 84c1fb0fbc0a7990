// The menu chooser and the shared row buffers its callers fill.
#pragma once

#include "menu/textlist.h"

constexpr int ROWSIZE = 42;        // bytes of one row: 40 characters and a terminator
constexpr int ROWTEXT = 40;
constexpr int ROWSEXTRA = 220;     // rows beyond the largest file list
constexpr int ROWSMAX = 40000;
constexpr int SECONDROWS = 110;    // rows of the second column
constexpr int EXTRATEXTSIZE = 104;
constexpr int TITLESIZE = 100;
// A text that begins with this is drawn centred, without it.
inline constexpr char CENTREMARK[] = "*$$^&|@";
constexpr int CENTREMARKLEN = 7;

extern char (*Rubrikak)[ROWSIZE];  // rows: the label rows callers fill
extern int Maxrubrikaszam;         // most rows: the size of Rubrikak
extern char Secondcolumn[SECONDROWS][ROWSIZE];

// Sizes the row store from the larger of the level and replay file lists.
void rubrikak_init();
// Frees the row store (tests).
void rubrikak_reset();

struct extratext {
  char text[EXTRATEXTSIZE] = {};
  int x = 0, y = 0;
};

class valaszt2 {  // chooser
public:
  char (*rows)[ROWSIZE] = nullptr;
  char (*second)[ROWSIZE] = nullptr;
  int k = 0;
  int twocolumns = 0;
  szoveglista* list = nullptr;
  int current = 0;
  int x = 0, y0 = 0, rowstep = 0, visible = 0, columnx = 0;
  int titley = 30;
  int escapeallowed = 0;
  char title[TITLESIZE + 1] = {};
  // Left Alt and Left Ctrl were both down when Enter chose (the player chooser's delete).
  bool altctrl = false;
  int top = 0; // first visible row

  valaszt2() = default;
  ~valaszt2();
  valaszt2(const valaszt2&) = delete;
  valaszt2& operator=(const valaszt2&) = delete;

  // hand over: copies rows 0 .. k-1 of Rubrikak (and of Secondcolumn).
  void bead(int k, int twocolumns = 0);
  // choose: the chosen row, or -1 for Escape when allowed; with drawonce one frame and 0.
  int valassz(const extratext* extras = nullptr, int extracount = 0, bool drawonce = false);
  // One more frame of the screen as it stands, for callers that read keys themselves.
  void redraw();

private:
  bool dirty_ = true;
  const extratext* extras_ = nullptr;
  int extracount_ = 0;
  void fill();
  void key(int c, bool& done, int& result);
};

// Turns the rows of Rubrikak 0 .. n-1 into name order.
void name_sort_rows(int n);
