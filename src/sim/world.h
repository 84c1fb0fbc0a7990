// The world of one ride: the level in play, its grid, the bikes, the mode, Flag Tag, results, events.
#pragma once

#include "geom/vekt2.h"
#include "sim/esemeny.h"
#include "sim/motor.h"

class topol;
class szakaszok;

// Flag Tag state, shared by both players (the recorder stores holder and latch).
struct flagstate {
  int holder = 1;     // 1: A holds the flag, 0: B
  int latch = 1;        // touch latch
  double atime = 0.0, btime = 0.0; // flag times of A and B
  double last = 0.0;  // last time
};

// Everything a ride reads and writes besides its keys and observers, so that two
// rides can run side by side. The game's one world is World.
struct world {
  world() = default;
  ~world();
  world(const world&) = delete;
  world& operator=(const world&) = delete;

  topol* level = nullptr;     // the level whose objects are in play (not owned)
  szakaszok* grid = nullptr;  // the level's segment grid (owned)
  motor bikes[2];             // A (the single player, the first of two) and B
  int twoplayers = 0;         // set by ridestart
  int flagtag = 0;            // Flag Tag, only among two players
  flagstate flag;
  int nextholder = 1;         // flag holder of the next Flag Tag ride; alternates ride by ride
  int foodcount = 0;          // food objects of the level, from the set-up
  vekt2 startoffset;          // from the default shape's left wheel to the start object
  int elsohalott = 0;         // both dead: 1 when A died first, 2 when B did; else 0
  int abeert = 0;             // bike A reached the exit
  esemenysor events;          // touches and sound cues on their way to the ride step
};

// The game's world: the ride loop, the recorder, the view and the tools use it
// through the old global names (Bikea, Flag, Pgrid, ...).
extern world World;
// World with the current level (Ptop) as the level in play.
world& gameworld();

// The grid serves every circle that touches the ground: the wheels and the head.
constexpr double CONTACTRADIUS = HEADRADIUS > WHEELRADIUS ? HEADRADIUS : WHEELRADIUS;

// Puts level t into play in w: t becomes w's level and w's grid is built anew
// for it. No memory: error stop.
void setlevel(world& w, topol* t);
// The same for the game: t becomes the current level (Ptop) in World.
void setlevel(topol* t);
