// The fixed 640 x 480 x 8 screen: surface locks, page flip, show operations and palettes.
#pragma once

#include <cstdint>

#include "base/platform.h"
#include "gfx/paletta.h"

class pic8;

// The surfaces live in memory; the flip and the front-buffer unlock hand the
// visible one to the platform.
constexpr int SURFACEPITCH = SCREENW;

extern bool Bufflocked;   // a surface (front or back) is locked
extern bool Lockyup;      // the next lock fills the row table bottom to top
extern bool Flipmode;     // frames go through the back buffer and a flip
extern bool Displayup;  // the display mode is set
extern unsigned char* Pddsback; // the back buffer's memory

// Called once before anything else of the display: does the video start at all?
// Its failure is the error stop "Could not start the display:" with the reason.
void display_probe();
// Sets up the display (after the keyboard); start-up sets Flipmode before.
void setresdd();
// Releases the display; nothing happens when it was never set up.
void display_release();

// Low-level surface locks; each returns the row table filled at this moment.
unsigned char** lockbackbuffer();
void unlockbackbuffer(); // and flips
unsigned char** lockfrontbuffer();
void unlockfrontbuffer(); // and shows the front surface

// Picture-level locks: the screen picture (or the memory back picture).
pic8* lbb_p();
void ulbb_p();  // unlocks the back picture
pic8* lfb_pw();  // locks the front buffer as a picture
void ulfb_pw();  // unlocks the front picture

// Copies a picture (whole, or the rectangle x1,y1-x2,y2 to the same place) onto the screen.
void showpic(pic8* p);
void showpart(pic8* p, int x1, int y1, int x2, int y2);
// One pixel on the locked front picture (editor lines and cursor).
void plotscreen(int x, int y, unsigned char c);

// The error stop draws its message over whatever was going on: it drops any
// lock still held so that its own lock succeeds.
void lockreset();

// The front surface as the platform sees it (row 0 at the top).
const std::uint8_t* frontsurface();
// Back to the state before set-up (tests start every case from here).
void display_reset();
