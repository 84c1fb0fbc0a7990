// The event queue: a fixed ring of MAXEVENTS events, oldest first.
#include "sim/esemeny.h"

// A full queue drops the new event and keeps the older ones. The write slot wraps past the ring's
// end to 0.
void esemeny(esemenysor& q, int tipus, double hangero, int targy) {
  if (q.count >= MAXEVENTS)
    return;
  eventrec& e = q.ring[(q.first + q.count) % MAXEVENTS];
  e.tipus = tipus;
  e.hangero = hangero;
  e.targy = targy;
  q.count++;
}

void esemenytorles(esemenysor& q) {
  q.first = 0;
  q.count = 0;
}

// On an empty queue e is left untouched.
int kovetkezoesemeny(esemenysor& q, eventrec& e) {
  if (q.count == 0)
    return 0;
  e = q.ring[q.first];
  q.first = (q.first + 1) % MAXEVENTS;
  q.count--;
  return 1;
}

int eventcount(const esemenysor& q) { return q.count; }
