// The topology check: vertex count, crossing edges, objects outside, start in the ground.
#pragma once

#include "geom/vekt2.h"
#include "level/topol.h"

constexpr int TOPOL_MAXCSUCS = 5000; // vertices a level may hold in all
static_assert(TOPOL_MAXCSUCS >= MAXPONT, "one full polygon must pass the check");

enum class topolhibafajta { nincs, sokcsucs, metszes, kivul, kezdofoldben };

// The first fault the check found.
struct topolhiba {
  topolhibafajta fajta = topolhibafajta::nincs;
  int csucsszam = 0; // sokcsucs: the vertex count
  vekt2 hely;        // metszes: the crossing; kivul, kezdofoldben: the object
  int gyuru = -1;    // metszes: slot of the polygon whose edge crosses; objects: -1
  int el = -1;       // metszes: that edge
  int masik = -1;    // metszes: slot of the polygon that edge crosses
  int kerek = -1;    // kivul, kezdofoldben: object slot
};

// The verbose mode (the editor) implements this: it explains the fault and moves its view.
struct topolriport {
  virtual ~topolriport() = default;
  virtual void jelent(const topolhiba& h) = 0; // also called with nincs: all right
};

// Checks level t (and repairs tiny degeneracies in it). Null reporter: silent.
// Returns 0 when there is no fault, 1 at the first fault; hiba_out gets it when given.
int topologia(topol& t, topolriport* riport, topolhiba* hiba_out = nullptr);
