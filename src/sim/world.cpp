// The game's world, the old global names that point into it, and putting a level into play.
#include "sim/world.h"

#include <new>

#include "base/error.h"
#include "level/topol.h"
#include "sim/ridestep.h"
#include "sim/szakaszok.h"
#include "sim/objects.h"

world World;

// Reference bindings to a static object are constant-initialised: usable before main.
szakaszok*& Pgrid = World.grid;
motor& Bikea = World.bikes[0];
motor& Bikeb = World.bikes[1];
int& Twoplayers = World.twoplayers;
int& Flagtagride = World.flagtag;
flagstate& Flag = World.flag;
int& Nextholder = World.nextholder;
int& Foodcount = World.foodcount;
vekt2& Startoffset = World.startoffset;
int& elsohalott = World.elsohalott;
int& abeert = World.abeert;

world::~world() { delete grid; }

world& gameworld() {
  World.level = Ptop;
  return World;
}

void setlevel(world& w, topol* t) {
  w.level = t;
  delete w.grid;
  w.grid = new (std::nothrow) szakaszok(t);
  if (!w.grid) {
    hiba("memory szakaszoknak!");
    return;
  }
  w.grid->rendez(CONTACTRADIUS);
}

void setlevel(topol* t) {
  Ptop = t;
  setlevel(World, t);
}
