// Objects in play: the ride's object set-up, touches, and what food, killers and the exit do.
#include "sim/objects.h"

#include <cmath>

#include "base/error.h"
#include "level/topol.h"
#include "sim/contact.h"
#include "sim/esemeny.h"
#include "sim/ridestep.h"
#include "sim/motor.h"
#include "sim/world.h"

int objectsetup(world& w) {
  topol* t = w.level;
  motor& a = w.bikes[0];
  motor& b = w.bikes[1];
  t->flip_objects();
  t->reset_play_marks();
  t->killerekelore();
  // The rider point goes with the bike, as at a respawn; the head centre follows it.
  w.foodcount = t->setallaktiv(a.body.r, a.front.r, a.rear.r, a.rider, w.startoffset);
  t->setallaktiv(b.body.r, b.front.r, b.rear.r, b.rider, w.startoffset);
  fejkozeppont(a);
  fejkozeppont(b);
  return w.foodcount;
}

int kerekerintes(world& w, vekt2 p, double r) {
  for (int i = 0; i < MAXKEREK; i++) {
    const kerek* k = w.level->objects[i];
    if (!k)
      break;
    if (!k->aktiv)
      continue;
    if (k->tipus == KEREK_EXIT && w.twoplayers && w.flagtag)
      continue;
    vekt2 d = p - k->r;
    double h = OBJECTRADIUS + r;
    if (h * h > d * d)
      return i;
  }
  return -1;
}

// kerekerintes of three circles in one pass over the objects: the first object
// each circle touches, or -1.
static void first_touches(world& w, const vekt2 p[3], const double r[3], int out[3]) {
  out[0] = out[1] = out[2] = -1;
  int missing = 3;
  const bool noexit = w.twoplayers && w.flagtag;
  // The box of the three circles grown by the object radius, and a little more than any
  // rounding of the differences at these coordinates: an object centred outside it is
  // farther than h along one axis from every circle, so no circle's test could pass.
  double lox = p[0].x, hix = p[0].x, loy = p[0].y, hiy = p[0].y, rmax = r[0], mag = 0.0;
  for (int c = 0; c < 3; c++) {
    lox = p[c].x < lox ? p[c].x : lox;
    hix = p[c].x > hix ? p[c].x : hix;
    loy = p[c].y < loy ? p[c].y : loy;
    hiy = p[c].y > hiy ? p[c].y : hiy;
    rmax = r[c] > rmax ? r[c] : rmax;
    mag += std::fabs(p[c].x) + std::fabs(p[c].y);
  }
  const double grow = OBJECTRADIUS + rmax + 1e-6 + 1e-12 * mag;
  lox -= grow;
  hix += grow;
  loy -= grow;
  hiy += grow;
  for (int i = 0; i < MAXKEREK && missing; i++) {
    const kerek* k = w.level->objects[i];
    if (!k)
      break;
    if (!k->aktiv)
      continue;
    if (k->tipus == KEREK_EXIT && noexit)
      continue;
    if (k->r.x < lox || k->r.x > hix || k->r.y < loy || k->r.y > hiy)
      continue;
    for (int c = 0; c < 3; c++) {
      if (out[c] >= 0)
        continue;
      vekt2 d = p[c] - k->r;
      double h = OBJECTRADIUS + r[c];
      if (h * h > d * d) {
        out[c] = i;
        missing--;
      }
    }
  }
}

int utkozesek(world& w, motor& m) {
  if (fejfoldon(w, m))
    return 0;
  bool evett;
  do {
    evett = false;
    const vekt2 p[3] = {m.front.r, m.rear.r, m.head};
    const double r[3] = {m.front.radius, m.rear.radius, HEADRADIUS};
    int talalat[3];
    first_touches(w, p, r, talalat);
    for (int i : talalat) {
      if (i < 0)
        continue;
      kerek* k = w.level->objects[i];
      if (k->tipus == KEREK_FOOD) {
        // Two circles of one pass may report the same food; it is eaten once.
        if (!k->aktiv)
          continue;
        k->aktiv = 0;
        evett = true;
      }
      esemeny(w.events, EVENT_TOUCH, 0.0, i);
    }
  } while (evett);
  return 2;
}

int spritefeldolgoz(world& w, int sorszam, int& eteldb, motor& m) {
  if (sorszam < 0 || sorszam >= MAXKEREK) {
    belsohiba("spritefeldolgoz-ban sorszam < 0 || sorszam >= MAXKEREK!");
    return 2;
  }
  kerek* k = w.level->objects[sorszam];
  if (!k) {
    belsohiba("spritefeldolgoz-ban !kerektomb[sorszam]!");
    return 2;
  }
  switch (k->tipus) {
    case KEREK_KILLER:
      return 0;
    case KEREK_EXIT:
      return w.bikes[0].foodeaten + w.bikes[1].foodeaten >= w.foodcount ? 1 : 2;
    case KEREK_FOOD:
      k->aktiv = 0;
      eteldb++;
      esemeny(w.events, EVENT_EAT, 0.99, -1);
      switch (k->foodkind) {
        case FOOD_UP: m.gravity = 0; break;
        case FOOD_DOWN: m.gravity = 1; break;
        case FOOD_LEFT: m.gravity = 2; break;
        case FOOD_RIGHT: m.gravity = 3; break;
        default: break;
      }
      return 2;
    default:
      return 2;
  }
}
