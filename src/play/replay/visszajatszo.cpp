// The replay loop: recorded poses put into the bikes on a clock the replay keys steer, with the ride's sounds.
#include "play/replay/visszajatszo.h"

#include <cstdio>
#include <cstring>

#include "base/error.h"
#include "base/frame.h"
#include "base/platform.h"
#include "config/settings.h"
#include "gfx/lgr/lgrfile.h"
#include "gfx/paletta.h"
#include "level/topol.h"
#include "level/topten.h"
#include "platform/keyboard.h"
#include "platform/sound/sound.h"
#include "play/load/loadlevel.h"
#include "play/ride/lejatszo.h"
#include "render/view.h"
#include "replay/recorder.h"
#include "sim/esemeny.h"
#include "sim/objects.h"
#include "sim/world.h"

// Plays recorded rides back in a loop of frames. Each frame replayoraallas turns the real time
// passed into replay time according to the held speed keys, replaylepes puts the recorded pose for
// that time into a bike and handles the events that are due, and visszajatszo feeds the sounds and
// draws the view. The pass runs in the same world the ride used, so the ride's results are saved
// before it and put back after it. Recorders must be rewound before each pass, which replayprec
// and replayjelenlegi do as they repeat until a pass returns nonzero.
replayclock Replayclock;
viewflags Replayviewflags[2] = {{0, 0}, {0, 0}};
int Replaylatszik[2] = {1, 1};
void (*Replayframehook)(double t) = nullptr;

constexpr int REPLAYENDWAIT = 400; // ms of the ride's end sounds dying away

void replay_reset() {
  Replayclock = replayclock();
  Replayviewflags[0] = Replayviewflags[1] = viewflags{0, 0};
  Replaylatszik[0] = Replaylatszik[1] = 1;
  Replayframehook = nullptr;
}

namespace {

bool held(std::uint8_t kod) { return kod != 0 && mk_getstate(kod) != 0; }

// Codes outside the key table read as not pressed, so an unset or odd setting never indexes past
// its end.
std::uint8_t gomb(int kod) { return kod > 0 && kod < KEYSTATESIZE ? (std::uint8_t)mk_getstate(kod) : 0; }

// Only the view keys mean anything in a replay.
ridekeys viewkeys(const playerkeycodes& k) {
  ridekeys g;
  g.navigator = gomb(k.navigator);
  g.ora = gomb(k.ora);
  g.view = gomb(k.view);
  return g;
}

// Objects of a level for a ride: contiguous from slot 0.
int objectcount(const topol& t) {
  int n = 0;
  while (n < MAXKEREK && t.objects[n])
    ++n;
  return n;
}

// Events with a negative targy name no object and pass. With 5 objects, slots 0 to 4 fit and 5
// does not.
bool fits(const recorder& r, int n) {
  for (int i = 0; i < r.hangbetoltve; ++i)
    if (r.events[i].targy >= n)
      return false;
  return true;
}

// The end's sounds die away as in varakozas, but Escape held meanwhile ends the replay
// too: a ride of a moment is little else than this wait, pass after pass.
bool endwait_escape() {
  const std::uint32_t start = Platform->ms();
  bool escape = false;
  do {
    uzenetek(0);
    // Remembered instead of returned at once, so the sounds get their full wait even when Escape
    // comes early.
    escape = escape || mk_getstate(SC_ESC) != 0;
  } while ((std::uint32_t)(Platform->ms() - start) < (std::uint32_t)REPLAYENDWAIT);
  return escape;
}

} // namespace

void replayoranullaz() {
  std::uint32_t most = Platform->ms();
  Replayclock.start = Replayclock.lastreal = most;
  Replayclock.virtualms = 0.0;
  Replayclock.backward = false;
}

// Adds the real time since the last reading, scaled by the keys, to the replay time. 20 ms with
// the 8x key held adds 160 ms, which is 29.12 clock units; with the backward key as well it takes
// 160 ms away.
double replayoraallas() {
  replayclock& c = Replayclock;
  std::uint32_t most = Platform->ms();
  long long d = (std::uint32_t)(most - c.lastreal); // wraps with the counter
  c.backward = false;
  const settingsrec& s = Settings;
  bool pause = held(s.replay_pause_key);
  // The first held key in this chain decides: pause beats every speed, and speeds do not multiply
  // each other. Direction is applied separately below, so backward combines with any speed but not
  // with pause.
  if (pause)
    d = 0;
  else if (held(s.replay_fast8_key))
    d *= 8;
  else if (held(s.replay_slow4_key))
    d /= 4;
  else if (held(s.replay_fast2_key))
    d *= 2;
  else if (held(s.replay_slow2_key))
    d /= 2;
  else if (held(s.replay_fast4_key))
    d *= 4;
  if (!pause && held(s.replay_backward_key)) {
    d = -d;
    c.backward = true;
  }
  c.virtualms += (double)d;
  c.lastreal = most;
  // Holding backward at the beginning stays at zero and builds up no debt that forward play would
  // have to work off first.
  if (c.virtualms < 0)
    c.virtualms = 0;
  return c.virtualms * 0.182;
}

void replayfordulasanim(turnanim& a, double t, int irany) {
  if (irany != a.direction) {
    double f = t - a.start;
    if (f >= 0) {
      a.changetime = t;
      // A turn cut short is reversed from where it stood. Turning to direction 0 for 0.2 has
      // brought value to 0.4; the new start is t - 0.3, so the falling branch gives 1 - 0.3 / 0.5
      // = 0.4 as well. After 0.5 or more the old turn is complete and the new one starts at t.
      a.start = f >= 0.5 ? t : t + f - 0.5;
    } else if (!Replayclock.backward) {
      a.changetime = t;
      a.start = t;
    }
    a.direction = irany;
  }
  double h = (t - a.changetime) / 0.35;
  a.progress = h > 1 || h < 0 ? 1 : h;
  double x = t - a.start;
  // A clock run back to before the turn's start shows the turn as finished: value is 1 for
  // direction 0, else 0.
  if (x < 0)
    x = 0.5;
  if (irany == 0)
    a.value = x <= 0.5 ? x / 0.5 : 1;
  else
    a.value = x <= 0.5 ? 1 - x / 0.5 : 0;
}

// The pose is recalled before the events are handled, because touching an object works on the bike
// as it stands at t. The result is what recall returned.
int replaylepes(motor& m, const ridekeys& g, menetallapot& s, recorder& r, double t, viewflags& nj,
                int& masiklatszik) {
  if (viewkeys(g, s, nj, masiklatszik))
    Redrawcount = REDRAWFRAMES;

  motorout ki;
  int eredmeny = r.recall(m, t, ki);
  s.motorhang = ki.motorhang;
  s.throttlestate = ki.gaz ? 1 : 0;
  s.utes = ki.utes;
  fejkozeppont(m);

  world& w = World;
  const int n = w.level ? objectcount(*w.level) : 0;
  int tipus = 0, targy = -1;
  double hangero = 0;
  while (r.nextevent(t, tipus, hangero, targy)) {
    if (targy >= 0) {
      // The level was checked against the recording; a slot it lacks is never touched.
      if (targy < n) {
        int eteldb = 0;
        spritefeldolgoz(w, targy, eteldb, m);
      }
      continue;
    }
    // The mixer stops on what no ride plays; such a cue stays silent.
    if (tipus >= 1 && tipus < SOUNDEVENTS && hangero > 0 && hangero < 1)
      soundevent(tipus, hangero);
    // Stands apart from the volume test above, so a volt cue starts its animation even when its
    // sound is not played.
    if (tipus == EVENT_VOLTCW) {
      s.lastvolt = t;
      s.voltirany = 1;
    } else if (tipus == EVENT_VOLTCCW) {
      s.lastvolt = t;
      s.voltirany = 0;
    }
  }
  // The eating cue comes from the recording; what the touch queued is not wanted.
  esemenytorles(w.events);

  replayfordulasanim(s.fordulas, t, m.turned);
  // With gravity 0 the camera faces the opposite way to the bike: turned 1 gives 0.
  m.camerafacing = m.gravity == 0 ? 1 - m.turned : m.turned;
  replayfordulasanim(s.camera, t, m.camerafacing);
  // Falls from 1 at the volt to 0 once VOLTREPEAT has passed. A clock run back before the volt
  // would give more than 1, hence the upper clamp.
  double h = 1 - (t - s.lastvolt) / VOLTREPEAT;
  s.voltfade = h < 0 ? 0 : h > 1 ? 1 : h;
  return eredmeny;
}

bool replay_fits_level(const topol& t) {
  if (!Preca)
    return false;
  int n = objectcount(t);
  return fits(*Preca, n) && (!ketmotoros || (Precb && fits(*Precb, n)));
}

int visszajatszo(const char* szintnev, int ismetles) {
  make_recorders();
  const rideoptions& o = Rideoptions;
  const int egy = ketmotoros ? 0 : 1;
  const int zaszlos = Preca->flagtag() && !egy ? 1 : 0;
  if (!Ptop) {
    belsohiba("lejatszo-ban !Ptop!");
    return -1;
  }
  // Must not be 0: the repeating callers take 0 as a finished pass and would start the next one
  // without end.
  if (Preca->betoltve < 1 || (!egy && Precb->betoltve < 1))
    return -1; // nothing recorded, nothing to show
  char legjobb[IDO2STRINGSIZE + 1] = {};
  if (szintnev) {
    const char* s = topten_first_time_text(szintnev, egy);
    if (s)
      std::snprintf(legjobb, sizeof legjobb, "%s", s);
  }

  world& w = gameworld();
  // The ride's results stay what the ride left for the menus.
  const int elsohalott0 = w.elsohalott, abeert0 = w.abeert;
  const int food0[2] = {w.bikes[0].foodeaten, w.bikes[1].foodeaten};
  const flagstate flag0 = w.flag;

  Smallview = o.smallview ? 1 : 0;
  setzoom();
  ridedata d;
  ridestart(w, d, egy, zaszlos);
  if (!w.level)
    return -1;
  Redrawcount = REDRAWFRAMES;
  // The first pass shows both players' views; a repeated one takes up the flags the previous pass
  // left.
  for (int p = 0; p < 2; ++p)
    d.states[p].latszik = ismetles ? Replaylatszik[p] : 1;

  Psoundoption = &Rideoptions.sound;
  if (o.sound)
    soundstart(o.compatible != 0);
  soundmute(false);
  motoron(0);
  if (!egy)
    motoron(1);
  // After the sound start: loading the samples is no replay time.
  replayoranullaz();

  viewinput be;
  // Starts from the present key state, so a key already down when the replay begins does not count
  // as a new press.
  int elozo[3] = {gomb(o.bigger), gomb(o.smaller), gomb(o.kepernyokep)};
  bool kiment[2] = {false, false}; // motor stopped after its recording ended
  bool escape = false;
  long kepkocka = 0;
  for (;;) {
    uzenetek(0);
    double t = replayoraallas() * TIMEUNIT;
    ridekeys g[2] = {viewkeys(o.gombok[0]), viewkeys(o.gombok[1])};
    int ra = replaylepes(w.bikes[0], g[0], d.states[0], *Preca, t, Replayviewflags[0], d.states[1].latszik);
    int rb = 0;
    if (!egy)
      rb = replaylepes(w.bikes[1], g[1], d.states[1], *Precb, t, Replayviewflags[1], d.states[0].latszik);
    // With two bikes the pass lasts until both recordings are over; the one that ends first only
    // has its motor switched off, once, below.
    if (egy ? !ra : !ra && !rb)
      break;
    const menetallapot& a = d.states[0];
    const menetallapot& b = d.states[1];
    if (egy) {
      motorinput(0, a.motorhang, a.throttlestate != 0);
      friction(a.utes);
    } else {
      for (int p = 0; p < 2; ++p)
        if (!(p ? rb : ra) && !kiment[p]) {
          motoroff(p);
          kiment[p] = true;
        }
      // The time since the last frame goes to whichever bike holds the flag. When the replay runs
      // backward the difference is negative and takes that time off again.
      flagstate& z = w.flag;
      (z.holder ? z.atime : z.btime) += t - z.last;
      z.last = t;
      motorinput(0, a.motorhang, a.throttlestate != 0);
      motorinput(1, b.motorhang, b.throttlestate != 0);
      friction(a.utes + b.utes);
    }

    rideview(be, d, t, legjobb, Replayviewflags);
    drawview(be);
    if (kepkocka == 0 && Plgr && Plgr->pal)
      Plgr->pal->set();
    if (Replayframehook)
      Replayframehook(t);

    const int most[3] = {gomb(o.bigger), gomb(o.smaller), gomb(o.kepernyokep)};
    if (most[0] && !elozo[0])
      viewlarger();
    if (most[1] && !elozo[1])
      viewsmaller();
    if (most[2] && !elozo[2])
      askscreenshot();
    std::memcpy(elozo, most, sizeof elozo);

    if (mk_getstate(SC_ESC)) {
      escape = true;
      break;
    }
    ++kepkocka;
  }

  // Written only when Escape ended the loop itself, not when it came during the end wait. The
  // length is real time, not replay time: 10000 ms gives 1820 clock units.
  if (escape)
    write_frame_rate(kepkocka, (double)(std::uint32_t)(Platform->ms() - Replayclock.start) * 0.182);
  // Both motors are set idle and switched off before the wait, so that only the dying sounds are
  // heard in it.
  motorinput(0, 1.0, false);
  motorinput(1, 1.0, false);
  motoroff(0);
  motoroff(1);
  friction(0);
  if (endwait_escape())
    escape = true;
  soundmute(true);
  soundsilence();
  // Undone on every pass that reaches its end, whether by Escape or not; the callers report an
  // error if the level is still marked as flipped.
  if (w.level)
    w.level->unflip_objects();
  Replaylatszik[0] = d.states[0].latszik;
  Replaylatszik[1] = d.states[1].latszik;

  // Put back last, after all steps that may have changed them.
  w.elsohalott = elsohalott0;
  w.abeert = abeert0;
  w.bikes[0].foodeaten = food0[0];
  w.bikes[1].foodeaten = food0[1];
  w.flag = flag0;
  return escape ? -1 : 0;
}

// Both recorders must already exist, since they are rewound before visszajatszo gets to
// make_recorders. Both are rewound even for a single ride.
void replayjelenlegi(const char* szintnev) {
  for (int ismetles = 0;; ismetles = 1) {
    Preca->rewind();
    Precb->rewind();
    int r = visszajatszo(szintnev, ismetles);
    if (Ptop && Ptop->kerekekfejjellefele)
      belsohiba("replayjelenlegi-ben Ptop->kerekekfejjellefel!");
    if (r != 0)
      break;
  }
  if (Ptop && Ptop->kerekekfejjellefele)
    belsohiba("replayjelenlegi-ben Ptop->kerekekfejjellefel!");
}

void replayprec() {
  make_recorders();
  char nev[RECNAMEFIELD];
  std::snprintf(nev, sizeof nev, "%s", Preca->levelname());
  // An empty level name or a failed load ends the replay here, before any pass starts.
  if (!nev[0] || !floadlevel_p(nev) || !Ptop)
    return;
  // The level is the one just ridden; a check costs nothing and keeps the slots honest.
  if (!replay_fits_level(*Ptop))
    return;
  for (int ismetles = 0;; ismetles = 1) {
    Preca->rewind();
    Precb->rewind();
    if (visszajatszo(nev, ismetles) != 0)
      break;
  }
  if (Ptop && Ptop->kerekekfejjellefele)
    belsohiba("replayprec-ben Ptop->kerekekfejjellefel!");
}
