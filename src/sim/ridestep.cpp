// The ride steps: a player's sub-step and frame, the turn animation, Flag Tag, set-up and results.
#include "sim/ridestep.h"

#include <cmath>

#include "base/error.h"
#include "level/topol.h"
#include "sim/contact.h"
#include "sim/esemeny.h"

// Advances a ride for one or two bikes and tells when it is over. ridestart prepares the world,
// repeated ridesubstep calls do motion, touches and deaths, rideframe handles keys, flag and
// animation, and rideend or rideabort turns the level's objects back and gives the result. Within
// a sub-step each living bike goes through menetlepes, which moves it, tests for contact and then
// works off the events queued in the world. ridedata keeps what outlasts a step: death marks,
// finish times and both players' states.
int hundredths(double t) { return static_cast<int>(t * HUNDREDTHSPERUNIT); }

void ridestate_start(menetallapot& s) { s = menetallapot(); }

void fordulasanim(turnanim& a, double t, int irany, rideobserver* f) {
  if (irany != a.direction) {
    a.changetime = t;
    double el = t - a.start;
    // A reversal in mid-swing goes back from where the swing stood.
    if (el >= 0.5)
      a.start = t;
    else
      a.start = t + el - 0.5;
    a.direction = irany;
    if (f)
      f->esemenyjott(t, EVENT_TURN, 0.99, -1);
  }
  double h = (t - a.changetime) / 0.35;
  a.progress = h < 1 ? h : 1;
  double x = t - a.start;
  if (irany == 0)
    a.value = x <= 0.5 ? x / 0.5 : 1;
  else
    a.value = x <= 0.5 ? 1 - x / 0.5 : 0;
}

static void ujraindit(world& w, int p, menetallapot& s) {
  motor& m = w.bikes[p];
  motor_alapallas(m);
  // motor_alapallas writes the default coordinates, so every point needs startoffset added to land
  // at this level's start.
  m.body.r = m.body.r + w.startoffset;
  m.front.r = m.front.r + w.startoffset;
  m.rear.r = m.rear.r + w.startoffset;
  m.rider = m.rider + w.startoffset;
  // The head follows the rider point, so it is at the start too.
  fejkozeppont(m);
  int latszik = s.latszik;
  ridestate_start(s);
  s.latszik = latszik;
  // The dead bike's flag goes to the other player.
  if (p == 0 && w.flag.holder == 1)
    w.flag.holder = 0;
  else if (p == 1 && w.flag.holder == 0)
    w.flag.holder = 1;
}

void menetlepes(world& w, int p, const ridekeys& g, menetallapot& s, rideobserver* f, int& cel,
                int& halott, double t, double dt) {
  motor& m = w.bikes[p];
  int va = 0, vb = 0;
  // A held key fires again only after more than VOLTREPEAT: with lastvolt at 2.0, the next volt
  // needs t above 2.4.
  if (s.lastvolt + VOLTREPEAT < t) {
    if (g.rotatecw) {
      s.lastvolt = t;
      va = 1;
      s.voltirany = 1;
      esemeny(w.events, EVENT_VOLTCW, 0.99, -1);
    }
    if (g.rotateccw) {
      s.lastvolt = t;
      vb = 1;
      s.voltirany = 0;
      esemeny(w.events, EVENT_VOLTCCW, 0.99, -1);
    }
  }
  double impact = motorlepes(w, m, t, dt, g.gaz ? 1 : 0, g.brake ? 1 : 0, va, vb);

  // utkozesek returns 0 for a head on the ground before it queues any touches, so a bike that
  // crashes this way eats nothing and finishes nothing in this step.
  if (utkozesek(w, m) == 0) {
    s.motorhang = -1;
    s.utes = 0;
    s.throttlestate = 0;
    if (f)
      f->kocka(m, t, s);
    if (!w.twoplayers || !w.flagtag) {
      halott = 1;
      return;
    }
    ujraindit(w, p, s);
  }

  s.utes = impact;
  double drive = m.turned ? m.front.angularvel : m.rear.angularvel; // the driving wheel's
  // The sound value runs from 1 for a standing wheel toward 2: at an angular velocity of 40, o is
  // 1 and motorhang about 1.63.
  double o = 0.025 * std::fabs(drive);
  if (o > 30)
    o = 30;
  s.motorhang = 2 - std::exp(-o);
  s.throttlestate = g.gaz;
  if (f)
    f->kocka(m, t, s);

  eventrec e;
  // Eating food queues EVENT_EAT while this loop runs, so it has to read until the queue is empty;
  // the cue then reaches the observer in the same step.
  while (kovetkezoesemeny(w.events, e)) {
    if (e.targy >= 0) {
      int r = spritefeldolgoz(w, e.targy, m.foodeaten, m);
      if (r == 0)
        halott = 1;
      else if (r == 1)
        cel = hundredths(t);
    }
    if (f)
      f->esemenyjott(t, e.tipus, e.hangero, e.targy);
  }
}

static bool lenyomva(std::uint8_t most, int& volt) {
  bool el = most && !volt;
  volt = most ? 1 : 0;
  return el;
}

// Returns 1 when the view key was pressed. other_shown is the other player's own field, so the
// order of players counts: if both press in one frame with both views shown, the first hides its
// own, and the second finds it hidden and shows both again.
int viewkeys(const ridekeys& g, menetallapot& s, viewflags& nj, int& other_shown) {
  if (lenyomva(g.navigator, s.navigatorheld))
    nj.navigator = !nj.navigator;
  if (lenyomva(g.ora, s.clockheld))
    nj.ora = !nj.ora;
  if (!lenyomva(g.view, s.viewheld))
    return 0;
  // At least one view of a two-player ride stays shown.
  if (!other_shown) {
    other_shown = 1;
    s.latszik = 1;
  } else {
    s.latszik = !s.latszik;
  }
  return 1;
}

int kepkockalepes(motor& m, const ridekeys& g, menetallapot& s, rideobserver* f, viewflags& nj,
                  double t, int& masiklatszik, int halott) {
  int ujrarajz = viewkeys(g, s, nj, masiklatszik);
  // Read for a dead bike as well, so that turnheld keeps following the key.
  bool fordul = lenyomva(g.turn, s.turnheld);
  if (!halott && fordul) {
    m.turned = 1 - m.turned;
    fejkozeppont(m);
  }
  fordulasanim(s.fordulas, t, m.turned, f);
  // With gravity upward the camera faces against turned, so a change of gravity can start a camera
  // swing without a turn.
  m.camerafacing = m.gravity == 0 ? 1 - m.turned : m.turned;
  fordulasanim(s.camera, t, m.camerafacing, nullptr);
  // At 0.1 after a volt, voltfade is 1 - 0.1 / 0.4 = 0.75; from 0.4 on it is 0.
  double h = 1 - (t - s.lastvolt) / VOLTREPEAT;
  s.voltfade = h > 0 ? h : 0;
  return ujrarajz;
}

void flagupdate(world& w, double t) {
  const motor& ma = w.bikes[0];
  const motor& mb = w.bikes[1];
  flagstate& z = w.flag;
  const vekt2 a[2] = {ma.front.r, ma.rear.r};
  const vekt2 b[2] = {mb.front.r, mb.rear.r};
  auto valamelyik = [&](double hatar) {
    for (vekt2 p : a)
      for (vekt2 q : b)
        if ((p - q) * (p - q) < hatar)
          return true;
    return false;
  };
  if (z.latch) {
    if (!valamelyik(1.44))
      z.latch = 0;
  } else if (valamelyik(0.64)) {
    z.holder = 1 - z.holder;
    z.latch = 1;
  }
  // The whole time since the last update goes to whoever holds the flag after the test above;
  // holder 1 stands for bike 0.
  if (z.holder)
    z.atime += t - z.last;
  else
    z.btime += t - z.last;
  z.last = t;
}

void ridestart(world& w, ridedata& d, int egyjatekos, int zaszlos) {
  d = ridedata();
  w.elsohalott = 1;
  w.abeert = 0;
  w.twoplayers = egyjatekos ? 0 : 1;
  w.flagtag = w.twoplayers && zaszlos ? 1 : 0;
  fizikaallandok(w);
  if (!w.level) {
    belsohiba("lejatszo-ban !Ptop!");
    return;
  }
  // objectsetup works on the bikes' points, so the default shape from fizikaallandok has to be in
  // place first.
  objectsetup(w);
  esemenytorles(w.events);
  ridestate_start(d.states[0]);
  ridestate_start(d.states[1]);
  clearvoltbrake(w.bikes[0]);
  clearvoltbrake(w.bikes[1]);
  w.flag = flagstate();
  w.flag.holder = w.nextholder;
  if (w.flagtag)
    w.nextholder = 1 - w.nextholder;
  w.bikes[0].foodeaten = 0;
  w.bikes[1].foodeaten = 0;
}

void ridestart(ridedata& d, int egyjatekos, int zaszlos) {
  setzoom();
  ridestart(gameworld(), d, egyjatekos, zaszlos);
}

int ridesubstep(world& w, ridedata& d, const ridekeys g[2], rideobserver* f[2], double t, double dt,
                   int& halalelso) {
  halalelso = 0;
  if (!d.halott[0])
    menetlepes(w, 0, g[0], d.states[0], f ? f[0] : nullptr, d.finish[0], d.halott[0], t, dt);
  if (w.twoplayers && !d.halott[1])
    menetlepes(w, 1, g[1], d.states[1], f ? f[1] : nullptr, d.finish[1], d.halott[1], t, dt);
  if (d.halott[0] != d.halott[1]) {
    w.elsohalott = d.halott[0] ? 1 : 2;
    // firstdeath is filled once per ride, so halalelso is nonzero in one sub-step at most.
    if (w.twoplayers && d.firstdeath == 0) {
      d.firstdeath = w.elsohalott;
      halalelso = w.elsohalott;
    }
  }
  if (!w.twoplayers)
    return d.finish[0] >= 0 || d.halott[0];
  return d.finish[0] >= 0 || d.finish[1] >= 0 || (d.halott[0] && d.halott[1]);
}

int rideframe(world& w, ridedata& d, const ridekeys g[2], rideobserver* f[2], viewflags nj[2],
                  double t) {
  if (w.twoplayers && w.flagtag)
    flagupdate(w, t);
  int r = kepkockalepes(w.bikes[0], g[0], d.states[0], f ? f[0] : nullptr, nj[0], t,
                        d.states[1].latszik, d.halott[0]);
  if (w.twoplayers)
    r |= kepkockalepes(w.bikes[1], g[1], d.states[1], f ? f[1] : nullptr, nj[1], t,
                       d.states[0].latszik, d.halott[1]);
  return r;
}

int rideend(world& w, ridedata& d) {
  int ido = d.finish[1] >= 0 ? d.finish[1] : (d.finish[0] >= 0 ? d.finish[0] : 0);
  // elsohalott is kept past the end only when both bikes of a two-player ride died.
  if (!(w.twoplayers && d.halott[0] && d.halott[1]))
    w.elsohalott = 0;
  w.abeert = d.finish[0] >= 0 ? 1 : 0;
  if (w.level)
    w.level->unflip_objects();
  return d.finish[0] >= 0 || d.finish[1] >= 0 ? ido : -1;
}

int rideabort(world& w, ridedata& d) {
  w.elsohalott = 0;
  if (w.level)
    w.level->unflip_objects();
  return -1;
}

int rideabort(ridedata& d) { return rideabort(gameworld(), d); }
