// Rotated drawing of the small part pictures: parallelogram mapping, parts along a segment or by centre.
#pragma once

#include "geom/vekt2.h"

class pic8;
struct kiskep;

// Edges within this slope of a screen axis are turned before mapping.
constexpr double AXISNEAR = 0.005;

// Shared working values of one bike's drawing. Every point handed to the
// primitives is relative to the body (world units, or view pixels for
// drawkiskep): a bike and its mirror image then compute with exact negatives,
// so the two drawings are pixel mirrors of each other.
struct partdraw {
  pic8* view = nullptr; // rows bottom-up
  vekt2 ref;            // view pixel of the body position
  double zoom = 48.0;
  bool squash = false; // turn squash
  double c = 1.0;       // squash factor along e
  vekt2 e{1.0, 0.0};    // body axis
};

// Maps k onto the parallelogram ref + O, edges X (picture columns) and Y
// (picture rows), in view pixels. Nothing outside the view picture is written.
void drawkiskep(const partdraw& p, const kiskep* k, vekt2 O, vekt2 X, vekt2 Y);
// The band of half width w around A -> B (extended by e1 before, e2 after);
// side set turns the band's normal counter-clockwise.
void alongsegment(const partdraw& p, vekt2 A, vekt2 B, double w, const kiskep* k, double e1,
                   double e2, bool side);
// A square of side 2r around C, turned by theta, mirrored when side is clear.
void aroundcentre(const partdraw& p, vekt2 C, double r, double theta, const kiskep* k, bool side);
