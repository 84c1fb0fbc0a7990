// The event queue: a fixed ring of MAXESEMENY events, oldest first.
#include "sim/esemeny.h"

void esemeny(esemenysor& q, int tipus, double hangero, int targy) {
  if (q.darab >= MAXESEMENY)
    return;
  esemenyrek& e = q.ring[(q.eleje + q.darab) % MAXESEMENY];
  e.tipus = tipus;
  e.hangero = hangero;
  e.targy = targy;
  q.darab++;
}

void esemenytorles(esemenysor& q) {
  q.eleje = 0;
  q.darab = 0;
}

int kovetkezoesemeny(esemenysor& q, esemenyrek& e) {
  if (q.darab == 0)
    return 0;
  e = q.ring[q.eleje];
  q.eleje = (q.eleje + 1) % MAXESEMENY;
  q.darab--;
  return 1;
}

int esemenyszam(const esemenysor& q) { return q.darab; }
