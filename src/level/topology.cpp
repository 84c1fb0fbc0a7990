// The topology check: the steps in their fixed order, stopping at the first fault.
#include "level/topology.h"

static int vege(topolriport* riport, topolhiba* out, const topolhiba& h) {
  if (out)
    *out = h;
  if (riport)
    riport->jelent(h);
  return h.fajta == topolhibafajta::nincs ? 0 : 1;
}

int topologia(topol& t, topolriport* riport, topolhiba* out) {
  static const char* const varj[] = {"Checking Topology, please wait!"};
  if (Szintuzenet)
    Szintuzenet(varj, 1, true);

  for (gyuru* g : t.ptomb)
    if (g)
      g->separate_vertices();
  // Only for the repairs balszog makes on the way.
  for (gyuru* g : t.ptomb)
    if (g && !g->fu)
      g->is_ccw();

  topolhiba h;
  int n = t.vertexcount();
  if (n > TOPOL_MAXCSUCS) {
    h.fajta = topolhibafajta::sokcsucs;
    h.csucsszam = n;
    return vege(riport, out, h);
  }

  for (int qi = 0; qi < MAXGYURU; qi++) {
    const gyuru* q = t.ptomb[qi];
    if (!q || q->fu)
      continue;
    for (int i = 0; i < q->pontszam; i++) {
      vekt2 p = q->ponttomb[i];
      vekt2 d = q->ponttomb[(i + 1) % q->pontszam] - p;
      for (int oi = 0; oi < MAXGYURU; oi++) {
        const gyuru* o = t.ptomb[oi];
        if (!o || o->fu)
          continue;
        vekt2 pont;
        if (o->first_intersection(p, d, o == q ? i : -1, pont)) {
          h.fajta = topolhibafajta::metszes;
          h.hely = pont;
          h.gyuru = qi;
          h.el = i;
          h.masik = oi;
          return vege(riport, out, h);
        }
      }
    }
  }

  double minx, miny, maxx, maxy;
  t.bounds(false, minx, miny, maxx, maxy);
  minx -= 1;
  miny -= 1;
  maxx += 1;
  maxy += 1;
  for (int k = 0; k < MAXKEREK; k++) {
    const kerek* o = t.kerektomb[k];
    if (o && !(o->r.x >= minx && o->r.x <= maxx && o->r.y >= miny && o->r.y <= maxy)) {
      h.fajta = topolhibafajta::kivul;
      h.hely = o->r;
      h.kerek = k;
      return vege(riport, out, h);
    }
  }

  for (int k = 0; k < MAXKEREK; k++) {
    const kerek* o = t.kerektomb[k];
    if (o && o->tipus == KEREK_KEZDO && !t.levegoben(nullptr, &o->r)) {
      h.fajta = topolhibafajta::kezdofoldben;
      h.hely = o->r;
      h.kerek = k;
      return vege(riport, out, h);
    }
  }
  return vege(riport, out, h);
}
