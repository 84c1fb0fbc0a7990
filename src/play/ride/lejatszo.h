// The ride loop: steps the bikes against the game clock, feeds sound and recorders, draws each frame.
#pragma once

#include "platform/keyboard.h"
#include "render/view.h"
#include "sim/ridestep.h"

constexpr int RIDEFRAMEFEED = 10;  // sub-steps between two sound feeds
constexpr double MINTARGET = 1e-6;    // the clock target never starts below this

// Key codes of one player, in the order of the player state's key record: throttle,
// brake, rotate clockwise, rotate counter-clockwise, turn, view box, time display, view shown.
struct playerkeycodes {
  int gaz, brake, rotatecw, rotateccw, turn, navigator, ora, view;
};

// Ride options: what a ride reads from the player state: the one record the game flow fills
// from the player record before each ride; these are the delivered defaults.
struct rideoptions {
  int egyjatekos = 1;    // single player: 1, two players: 0
  int zaszlos = 0;       // Flag Tag (two players only)
  int sound = 1;          // option Sound Enabled
  int compatible = 1;  // option Sound Optimization "Compatibility"
  int animalt = 1;       // option Animated Objects
  int csere = 0;         // option Swap Bikes
  int smallview = 0;      // the small-view field (zoom 30); the ride hands it to Smallview
  // Keys of A and B.
  playerkeycodes gombok[2] = {
      {DEFKEYS_A[0], DEFKEYS_A[1], DEFKEYS_A[2], DEFKEYS_A[3], DEFKEYS_A[4], DEFKEYS_A[5], DEFKEYS_A[6], DEFKEYS_A[7]},
      {DEFKEYS_B[0], DEFKEYS_B[1], DEFKEYS_B[2], DEFKEYS_B[3], DEFKEYS_B[4], DEFKEYS_B[5], DEFKEYS_B[6], DEFKEYS_B[7]}};
  // Shared keys: bigger view, smaller view, screenshot.
  int bigger = DEFKEY_INCSCREEN, smaller = DEFKEY_DECSCREEN, kepernyokep = DEFKEY_SCREENSHOT;
};
extern rideoptions Rideoptions; // the ride options

// "fordit.inf" existed at start-up: the rotation keys of both riders swap roles.
// Start-up sets it once; the ride only reads it.
extern bool Rotationswap;

// The rides' copy of the players' view flags (navigator, clocks), kept for the run.
extern viewflags Rideviewflags[2];

// What the game view shows of a ride of World at time t (the ride's frame, also the
// ride picture tool's and the benchmark's); legjobb is the best-time text.
void rideview(viewinput& be, const ridedata& d, double t, const char* legjobb);
// The same with other view flags than the ride's (the replay keeps its own).
void rideview(viewinput& be, const ridedata& d, double t, const char* legjobb, const viewflags nj[2]);

// Rewrites "f_rate.inf", when it exists, with the frames per second of a loop that ran
// kepkockak frames in oraegyseg clock units.
void write_frame_rate(long kepkockak, double oraegyseg);

// The player: rides the current level on World; the finish time in hundredths (B's when B finished,
// else A's), or -1 when nobody finished. Callers set in_ride around it.
int lejatszo(const char* szintnev);

// Level play: loads a level for play and rides it once: the recorders are prepared and
// in_ride is set around the ride. -1 when the level cannot be played.
int rideonce(const char* szintnev);

// Back to the state of program start (tests).
void lejatszo_reset();
