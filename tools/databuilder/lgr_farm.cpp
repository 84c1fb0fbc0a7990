// Signs, fences, the farm's buildings and its animals in the default graphics set.
#include <algorithm>
#include <cmath>

#include "lgr_art.h"
#include "lgr_default.h"

using namespace lgrart;

namespace {

// Draws each farm picture from back to front on a blank canvas of the transparent colour, so the
// order of the calls inside a function decides what hides what. Flat parts are boxes, polygons,
// discs and capsules in one palette shade; larger surfaces use paint with a dithered shade, often
// roughened by noise. Light mostly comes from the left or from above. The last function hands the
// finished pictures to the writer, each under its level name with a distance.
void box(rawpic& p, double x1, double y1, double x2, double y2, int c) {
  const double q[] = {x1, y1, x2, y1, x2, y2, x1, y2};
  polygon(p, q, 4, c);
}

// A signpost: a wooden board on a post, an arrow painted on it, the board's end
// cut to a point the way the arrow goes (dir: 1 right, -1 left, 0 up).
rawpic sign(int dir) {
  // The post goes in first and the board then covers its upper part. The board must be one flat
  // shade, because the edge pass at the end finds it by that exact palette index.
  const palette& P = pal();
  rawpic p = blank(40, 56);
  // With whole-number corners a box fills from the first coordinate up to, but not including, the
  // second: here columns 18 to 21.
  box(p, 18, 18, 22, 56, P.bark.at(0.35));
  box(p, 18, 18, 19, 56, P.bark.at(0.6));
  if (dir == 0) {
    const double board[] = {6, 10, 20, 1, 34, 10, 34, 30, 6, 30};
    polygon(p, board, 5, P.hay.at(0.75));
    const double arrow[] = {20, 5, 29, 14, 23, 14, 23, 26, 17, 26, 17, 14, 11, 14};
    polygon(p, arrow, 7, P.tyre.at(0.1));
  } else {
    // All x values are offsets from the middle column times s, so one list serves both directions:
    // the tip is at 20 + 19 = 39 for right and 20 - 19 = 1 for left. Mirroring reverses the
    // winding, which the polygon test ignores.
    double s = dir, c = 20;
    const double board[] = {c - 18 * s, 6, c + 10 * s, 6, c + 19 * s, 15, c + 10 * s, 24, c - 18 * s, 24};
    polygon(p, board, 5, P.hay.at(0.75));
    const double arrow[] = {c - 12 * s, 13, c + 2 * s, 13, c + 2 * s, 9.5, c + 10 * s, 15, c + 2 * s, 20.5, c + 2 * s, 17, c - 12 * s, 17};
    polygon(p, arrow, 7, P.tyre.at(0.1));
  }
  // The board's lit top edge and its shaded bottom edge.
  for (int y = 1; y < 31; ++y)
    for (int x = 0; x < 40; ++x)
      if (p.get(x, y) == P.hay.at(0.75)) {
        // A board pixel under a transparent one is lit. One that has neither board nor arrow below
        // it is darkened, so the edge also shows where the board meets the post, while the rows
        // just above the arrow stay plain. The lit pixel is no longer transparent, so the light
        // does not run on down the column.
        if (p.get(x, y - 1) == P.key)
          p.at(x, y) = P.hay.at(1.0);
        else if (y + 1 < 56 && p.get(x, y + 1) != P.hay.at(0.75) && p.get(x, y + 1) != P.tyre.at(0.1))
          p.at(x, y) = P.hay.at(0.3);
      }
  return p;
}

// The rails run the full width and the posts stand at 12 and 44, half a width apart. Copies placed
// side by side at 64 pixels therefore join with even spacing, as 44 + 32 = 64 + 12.
rawpic fence() {
  const palette& P = pal();
  rawpic p = blank(64, 32);
  auto rail = [&](double y) {
    // The whole rail first, then a lit top row and a dark bottom row over it.
    box(p, 0, y, 64, y + 4, P.bark.at(0.55));
    box(p, 0, y, 64, y + 1, P.bark.at(0.75));
    box(p, 0, y + 3, 64, y + 4, P.bark.at(0.3));
  };
  rail(9);
  rail(19);
  for (int k = 0; k < 2; ++k) {
    double x = 12 + 32 * k;
    const double post[] = {x - 3, 32, x - 3, 5, x, 2, x + 3, 5, x + 3, 32};
    polygon(p, post, 5, P.bark.at(0.5));
    box(p, x - 3, 5, x - 1, 32, P.bark.at(0.7));
    box(p, x + 2, 5, x + 3, 32, P.bark.at(0.28));
  }
  return p;
}

// Eight pickets at a pitch of 8 fill the width of 64, so this fence also continues evenly from one
// copy to the next. The last picket starts at 58 and the next copy's first at 66.
rawpic pickets() {
  const palette& P = pal();
  rawpic p = blank(64, 32);
  box(p, 0, 10, 64, 13, P.stone.at(0.7));
  box(p, 0, 22, 64, 25, P.stone.at(0.7));
  for (int k = 0; k < 8; ++k) {
    double x = 2 + 8 * k;
    const double pk[] = {x, 32, x, 5, x + 2.5, 1, x + 5, 5, x + 5, 32};
    polygon(p, pk, 5, P.cloud.at(0.85));
    // Only one pixel centre lies within 1.2 pixels from a whole x, so this is a single light
    // column.
    box(p, x, 5, x + 1.2, 32, P.cloud.at(1.0));
    box(p, x + 4, 5, x + 5, 32, P.cloud.at(0.35));
  }
  return p;
}

// Vertical boards, a gambrel roof, white trim, a braced door and a loft door.
rawpic barn() {
  const palette& P = pal();
  rawpic p = blank(192, 144);
  const double wall[] = {16, 143, 16, 62, 96, 20, 176, 62, 176, 143};
  paint(p, [&](double x, double y) { return in_polygon(x, y, wall, 5); },
        [&](double x, double y) {
          // Each board is 8 pixels wide with a dark gap in its first column. The board number
          // modulo 3 gives neighbours slightly different shades, and the comparison adds a darker
          // strip at the right as 0 or 1.
          int board = (int)(x / 8);
          if ((int)x % 8 == 0)
            return (int)P.red.at(0.2);
          return (int)shade(P.red, 0.5 + 0.05 * (board % 3) - 0.15 * (x > 150) + 0.12 * (fbm(x, y, 8, 32, 51) - 0.5),
                            (int)x, (int)y);
        });
  // Roof: two pitches each side, shingle rows.
  const double roof[] = {4, 70, 30, 36, 96, 8, 162, 36, 188, 70, 176, 70, 156, 42, 96, 18, 36, 42, 16, 70};
  paint(p, [&](double x, double y) { return in_polygon(x, y, roof, 10); },
        [&](double x, double y) {
          bool row = ((int)y % 6) == 0;
          return (int)shade(P.stone, (row ? 0.12 : 0.3) + (x < 96 ? 0.08 : 0), (int)x, (int)y);
        });
  // Trim: corner boards, the door frame with its cross brace, the loft door.
  const std::uint8_t white = P.cloud.at(0.9), shadow = P.cloud.at(0.4);
  box(p, 16, 70, 20, 143, white);
  box(p, 172, 70, 176, 143, shadow);
  // The panel goes in before its frame and braces. Each of the two leaves gets its own cross, from
  // 70 to 95 and from 97 to 122, on either side of the middle post.
  box(p, 66, 82, 126, 143, P.red.at(0.35));
  for (double t : {0.0, 1.0}) {
    box(p, 66 + 56 * t, 82, 70 + 56 * t, 143, white);
  }
  box(p, 66, 82, 126, 86, white);
  box(p, 95, 86, 97, 143, white);
  capsule(p, 70, 86, 95, 141, 1.6, white);
  capsule(p, 95, 86, 70, 141, 1.6, white);
  capsule(p, 97, 86, 122, 141, 1.6, white);
  capsule(p, 122, 86, 97, 141, 1.6, white);
  // The dark opening comes first, then four strips two pixels wide as its frame.
  box(p, 82, 42, 110, 66, P.bark.at(0.15));
  box(p, 82, 42, 110, 44, white);
  box(p, 82, 64, 110, 66, white);
  box(p, 82, 42, 84, 66, white);
  box(p, 108, 42, 110, 66, white);
  capsule(p, 85, 47, 107, 61, 1.2, P.hay.at(0.8)); // hay showing in the loft
  return p;
}

rawpic house() {
  const palette& P = pal();
  rawpic p = blank(160, 128);
  // Drawn before the roof, whose right slope then hides the chimney's foot.
  box(p, 118, 8, 132, 40, P.brick.at(0.45)); // chimney
  box(p, 116, 6, 134, 10, P.stone.at(0.4));
  box(p, 18, 56, 142, 127, 0);
  paint(p, [](double x, double y) { return x >= 18 && x < 142 && y >= 56 && y < 127; },
        [&](double x, double y) {
          return (int)shade(P.hay, 0.78 - 0.25 * (x > 120) + 0.1 * (fbm(x, y, 8, 32, 61) - 0.5), (int)x, (int)y);
        });
  const double roof[] = {6, 60, 44, 14, 116, 14, 154, 60};
  paint(p, [&](double x, double y) { return in_polygon(x, y, roof, 4); },
        [&](double x, double y) {
          // Tiles are 10 wide and 7 high, and odd rows shift by half a tile. At x = 15.5, y = 21.5
          // the row is 1 and the shifted x is 20, so this is the first column of tile 2 and counts
          // as an edge.
          int row = (int)(y - 14) / 7;
          int tile = (int)(x + (row % 2) * 5) / 10;
          bool edge = (int)(y - 14) % 7 == 6 || (int)(x + (row % 2) * 5) % 10 == 0;
          // Hashing the tile and row, not the pixel, gives a whole tile one of three tints.
          return (int)shade(P.brick, edge ? 0.15 : 0.42 + 0.06 * (hash(tile, row, 62) % 3) + 0.12 * (x < 80), (int)x,
                            (int)y);
        });
  // A dark strip across the line where roof and wall meet.
  box(p, 6, 58, 154, 62, P.brick.at(0.1));
  // Windows with frames and the sky in the glass, the door between them.
  for (double wx : {30.0, 106.0}) {
    // Frame, glass, bright corner and glazing bars are layered in this order. The window positions
    // 30 and 106 mirror each other about the middle of the house at 80.
    box(p, wx - 2, 72, wx + 26, 102, P.cloud.at(0.95));
    box(p, wx, 74, wx + 24, 100, P.blue.at(0.55));
    box(p, wx, 74, wx + 10, 84, P.sky.at(0.9));
    box(p, wx + 11, 74, wx + 13, 100, P.cloud.at(0.95));
    box(p, wx, 86, wx + 24, 88, P.cloud.at(0.95));
  }
  box(p, 66, 80, 94, 127, P.cloud.at(0.95));
  box(p, 69, 83, 91, 127, P.bark.at(0.4));
  box(p, 69, 83, 72, 127, P.bark.at(0.6));
  disc(p, 87, 106, 1.5, P.yellow.at(0.7));
  return p;
}

rawpic silo() {
  const palette& P = pal();
  rawpic p = blank(56, 176);
  // Straight sides below y = 28 and half an ellipse above it, which reaches up to y = 6.
  paint(p, [](double x, double y) { return x > 4 && x < 52 && (y > 28 || std::hypot((x - 28) / 24, (y - 28) / 22) <= 1); },
        [&](double x, double y) {
          double u = (x - 28) / 24; // round: lit on the left, dark on the right
          // Light is 0.9 at the left edge, 0.75 in the middle and 0 at the right edge.
          double light = 0.75 - 0.45 * u - 0.3 * u * u;
          if (y < 28)
            return (int)shade(P.red, 0.3 + 0.5 * light - 0.2 * (28 - y) / 22, (int)x, (int)y);
          // Two darker rows in every 24, starting right under the dome at 28, 29, 52 and 53.
          bool band = ((int)y - 28) % 24 < 2;
          return (int)shade(P.metal, (band ? 0.3 : 0.45) + 0.5 * light, (int)x, (int)y);
        });
  box(p, 26, 6, 30, 9, P.metal.at(0.2));
  return p;
}

rawpic windmill() {
  const palette& P = pal();
  rawpic p = blank(96, 176);
  // Lattice tower: two legs and cross braces.
  double base = 175, top = 56;
  // Gives the x of a leg at the ground and at the top: 22 and 43 for the left one, 74 and 53 for
  // the right.
  auto leg = [&](double s) { return std::pair<double, double>{48 + s * 26, 48 + s * 5}; };
  for (double s : {-1.0, 1.0}) {
    auto [b, t] = leg(s);
    capsule(p, b, base, t, top, 1.3, P.metal.at(0.35));
  }
  for (int k = 0; k < 5; ++k) {
    double y1 = top + (base - top) * k / 5, y2 = top + (base - top) * (k + 1) / 5;
    // Follows the same slope as the legs, so brace ends meet them at any height: 5 from the centre
    // at the top, 26 at the base. Each of the five bays draws two diagonals and its lower rung.
    auto at = [&](double y, double s) { return 48 + s * (5 + 21 * (y - top) / (base - top)); };
    capsule(p, at(y1, -1), y1, at(y2, 1), y2, 0.7, P.metal.at(0.45));
    capsule(p, at(y1, 1), y1, at(y2, -1), y2, 0.7, P.metal.at(0.45));
    capsule(p, at(y2, -1), y2, at(y2, 1), y2, 0.7, P.metal.at(0.4));
  }
  // The wind wheel: a ring of slats round a hub, and the tail vane behind it.
  const double vane[] = {52, 48, 90, 34, 90, 56, 52, 52};
  polygon(p, vane, 4, P.cloud.at(0.6));
  double cx = 42, cy = 44;
  paint(p, [&](double x, double y) {
          double r = std::hypot(x - cx, y - cy), a = std::atan2(y - cy, x - cx);
          // The angle spans -9 to 9 slats; adding 18 keeps it positive, since fmod would otherwise
          // return negative fractions. A slat fills 55 percent of its 20 degrees, and the gaps
          // leave the vane and tower showing.
          double slat = std::fmod(a / TAU * 18 + 18, 1.0);
          return (r > 8 && r < 34 && slat < 0.55) || (std::fabs(r - 34) < 1.2) || (std::fabs(r - 20) < 0.8);
        },
        [&](double x, double y) { return (int)P.metal.at(0.8 - 0.3 * (y - cy + 34) / 68); });
  disc(p, cx, cy, 5, P.metal.at(0.3));
  return p;
}

// A square bale: the front face, the top in light, two strings around it.
rawpic haybale() {
  const palette& P = pal();
  rawpic p = blank(48, 36);
  const double top[] = {2, 10, 10, 2, 46, 2, 38, 10};
  // The three faces share their edges and differ in base shade: 0.85 on top, 0.35 at the side and
  // 0.6 in front. Scaling one coordinate in the noise stretches the grain into straw, and separate
  // seeds keep the faces from repeating each other.
  paint(p, [&](double x, double y) { return in_polygon(x, y, top, 4); },
        [&](double x, double y) { return (int)shade(P.hay, 0.85 + 0.2 * (fbm(x * 2, y, 2, 64, 71) - 0.5), (int)x, (int)y); });
  const double side[] = {38, 10, 46, 2, 46, 28, 38, 36};
  paint(p, [&](double x, double y) { return in_polygon(x, y, side, 4); },
        [&](double x, double y) { return (int)shade(P.hay, 0.35 + 0.2 * (fbm(x, y * 2, 2, 64, 72) - 0.5), (int)x, (int)y); });
  paint(p, [](double x, double y) { return x >= 2 && x < 38 && y >= 10 && y < 36; },
        [&](double x, double y) { return (int)shade(P.hay, 0.6 + 0.3 * (fbm(x * 3, y, 2, 64, 73) - 0.5), (int)x, (int)y); });
  for (double sx : {13.0, 27.0}) {
    box(p, sx, 10, sx + 1.5, 36, P.bark.at(0.3));
    // Continues the string over the top at the slant of that face, 8 across for 8 up.
    capsule(p, sx + 0.7, 10, sx + 8.7, 2, 0.7, P.bark.at(0.3));
  }
  return p;
}

// The round ends reach r beyond y1 and y2. Callers draw legs before the body, which hides their
// upper ends.
void legs(rawpic& p, const double* xs, int n, double y1, double y2, double r, int c) {
  for (int k = 0; k < n; ++k)
    capsule(p, xs[k], y1, xs[k], y2, r, c);
}

rawpic cow() {
  const palette& P = pal();
  rawpic p = blank(80, 52);
  const double lx[] = {24, 30, 58, 64};
  legs(p, lx, 4, 34, 49, 2.6, P.cloud.at(0.55));
  for (double x : lx)
    box(p, x - 2.6, 47, x + 2.6, 51, P.tyre.at(0.1)); // hooves
  capsule(p, 70, 20, 76, 38, 0.9, P.tyre.at(0.3)); // tail
  disc(p, 76, 38, 2, P.tyre.at(0.2));
  disc(p, 52, 38, 5, P.pink.at(0.75)); // udder
  // The fourth power on y flattens the back and belly compared with an ellipse. The body also
  // covers the upper part of the udder and the start of the tail.
  paint(p, [](double x, double y) { return std::pow((x - 46) / 26, 2) + std::pow((y - 26) / 13, 4) <= 1; },
        [&](double x, double y) {
          // Noise above the threshold becomes a dark patch. The pattern repeats only after 9 * 16
          // = 144 pixels, wider than the cow.
          bool patch = fbm(x, y, 9, 16, 81) > 0.55;
          double light = 0.9 - 0.35 * (y - 14) / 24;
          return (int)(patch ? P.tyre.at(0.1 + 0.2 * light) : shade(P.cloud, light, (int)x, (int)y));
        });
  // Head, facing left, with its muzzle, eye, ear and horns.
  paint(p, [](double x, double y) { return std::pow((x - 14) / 10, 2) + std::pow((y - 22) / 9, 2) <= 1; },
        [&](double, double y) { return (int)P.cloud.at(0.95 - 0.02 * (y - 14)); });
  ellipse(p, 7, 27, 6, 4.5, P.pink.at(0.7));
  disc(p, 5, 27, 1, P.pink.at(0.2));
  disc(p, 14, 19, 1.6, P.tyre.at(0.0));
  ellipse(p, 22, 15, 4, 2, P.tyre.at(0.2));
  capsule(p, 13, 13, 10, 8, 1.2, P.cloud.at(0.6));
  capsule(p, 18, 13, 20, 8, 1.2, P.cloud.at(0.6));
  return p;
}

rawpic sheep() {
  const palette& P = pal();
  rawpic p = blank(56, 40);
  const double lx[] = {14, 19, 34, 39};
  legs(p, lx, 4, 26, 39, 1.6, P.tyre.at(0.15));
  // Wool: many small curls, lit from above.
  for (int k = 0; k < 26; ++k) {
    // Turning by the golden angle, with a radius that grows as a square root, spreads the 26 curls
    // evenly over an oval of 16 by 9. They go from the middle outwards, so outer curls overlap
    // inner ones.
    double a = k * 2.39996, r = std::sqrt((k + 0.5) / 26.0);
    double cx = 27 + 16 * r * std::cos(a), cy = 20 + 9 * r * std::sin(a);
    // Each curl is brightest two pixels up and left of its centre, which makes it look round.
    paint(p, [&](double x, double y) { return std::hypot(x - cx, y - cy) <= 5.2; },
          [&](double x, double y) { return (int)shade(P.cloud, 0.95 - 0.07 * std::hypot(x - cx + 2, y - cy + 2) - 0.02 * (y - 10), (int)x, (int)y); });
  }
  ellipse(p, 47, 18, 6, 5, P.tyre.at(0.2)); // head facing right
  ellipse(p, 42, 13, 3, 1.6, P.tyre.at(0.3));
  disc(p, 49, 16, 1, 9);
  return p;
}

rawpic pig() {
  const palette& P = pal();
  rawpic p = blank(56, 36);
  const double lx[] = {16, 21, 38, 43};
  legs(p, lx, 4, 24, 35, 2.3, P.pink.at(0.5));
  paint(p, [](double x, double y) { return std::pow((x - 30) / 21, 2) + std::pow((y - 18) / 10.5, 2) <= 1; },
        [&](double x, double y) { return (int)shade(P.pink, 0.85 - 0.35 * (y - 8) / 21 - 0.1 * (x > 40), (int)x, (int)y); });
  ellipse(p, 8, 20, 4, 4.6, P.pink.at(0.6)); // snout, facing left
  disc(p, 7, 19, 0.8, P.pink.at(0.1));
  disc(p, 7, 22, 0.8, P.pink.at(0.1));
  const double ear[] = {13, 10, 17, 4, 20, 11};
  polygon(p, ear, 3, P.pink.at(0.45));
  disc(p, 14, 15, 1.2, P.tyre.at(0.0));
  // Goes round 1.3 times while rising 3 pixels. The steps are under half a pixel, so the line has
  // no gaps.
  for (double s = 0; s < 1; s += 0.02) // curly tail
    p.set((int)(52 + 2.5 * std::cos(s * TAU * 1.3)), (int)(14 - 2.5 * std::sin(s * TAU * 1.3) - 3 * s), P.pink.at(0.45));
  return p;
}

rawpic hen() {
  const palette& P = pal();
  rawpic p = blank(24, 24);
  capsule(p, 11, 18, 10, 23, 0.6, P.orange.at(0.6));
  capsule(p, 14, 18, 15, 23, 0.6, P.orange.at(0.6));
  paint(p, [](double x, double y) { return std::pow((x - 13) / 8, 2) + std::pow((y - 14) / 5.5, 2) <= 1; },
        [&](double x, double y) { return (int)shade(P.bark, 0.75 - 0.4 * (y - 9) / 11, (int)x, (int)y); });
  const double tail[] = {19, 13, 23, 6, 22, 14};
  polygon(p, tail, 3, P.bark.at(0.3));
  disc(p, 6, 8, 3.4, P.bark.at(0.7)); // head, facing left
  capsule(p, 5, 4, 8, 4, 0.9, P.red.at(0.55));
  const double beak[] = {3, 7, 0.5, 8.5, 3, 9.5};
  polygon(p, beak, 3, P.orange.at(0.8));
  // Covers exactly one pixel, as the centre is a pixel centre and its neighbours are a full pixel
  // away.
  disc(p, 5.5, 7.5, 0.6, P.tyre.at(0.0));
  return p;
}

} // namespace

// The pictures are built at the moment of each call and passed on with a distance from 460 for the
// pickets to 760 for the windmill. Animals lie between 540 and 580, buildings from 720 up.
void lgr_draw_farm(lgrwriter& w) {
  add_picture(w, "sign", sign(1), 560, 0);
  add_picture(w, "signl", sign(-1), 560, 0);
  add_picture(w, "signup", sign(0), 560, 0);
  add_picture(w, "fence", fence(), 600, 0);
  add_picture(w, "pickets", pickets(), 460, 0);
  add_picture(w, "barn", barn(), 720, 0);
  add_picture(w, "house", house(), 730, 0);
  add_picture(w, "silo", silo(), 740, 0);
  add_picture(w, "windmill", windmill(), 760, 0);
  add_picture(w, "haybale", haybale(), 560, 0);
  add_picture(w, "cow", cow(), 580, 0);
  add_picture(w, "sheep", sheep(), 570, 0);
  add_picture(w, "pig", pig(), 560, 0);
  add_picture(w, "hen", hen(), 540, 0);
}
