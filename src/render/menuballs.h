// The balls that roll behind the menus: an event-driven simulation of their collisions.
#pragma once

#include "geom/vekt2.h"

constexpr int MENUBALLS = 9;  // balls behind the menus
struct menuball {  // what a frame draws of a ball
  vekt2 shown;
  double shownangle = 0;
  double radius = 0;
};
void menuballs_create();               // Create: the nine balls and the event table
void menuballs_advance(double dt);     // Advance by dt, with the start-up ramp; sets the shown positions and angles
const menuball& menuballs_get(int i);  // Read: ball i (0 .. MENUBALLS-1)
// Back to program start, ramp included (tests run many starts in one process).
void menuballs_reset();

// The same physics on a state passed in; the functions above run one global state.
namespace ballphysics {

constexpr double NEVER = 500000000.0;  // no collision ahead
constexpr double STALE = -2.0;         // an entry to compute again; anything below -1 counts
constexpr double WIDTH = 640.0, HEIGHT = 480.0;
constexpr int WALLS = 4;  // 0: y = 0, 1: y = HEIGHT, 2: x = WIDTH, 3: x = 0

struct ball {
  menuball drawn;      // shown position and angle, and the radius
  vekt2 pos, vel;      // exact at owntime
  double angle = 0, spin = 0, owntime = 0;
};

// The earliest collision: ball i with ball `other` (> i) or with wall `other`.
struct event {
  int i = 0, other = 1;
  bool wall = false;
  double time = NEVER;
};

struct state {
  ball balls[MENUBALLS];
  // Row i: columns j > i are ball pairs, column MENUBALLS + w is wall w.
  double table[MENUBALLS][MENUBALLS + WALLS];
  double since = 0;        // time since the origin was last moved
  double tonext = STALE;   // from the origin to the next predicted collision
  double ramp = 0;         // steps received so far, for the start-up ramp
};

// The nine balls at rest but ball 0, whose direction comes from k = 0 .. 999.
void create(state& s, int k);
double wall_time(const ball& b, int wall);
// Brings the earlier of the two to the other's own time first.
double pair_time(ball& a, ball& b);
event next_event(state& s);
void hit_wall(state& s, int i, int wall, double t);
void hit_balls(state& s, int i, int j, double t);
void process(state& s, const event& e);
void advance(state& s, double dt);
// Sum of m v^2 + I w^2 over the balls, velocities and spins being time-independent.
double energy(const state& s);

}  // namespace ballphysics
