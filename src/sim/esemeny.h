// The event queue: object touches and sound cues on their way to the ride loop.
#pragma once

constexpr int MAXESEMENY = 200; // most events waiting

// Event types.
constexpr int ESEMENY_ERINTES = 0; // the bike touches an object
constexpr int ESEMENY_UTODES = 1;  // bump
constexpr int ESEMENY_TORES = 2;   // crash at the end of a ride (played directly, never queued)
constexpr int ESEMENY_SIKER = 3;   // success at the end of a ride (played directly, never queued)
constexpr int ESEMENY_EVES = 4;    // food eaten
constexpr int ESEMENY_FORDULAS = 5; // turn-around (played and recorded directly)
constexpr int ESEMENY_VOLTJOBB = 6; // volt clockwise
constexpr int ESEMENY_VOLTBAL = 7;  // volt counter-clockwise

// One event.
struct esemenyrek {
  int tipus = 0;        // type
  double hangero = 0.0; // volume: 0 to 0.99 for cues, 0 for touches
  int targy = -1;       // object slot of a touch, -1 for a cue
};

// The event queue: a fixed ring of MAXESEMENY events, oldest first; each world has one.
struct esemenysor {
  esemenyrek ring[MAXESEMENY];
  int eleje = 0; // index of the oldest event
  int darab = 0; // events waiting
};

// Pushes an event; one pushed while MAXESEMENY wait is dropped.
void esemeny(esemenysor& q, int tipus, double hangero, int targy);
// Empties the queue.
void esemenytorles(esemenysor& q);
// Takes the oldest event; 0 when the queue is empty.
int kovetkezoesemeny(esemenysor& q, esemenyrek& e);
// Events waiting.
int esemenyszam(const esemenysor& q);
