// The game view: layout of one or two views, camera, objects, bikes, navigator, clocks, screenshots.
#pragma once

#include "render/drawbike.h"

class pic8;
struct motor;

constexpr double VIEWMAX = 1.0, VIEWMIN = 0.7; // screen size S
constexpr double VIEWSTEP = 1.1;               // one Inc. or Dec. key press
constexpr int REDRAWFRAMES = 10;                 // frames that cover every buffer of the flip chain
constexpr int SPLITHEIGHT = 234;                  // height of each half of the split screen
constexpr int SPLITUPPER = 246;                // first row of player A's (upper) half
constexpr int NAVWIDTH = 140, NAVHEIGHT = 70;        // navigator size at full height
constexpr int OBJECTPIC = 40;                     // object pictures are 40 x 40
constexpr int MAXSCREENSHOT = 10000;            // screenshot numbers tried

// The layout, recomputed while the redraw counter is above 0.
struct viewlayout {
  bool kesz = false; // computed at least once
  double S = 1.0;
  bool osztott = false;  // split screen
  int W = 640, H = 480;
  int x1 = 0, y1 = 0, x2 = 639, y2 = 479;    // rectangle 1: single view or player A's
  int bx1 = 0, by1 = 0, bx2 = 639, by2 = 479; // rectangle 2: player B's in split screen
  double m0 = 0, m1 = 0, h0 = 0;             // camera margin, travel, half height (world units)
  int nw = 0, nh = 0, nm = 0, nt = 0;        // navigator size, margin and travel (pixels)
};
extern viewlayout Layout;
extern double Screensize; // S, for the whole run
extern int Redrawcount;     // redraw counter
extern bool Screenshotasked; // screenshot requested

void viewlarger();
void viewsmaller();
void askscreenshot();
void makelayout(bool osztott);

// What one player's view shows, filled by the ride or replay loop.
struct playerview {
  const motor* m = nullptr;
  int latszik = 1;       // view shown
  double lead = 0.0;     // camera lead, 0 to 1
  int navigator = 1, ora = 1; // view flags
  double flagtime = 0.0; // Flag Tag holding time
  bikedrawinfo rajz;  // what the bike drawing reads
};

struct viewinput {  // view input: what one frame of the game view shows
  double t = 0.0;
  bool ketjatekos = false;  // two players
  bool zaszlos = false;     // Flag Tag (two players only)
  bool animalt = true;      // option Animated Objects
  bool csere = false;       // option Swap Bikes
  const char* legjobb = ""; // best time text of the level for the mode, "" for none
  playerview j[2];
};

// Composes and shows one frame of the current level on the display.
void drawview(const viewinput& be);

// Parts of the frame, public for the tests and the benchmark.
// One view of player p into the view picture v (width W, height H of the layout).
void drawoneview(const viewinput& be, int p, pic8* v);
// Clock text ("mm:ss:cc") at x of the view; non-digits are an internal-error stop.
void drawclock(pic8* v, const char* szoveg, int x, int H, const unsigned char* idoneg);
// Ride time as clock text.
void clocktext(double t, char* out);
// Saves the screen picture (rows bottom-up) as the first free "snapNN.pcx".
void kepernyokep(pic8* kepernyo);
// The view picture header pointed at a rectangle of the screen picture.
pic8* viewpicture(pic8* kepernyo, int x1, int y1, int x2, int y2);
