// The editor's view of the level: world-to-pixel mapping, zoom with its limits, and the toggling line.
#pragma once

#include "geom/vekt2.h"

constexpr double ASPECT = double(532) / 443; // aspect: width-to-height ratio of the view
constexpr double MAXVIEWWIDTH = 170.0;       // world units; also the zoom value's numerator
constexpr double MINVIEWWIDTH = 0.017;
constexpr double MAXVIEWHEIGHT = MAXVIEWWIDTH / ASPECT;

// The rectangle of the level shown in the working area.
struct edview {
  vekt2 min{-10, -10};              // world point of pixel (107, 36)
  vekt2 max{20 * ASPECT - 10, 10};  // world point of the area's bottom-right end
  double scale = 1.0;      // scale: pixels per world unit
  double invscale = 1.0;   // world units per pixel
  vekt2 centre{10 * ASPECT - 10, 0};
  double clip_radius = 1.0; // lines are drawn only inside this circle around the centre
};
extern edview View;

// Centres the view on (cx, cy) with the width clamped to the zoom limits, then pulls it
// back towards the current level (Ptop) so that it never drifts far from it.
void setview(double cx, double cy, double width);
void zoomout();                                // 1.5 times the width
void zoomwindow(int x1, int y1, int x2, int y2); // pixel corners, whole window visible
void zoomfill();                               // the whole level with a margin
double getzoomvalue();                         // 170 / view width

double screen2worldx(int px);
double screen2worldy(int py);
vekt2 screen2world(int px, int py);
int world2screenx(double x);
int world2screeny(double y);
// World length of 10 pixels: the reach of every hit test.
double hitradius();

// Toggles the pixels of the segment a-b inside the working area, b's row (column)
// left out; dashed: only every fourth row (column).
void vonal(vekt2 a, vekt2 b, bool dashed = false);

// Program-start view (tests).
void view_reset();
