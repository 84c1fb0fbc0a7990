// The ride steps: one sub-step and one frame of a player, Flag Tag, the ride's set-up and results.
#pragma once

#include <cstdint>

#include "sim/motor.h"
#include "sim/objects.h"
#include "sim/world.h"

constexpr double TIMEUNIT = 0.0024; // simulation time per clock unit (1/182 s)
constexpr double SUBSTEP = 0.0055; // the longest sub-step
// Hundredths of a second per simulation time unit: 100 / (0.0024 * 182).
constexpr double HUNDREDTHSPERUNIT = 228.93772893772896;
// Ride time in hundredths of a second, truncated toward zero.
int hundredths(double t);

// The key states one player has in a sub-step or frame: the keyboard's state
// bytes (nonzero while held). The ride loop fills them from its key codes,
// the ride driver from its script.
struct ridekeys {
  std::uint8_t gaz = 0;      // throttle
  std::uint8_t brake = 0;      // brake
  std::uint8_t rotatecw = 0;   // rotate clockwise (volt A)
  std::uint8_t rotateccw = 0;    // rotate counter-clockwise (volt B)
  std::uint8_t turn = 0;   // turn around
  std::uint8_t navigator = 0; // view box
  std::uint8_t ora = 0;      // time display
  std::uint8_t view = 0;    // view shown
};

// Turn animation record: follows a 0/1 direction with a 0.5-long swing.
struct turnanim {
  int direction = 0;             // direction
  double changetime = -1000.0; // change time
  double start = -1000.0;   // start
  double value = 0.0;        // value, 0 to 1
  double progress = 0.0;      // progress, 0 to 1
};

// The ride state of one player.
struct menetallapot {
  double motorhang = 0.0;     // motor pitch: 1 idle to 2 full; -1 while the rider is dead
  std::uint8_t throttlestate = 0; // the throttle key's state byte
  double utes = 0.0;          // impact: what motorlepes returned at the last step
  double lastvolt = -100.0; // time of the last volt key press
  int voltirany = 0;          // 1 after a clockwise volt, 0 after a counter-clockwise one
  int latszik = 1;            // view shown
  int turnheld = 0, navigatorheld = 0, clockheld = 0, viewheld = 0; // key states of the last frame
  double voltfade = 0.0; // volt fade: 1 at a press, falling to 0 over 0.4
  turnanim fordulas;   // follows turned
  turnanim camera;     // follows the camera facing
};
// Starts a ride state afresh.
void ridestate_start(menetallapot& s);

// Per-player view flags, kept for the whole run by their owner (the ride or the replay).
struct viewflags {
  int navigator = 1; // navigator map shown
  int ora = 1;       // clocks shown
};

// What the ride loop adds around the steps: the recorder's frames, the
// recorder's events and the sounds of cues. Both default to nothing. (A ride observer.)
class rideobserver {
 public:
  virtual ~rideobserver() = default;
  // After every sub-step of a living player, and once at its death (recorder::store).
  virtual void kocka(const motor& m, double t, const menetallapot& s) {} // a frame
  // Every event taken from the queue, and the turn cue, with the time it happened.
  // A cue (targy -1) is to be played and recorded, a touch only recorded.
  virtual void esemenyjott(double t, int tipus, double hangero, int targy) {} // an event came
};

// World's Flag Tag state.
extern flagstate& Flag;
// World's holder at the start of the next Flag Tag ride; alternates ride by ride.
extern int& Nextholder;

// World's ride mode, set by ridestart.
extern int& Twoplayers;   // two players
extern int& Flagtagride; // Flag Tag ride, among two players

// World's ride results read by the game flow.
extern int& elsohalott; // both dead: 1 when A died first, 2 when B did; else 0
extern int& abeert;     // bike A reached the exit

// Turn animation step; with f given, a change of direction reports the turn cue.
void fordulasanim(turnanim& a, double t, int irany, rideobserver* f);

// One sub-step of player p (0 A, 1 B) of world w. cel receives the finish time in
// hundredths when the bike finishes (callers start it at -1), halott 1 at death. f may be null.
void menetlepes(world& w, int p, const ridekeys& g, menetallapot& s, rideobserver* f, int& cel,
                int& halott, double t, double dt);
// The player's view keys on their press edges, as a ride and a replay both read them:
// navigator, clock and view shown (other_shown: the other player's view-shown field, so
// that one view of a two-player ride stays shown). Returns 1 when a view was shown or hidden.
int viewkeys(const ridekeys& g, menetallapot& s, viewflags& nj, int& other_shown);
// Frame step: the once-per-frame work of one player; masiklatszik is the other
// player's view-shown field. Returns 1 when the game view must be
// redrawn in full (a view was shown or hidden).
int kepkockalepes(motor& m, const ridekeys& g, menetallapot& s, rideobserver* f, viewflags& nj,
                  double t, int& masiklatszik, int halott);
// Flag Tag update of w, once per frame.
void flagupdate(world& w, double t);

// A whole ride's state, for callers that step both players the same way.
struct ridedata {
  menetallapot states[2];    // ride states of A and B
  int halott[2] = {0, 0};     // dead flags
  int finish[2] = {-1, -1};      // finish (goal) time in hundredths; -1 while not finished
  int firstdeath = 0;          // first death: player (1 A, 2 B) who died first, 0 while none died
};

// Sets up a ride of w's level, in the order of the ride loop's start (everything but
// the view, sound, clock and recorders): results, fizikaallandok, object set-up, event
// queue, ride states, volts and brakes, Flag Tag, food eaten.
// egyjatekos 1 for a single player; zaszlos Flag Tag (two players only).
void ridestart(world& w, ridedata& d, int egyjatekos, int zaszlos);
// The game's: the current level in World, with the view's zoom.
void ridestart(ridedata& d, int egyjatekos, int zaszlos);
// One sub-step of every living bike and the end test. Returns 1 when the ride ends.
// With two players, halalelso is set to the player (1 or 2) whose death in this
// sub-step is the ride's first while the other lives (once per ride), else 0.
int ridesubstep(world& w, ridedata& d, const ridekeys g[2], rideobserver* f[2], double t, double dt,
                   int& halalelso);
// The frame's work after the sub-steps: Flag Tag and kepkockalepes for each player.
// Returns 1 when the views need a full redraw.
int rideframe(world& w, ridedata& d, const ridekeys g[2], rideobserver* f[2], viewflags nj[2],
                  double t);
// Normal end: results set, objects restored. Returns the finish time or -1.
int rideend(world& w, ridedata& d);
// Escape: results set, objects restored. Returns -1.
int rideabort(world& w, ridedata& d);
// The game's, on World.
int rideabort(ridedata& d);
