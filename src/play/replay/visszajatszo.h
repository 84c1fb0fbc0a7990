// Replay playback: the replay clock and its speed keys, the playback loop, and replaying the last ride or a loaded file.
#pragma once

#include <cstdint>

#include "sim/ridestep.h"

class recorder;
class topol;

// The replay clock: millisecond counts of the platform, and the backward flag.
struct replayclock {
  std::uint32_t start = 0;   // when the replay started
  double virtualms = 0.0;    // replay time in ms since start (may run backwards)
  std::uint32_t lastreal = 0; // the counter at the previous reading
  bool backward = false;     // the backward key acted at the last reading
};
extern replayclock Replayclock;

void replayoranullaz();    // replay clock reset: start, virtual and last real := now
double replayoraallas();   // replay clock reading: clock units (1/182 s) of replay time

// The replay's own copies of the players' view flags (start hidden, kept for the run).
extern viewflags Replayviewflags[2];
// Each pass leaves the players' view-shown flags here; a repeated pass starts from them.
extern int Replaylatszik[2];

// Turn animation for a clock that may run backwards, without sound.
void replayfordulasanim(turnanim& a, double t, int irany);

// One frame of one player: view keys, the pose at t, due events, animations.
// masiklatszik is the other player's view-shown field. 0 once the recording is over.
int replaylepes(motor& m, const ridekeys& g, menetallapot& s, recorder& r, double t, viewflags& nj,
                int& masiklatszik);

// Plays recorder A (and B when ketmotoros) against the current level. ismetles: 1 for a
// repeated pass of the same replay. 0 at the natural end, -1 after Escape.
int visszajatszo(const char* szintnev, int ismetles);

// Replays the last ride until Escape (loads its level first).
void replayprec();
// Replays what the recorders hold against the current level until Escape.
void replayjelenlegi(const char* szintnev);

// Whether every recorded touch names an object the level has (the recorders in use:
// A, and B when ketmotoros). A replay that does not fit its level must not be played.
bool replay_fits_level(const topol& t);

// Called after each replay frame is drawn, with the replay time (tests watch the poses).
extern void (*Replayframehook)(double t);

// Back to the state of program start (tests).
void replay_reset();
