// Drawing one bike with its rider from the simulation state.
#pragma once

#include "geom/vekt2.h"

class pic8;
struct kiskep;
struct mkepek;
struct motor;

// Rider geometry: circle radii of thigh and leg, upper arm and forearm.
constexpr double THIGHRADIUS = 0.51;
constexpr double UPARMRADIUS = 0.3444, FOREARMRADIUS = 0.3234;
constexpr double DRAWWHEELRADIUS = 0.395; // wheels drawn under the squash
constexpr double TURNDONE = 0.999;  // turn progress from which the bike is not turning

// What the drawing reads beside the bike itself.
struct bikedrawinfo {
  double t = 0.0;           // ride time
  double fordulas = 1.0;    // turn progress s, 0 to 1
  double voltfade = 0.0;    // volt fade f, 1 at a press, 0 after 0.4
  int voltirany = 0;        // 1 after a clockwise volt
  bool flagtagride = false;   // multiplayer Flag Tag
  bool holder = false;    // this bike holds the flag
  bool latch = false;     // the Flag Tag touch latch
};

// Draws m into view (rows bottom-up); kamera is the world point of the view's
// lower-left pixel. kepek is the bike's picture set, zaszlo the shared flag.
void drawbike(pic8* view, vekt2 kamera, double zoom, const motor& m, const bikedrawinfo& d,
               const mkepek& kepek, const kiskep* zaszlo);

// The bike tiles: rectangles of the bike picture (x1, y1, x2, y2).
struct tile {
  int x1, y1, x2, y2;
};
extern const tile Biketiles[4];
