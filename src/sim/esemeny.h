// The event queue: object touches and sound cues on their way to the ride loop.
#pragma once

constexpr int MAXEVENTS = 200; // most events waiting

// Event types.
constexpr int EVENT_TOUCH = 0; // the bike touches an object
constexpr int EVENT_BUMP = 1;  // bump
constexpr int EVENT_CRASH = 2;   // crash at the end of a ride (played directly, never queued)
constexpr int EVENT_SUCCESS = 3;   // success at the end of a ride (played directly, never queued)
constexpr int EVENT_EAT = 4;    // food eaten
constexpr int EVENT_TURN = 5; // turn-around (played and recorded directly)
constexpr int EVENT_VOLTCW = 6; // volt clockwise
constexpr int EVENT_VOLTCCW = 7;  // volt counter-clockwise

// One event.
struct eventrec {
  int tipus = 0;        // type
  double hangero = 0.0; // volume: 0 to 0.99 for cues, 0 for touches
  int targy = -1;       // object slot of a touch, -1 for a cue
};

// The event queue: a fixed ring of MAXEVENTS events, oldest first; each world has one.
struct esemenysor {
  eventrec ring[MAXEVENTS];
  int first = 0; // index of the oldest event
  int count = 0; // events waiting
};

// Pushes an event; one pushed while MAXEVENTS wait is dropped.
void esemeny(esemenysor& q, int tipus, double hangero, int targy);
// Empties the queue.
void esemenytorles(esemenysor& q);
// Takes the oldest event; 0 when the queue is empty.
int kovetkezoesemeny(esemenysor& q, eventrec& e);
// Events waiting.
int eventcount(const esemenysor& q);
