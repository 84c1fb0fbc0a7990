// Small levels for the simulation tests, and the reset of the simulation's globals.
#include "simfixture.h"

#include "level/topol.h"
#include "sim/esemeny.h"
#include "sim/szakaszok.h"
#include "sim/world.h"
#include "support/testsupport.h"

// Both pointers are nulled after the delete, so a second call does nothing and palya_telepit can
// call this with no level installed.
void palya_torol() {
  delete Pgrid;
  Pgrid = nullptr;
  delete Ptop;
  Ptop = nullptr;
}

// The caller owns the result. The level's y axis points down, so y is negated: an object at height
// 0.4 is stored at -0.4.
static topol* buildlevel(const fixpalya& p) {
  topol* t = new topol();
  t->clear();
  for (std::size_t i = 0; i < p.poligonok.size(); i++) {
    const auto& pts = p.poligonok[i];
    gyuru* g = new gyuru(static_cast<int>(pts.size()));
    for (std::size_t j = 0; j < pts.size(); j++)
      g->vertices[j] = vekt2(pts[j].x, -pts[j].y);
    g->fu = i < p.fu.size() ? p.fu[i] : 0;
    t->polygons[i] = g;
  }
  for (std::size_t i = 0; i < p.targyak.size(); i++) {
    kerek* k = new kerek(p.targyak[i].x, -p.targyak[i].y, p.targyak[i].tipus);
    k->foodkind = p.targyak[i].fajta;
    t->objects[i] = k;
  }
  return t;
}

void palya_telepit(const fixpalya& p, bool racs) {
  palya_torol();
  topol* t = buildlevel(p);
  // Without racs only Ptop is set, and Pgrid stays null from the reset above.
  if (racs)
    setlevel(t);
  else
    Ptop = t;
}

fixworld::fixworld(const fixpalya& p) : level(buildlevel(p)) { setlevel(w, level.get()); }
fixworld::~fixworld() = default;

void fixworld::freshlevel(const fixpalya& p) {
  std::unique_ptr<topol> fresh(buildlevel(p));
  // The world is switched to the new level before the assignment below frees the old one, so w is
  // not left pointing at a deleted level.
  setlevel(w, fresh.get());
  level = std::move(fresh);
}

fixpalya dobozpalya(double x0, double x1, double h) {
  fixpalya p;
  // Counter-clockwise in the simulation frame: the air inside.
  p.poligonok.push_back({{x0, 0}, {x1, 0}, {x1, h}, {x0, h}});
  return p;
}

fixpalya sikpalya() {
  fixpalya p = dobozpalya(-40, 60, 20);
  p.targyak.push_back({0.0, 0.4, 4});
  p.targyak.push_back({55.0, 0.4, 1});
  return p;
}

// The constructor of this static object registers the reset callback during static initialisation,
// so no test has to ask for it.
static struct reset_regisztralo {
  reset_regisztralo() {
    on_test_reset([] {
      palya_torol();
      esemenytorles(World.events);
    });
  }
} Regisztralo;
