// The demo recordings: internal levels ridden from committed key scripts through the simulation and the recorder.
#include <cstdio>
#include <filesystem>
#include <string>

#include "builder.h"
#include "level/topol.h"
#include "replay/recorder.h"
#include "sim/driver.h"
#include "sim/szakaszok.h"
#include "sim/world.h"

namespace fs = std::filesystem;

namespace {

// Which level each demo rides and with which keys; better demos are a change of this table
// and of the scripts in demos/ only.
struct demo {
  int level;          // internal level number
  const char* script; // in demos/
};
const demo Demos[] = {{1, "demo1.keys"}, {21, "demo2.keys"}, {28, "demo3.keys"}};

// Recordings made here must not depend on the day they were built.
void fixedclock(std::uint32_t ido[3]) { ido[0] = ido[1] = ido[2] = 0; }

void build_demos(databuilder& b) {
  Recordclock = fixedclock;
  make_recorders();
  fs::path dir = fs::path(__FILE__).parent_path() / "demos";
  fs::create_directories(b.work("rec"));
  int n = 0;
  for (const demo& d : Demos) {
    ++n;
    const std::string entry = level_internal_entry(d.level), level = level_internal_name(d.level);
    char rec[16];
    std::snprintf(rec, sizeof rec, "demor%d.rec", n);
    const bytes* img = b.entry(entry);
    if (!img)
      builder_fail(std::string(rec) + ": no internal level " + entry);
    keyscript keys;
    std::string why;
    if (!keys.fromfile((dir / d.script).string().c_str(), why))
      builder_fail(std::string(rec) + ": " + d.script + ": " + why);

    topol* t = new topol(img->data(), img->size(), entry.c_str(), true);
    setlevel(t);
    Preca->setlevelname(level.c_str());
    Precb->setlevelname(level.c_str());
    ridesettings s = scriptsettings(keys);
    Preca->setflagtag(s.zaszlos);
    Precb->setflagtag(s.zaszlos);
    ketmotoros = s.ketjatekos ? 1 : 0;
    recorderobserver fa(Preca), fb(Precb);
    s.observers[0] = &fa;
    s.observers[1] = &fb;
    driveride(keys, s);
    Preca->finish();
    Precb->finish();
    // saverec writes below the working directory, which is the builder's scratch space.
    saverec(rec, t->identifier, s.zaszlos);
    b.add_entry(rec, databuilder::read_file(b.work(std::string("rec/") + rec)));
    delete World.grid;
    World.grid = nullptr;
    World.level = nullptr;
    Ptop = nullptr;
    delete t;
  }
  Recordclock = nullptr;
}

} // namespace

static datagen g("demo recordings", ORDER_CONTENT + 10, build_demos);
