// The topology check: vertex count, crossing edges, objects outside, start in the ground.
#pragma once

#include "geom/vekt2.h"
#include "level/topol.h"

constexpr int TOPOL_MAXVERTICES = 5000; // vertices a level may hold in all
static_assert(TOPOL_MAXVERTICES >= MAXPONT, "one full polygon must pass the check");

enum class topolfaultkind { nincs, manyvertices, metszes, kivul, startinground };  // none, too many vertices, crossing edges, object outside, start in the ground

// The first fault the check found.
struct topolfault {
  topolfaultkind fajta = topolfaultkind::nincs;
  int vertexcount = 0; // manyvertices: the vertex count
  vekt2 hely;        // metszes: the crossing; kivul, startinground: the object
  int gyuru = -1;    // metszes: slot of the polygon whose edge crosses; objects: -1
  int el = -1;       // metszes: that edge
  int masik = -1;    // metszes: slot of the polygon that edge crosses
  int kerek = -1;    // kivul, startinground: object slot
};

// The verbose mode (the editor) implements this: it explains the fault and moves its view.
struct topolreporter {
  virtual ~topolreporter() = default;
  virtual void jelent(const topolfault& h) = 0; // also called with nincs: all right
};

// Checks level t (and repairs tiny degeneracies in it). Null reporter: silent.
// Returns 0 when there is no fault, 1 at the first fault; hiba_out gets it when given.
int topolcheck(topol& t, topolreporter* riport, topolfault* hiba_out = nullptr);  // the topology check
