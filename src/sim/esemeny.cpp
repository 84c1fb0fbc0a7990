// The event queue: a fixed ring of MAXESEMENY events, oldest first.
#include "sim/esemeny.h"

static esemenyrek Sor[MAXESEMENY];
static int Eleje = 0; // index of the oldest event
static int Darab = 0; // events waiting

void esemeny(int tipus, double hangero, int targy) {
  if (Darab >= MAXESEMENY)
    return;
  esemenyrek& e = Sor[(Eleje + Darab) % MAXESEMENY];
  e.tipus = tipus;
  e.hangero = hangero;
  e.targy = targy;
  Darab++;
}

void esemenytorles() {
  Eleje = 0;
  Darab = 0;
}

int kovetkezoesemeny(esemenyrek& e) {
  if (Darab == 0)
    return 0;
  e = Sor[Eleje];
  Eleje = (Eleje + 1) % MAXESEMENY;
  Darab--;
  return 1;
}

int esemenyszam() { return Darab; }
