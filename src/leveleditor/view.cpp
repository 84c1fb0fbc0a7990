// The editor view: zoom limits, the pull-back towards the level, conversions and the toggling line.
#include "leveleditor/view.h"

#include <cmath>
#include <utility>

#include "base/error.h"
#include "leveleditor/edstate.h"
#include "level/topol.h"

// Maps between level coordinates and screen pixels, and draws the toggling lines through that
// mapping. The zoom functions all end in setview, which clamps the width, pulls the view back
// towards the level and refreshes the scale, centre and clip radius together in the shared View.
// The conversions and vonal read those fields, so code that changes the rectangle has to go
// through setview.
edview View;

void view_reset() { View = edview(); }

static void levelbox(double& minx, double& miny, double& maxx, double& maxy) {
  // The box starts inside out; if nothing widens it, the minimum stays above the maximum, which
  // zoomfill takes as an empty level.
  minx = miny = BOUNDS_START;
  maxx = maxy = -BOUNDS_START;
  if (Ptop)
    Ptop->bounds(true, minx, miny, maxx, maxy);
}

void setview(double cx, double cy, double width) {
  if (width < MINVIEWWIDTH)
    width = MINVIEWWIDTH;
  if (width > MAXVIEWWIDTH)
    width = MAXVIEWWIDTH;
  View.min = {cx - width / 2, cy - width / ASPECT / 2};
  View.max = {cx + width / 2, cy + width / ASPECT / 2};
  View.scale = EDVIEWW / (View.max.x - View.min.x);
  View.invscale = 1 / View.scale;
  if (Ptop) {
    double bx1, by1, bx2, by2;
    levelbox(bx1, by1, bx2, by2);
    double dx = 0, dy = 0;
    // The left edge may lie at most 170 units left of the level's right edge, and the other sides
    // follow the same pattern. For a level from 0 to 50, a view starting at -150 is moved by 30 to
    // start at -120. Shifting both corners equally keeps the width, so the scale computed above
    // still holds.
    if (View.min.x < bx2 - MAXVIEWWIDTH)
      dx = (bx2 - MAXVIEWWIDTH) - View.min.x;
    if (View.max.x > bx1 + MAXVIEWWIDTH)
      dx = (bx1 + MAXVIEWWIDTH) - View.max.x;
    if (View.min.y < by2 - MAXVIEWHEIGHT)
      dy = (by2 - MAXVIEWHEIGHT) - View.min.y;
    if (View.max.y > by1 + MAXVIEWHEIGHT)
      dy = (by1 + MAXVIEWHEIGHT) - View.max.y;
    View.min = View.min + vekt2(dx, dy);
    View.max = View.max + vekt2(dx, dy);
  }
  View.centre = (View.min + View.max) * 0.5;
  // Slightly more than the half diagonal of a square as wide as the view, so the circle encloses
  // the whole rectangle: width 100 gives about 71, while the corners lie about 65 from the centre.
  View.clip_radius = std::sqrt(2.0) * (View.max.x - View.min.x) * 0.505;
}

void zoomout() { setview(View.centre.x, View.centre.y, (View.max.x - View.min.x) * 1.5); }

static void zoomworld(double x1, double y1, double x2, double y2) {
  if (x1 > x2)
    std::swap(x1, x2);
  if (y1 > y2)
    std::swap(y1, y2);
  double w = x2 - x1, h = y2 - y1;
  // Ignores a window with almost no width or height, which also keeps h from being zero in the
  // division below.
  if (w < 1e-7 || h < 1e-7)
    return;
  // Picks the width that shows the whole window: 60 by 20 is wider than the view's shape and keeps
  // 60, while 20 by 60 needs about 72.
  setview((x1 + x2) / 2, (y1 + y2) / 2, w / h > ASPECT ? w : h * ASPECT);
}

void zoomwindow(int x1, int y1, int x2, int y2) {
  zoomworld(screen2worldx(x1), screen2worldy(y1), screen2worldx(x2), screen2worldy(y2));
}

void zoomfill() {
  double x1, y1, x2, y2;
  levelbox(x1, y1, x2, y2);
  if (x1 > x2)
    return; // nothing in memory to fit
  double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  double hw = (x2 - x1) / 2 * 1.05, hh = (y2 - y1) / 2 * 1.05;
  zoomworld(cx - hw, cy - hh, cx + hw, cy + hh);
}

double getzoomvalue() {
  double w = View.max.x - View.min.x;
  if (w == 0) {
    belsohiba("getzoomvalue: zero width");
    return 1;
  }
  return MAXVIEWWIDTH / w;
}

double screen2worldx(int px) { return (px - EDLEFT) / View.scale + View.min.x; }
double screen2worldy(int py) { return (py - EDTOP) / View.scale + View.min.y; }
vekt2 screen2world(int px, int py) { return {screen2worldx(px), screen2worldy(py)}; }
int world2screenx(double x) { return int((x - View.min.x) * View.scale + EDLEFT + 0.5); }
int world2screeny(double y) { return int((y - View.min.y) * View.scale + EDTOP + 0.5); }

// The origin cancels out in the difference, leaving 10 / scale, so the reach shrinks in world
// units as the view zooms in.
double hitradius() { return screen2worldx(110) - screen2worldx(100); }

// Moves an endpoint outside the circle to where the line from it towards the other enters.
static void clipend(vekt2& p, vekt2 other) {
  vekt2 out;
  if (!egyeneskormetszes(p, other - p, View.centre, View.clip_radius, out)) {
    belsohiba("vonal: no circle crossing");
    return;
  }
  p = out;
}

static inline int kerekit(double v) { return int(v + 0.5); }

void vonal(vekt2 a, vekt2 b, bool dashed) {
  if (hossz(b - a) < 1e-8)
    return;
  double r = View.clip_radius;
  bool akint = hossz(a - View.centre) > 0.999 * r;
  bool bkint = hossz(b - View.centre) > 0.999 * r;
  // Drops a segment that stays outside the circle before clipend, which would report an error for
  // a line with no crossing.
  if (akint && bkint && pontszakasztav(View.centre, a, b - a) / r > 0.998)
    return;
  if (akint)
    clipend(a, b);
  if (bkint)
    clipend(b, a);
  double ax = EDLEFT + (a.x - View.min.x) * View.scale, ay = EDTOP + (a.y - View.min.y) * View.scale;
  double bx = EDLEFT + (b.x - View.min.x) * View.scale, by = EDTOP + (b.y - View.min.y) * View.scale;
  // Stepping along the longer axis keeps the slope between -1 and 1, so the line has no gaps.
  bool rows = std::fabs(by - ay) >= std::fabs(bx - ax);
  // Stepped coordinate s, the other o.
  double s1 = rows ? ay : ax, o1 = rows ? ax : ay;
  double s2 = rows ? by : bx, o2 = rows ? bx : by;
  // Taken before the swap, which may turn b into the first end. In a chain a-b, b-c the joint is
  // thus toggled once; twice would erase it.
  int skip = kerekit(s2); // b's row or column is never drawn
  if (s1 > s2) {
    std::swap(s1, s2);
    std::swap(o1, o2);
  }
  double slope = s2 != s1 ? (o2 - o1) / (s2 - s1) : 0;
  double offset = o1 - slope * s1;
  int first = kerekit(s1), last = kerekit(s2);
  edlock lock;
  for (int s = first; s <= last; s++) {
    if (s == skip)
      continue;
    // Counted from the screen's own rows or columns, not from the line's start, so drawing the
    // same line again hits the same pixels and removes it.
    if (dashed && s % 4 != 0)
      continue;
    int o = int(s * slope + offset + 0.5);
    int x = rows ? o : s, y = rows ? s : o;
    // The clip circle reaches beyond the working area, so each pixel is still tested against its
    // edges.
    if (x >= EDLEFT && x < 640 && y >= EDTOP && y < 480)
      togglepixel(x, y);
  }
}
