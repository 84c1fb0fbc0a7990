// The topology check: the steps in their fixed order, stopping at the first fault.
#include "level/topology.h"

// Every way out of topolcheck runs through vege, which copies the fault record to the caller,
// hands it to the reporter and turns it into the return value; a level without faults takes the
// same road with kind nincs. The repairs come first and change the polygons themselves, so even a
// silent check can move vertices. One fault record serves all tests and is filled in only just
// before returning.
static int vege(topolreporter* riport, topolfault* out, const topolfault& h) {
  if (out)
    *out = h;
  if (riport)
    riport->jelent(h);
  return h.fajta == topolfaultkind::nincs ? 0 : 1;
}

int topolcheck(topol& t, topolreporter* riport, topolfault* out) {
  static const char* const varj[] = {"Checking Topology, please wait!"};
  if (Levelmessage)
    Levelmessage(varj, 1, true);

  for (gyuru* g : t.polygons)
    if (g)
      g->separate_vertices();
  // Only for the repairs balszog makes on the way.
  for (gyuru* g : t.polygons)
    if (g && !g->fu)
      g->is_ccw();

  topolfault h;
  int n = t.vertexcount();
  if (n > TOPOL_MAXVERTICES) {
    h.fajta = topolfaultkind::manyvertices;
    h.vertexcount = n;
    return vege(riport, out, h);
  }

  for (int qi = 0; qi < MAXGYURU; qi++) {
    const gyuru* q = t.polygons[qi];
    if (!q || q->fu)
      continue;
    for (int i = 0; i < q->pontszam; i++) {
      vekt2 p = q->vertices[i];
      // The modulo closes the polygon: with four vertices, edge 3 runs from vertex 3 back to
      // vertex 0.
      vekt2 d = q->vertices[(i + 1) % q->pontszam] - p;
      for (int oi = 0; oi < MAXGYURU; oi++) {
        const gyuru* o = t.polygons[oi];
        if (!o || o->fu)
          continue;
        vekt2 pont;
        // Within its own polygon edge i is left out together with its neighbours, which share its
        // end points; against another polygon -1 leaves nothing out.
        if (o->first_intersection(p, d, o == q ? i : -1, pont)) {
          h.fajta = topolfaultkind::metszes;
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
    const kerek* o = t.objects[k];
    // Written as the negation of "inside", so a NaN coordinate also counts as outside.
    if (o && !(o->r.x >= minx && o->r.x <= maxx && o->r.y >= miny && o->r.y <= maxy)) {
      h.fajta = topolfaultkind::kivul;
      h.hely = o->r;
      h.kerek = k;
      return vege(riport, out, h);
    }
  }

  for (int k = 0; k < MAXKEREK; k++) {
    const kerek* o = t.objects[k];
    if (o && o->tipus == KEREK_START && !t.levegoben(nullptr, &o->r)) {
      h.fajta = topolfaultkind::startinground;
      h.hely = o->r;
      h.kerek = k;
      return vege(riport, out, h);
    }
  }
  return vege(riport, out, h);
}
