// The ride steps: a player's sub-step and frame, the turn animation, Flag Tag, set-up and results.
#include "sim/menet.h"

#include <cmath>

#include "base/error.h"
#include "level/topol.h"
#include "sim/erintes.h"
#include "sim/esemeny.h"

// Carries a ride from set-up to result. menetkezdes resets the world and the menetadat,
// menetreszlepes moves the bikes by one small time step per call, and menetvege or
// menetmegszakitas closes the ride and turns the level's objects back. menetkepkocka does the work
// of a drawn frame: the flag, the view keys, turning and the swing animations. Both players share
// the world's one event queue, which menetlepes feeds and drains. A cel of 0 or more means
// finished, in the truncated unit of szazadido.
int szazadido(double t) { return static_cast<int>(t * SZAZADSZORZO); }

void menetallapot_kezd(menetallapot& s) { s = menetallapot(); }

// Direction 0 swings ertek up to 1 within 0.5, any other direction swings it down to 0. Both
// outputs are computed afresh from t, so they move on only when this is called.
void fordulasanim(fordulasanimacio& a, double t, int irany, menetfigyelo* f) {
  if (irany != a.irany) {
    a.valtozas = t;
    // If a swing toward 1 began 0.2 ago, ertek stands at 0.4. kezdet becomes t - 0.3, and the way
    // back begins at 1 - 0.3 / 0.5 = 0.4, so nothing jumps.
    double el = t - a.kezdet;
    // A reversal in mid-swing goes back from where the swing stood.
    if (el >= 0.5)
      a.kezdet = t;
    else
      a.kezdet = t + el - 0.5;
    a.irany = irany;
    if (f)
      f->esemenyjott(t, ESEMENY_FORDULAS, 0.99, -1);
  }
  double h = (t - a.valtozas) / 0.35;
  a.haladas = h < 1 ? h : 1;
  double x = t - a.kezdet;
  if (irany == 0)
    a.ertek = x <= 0.5 ? x / 0.5 : 1;
  else
    a.ertek = x <= 0.5 ? 1 - x / 0.5 : 0;
}

static void ujraindit(world& w, int p, menetallapot& s) {
  motor& m = w.bikes[p];
  motor_alapallas(m);
  m.test.r = m.test.r + w.startoffset;
  m.elso.r = m.elso.r + w.startoffset;
  m.hatso.r = m.hatso.r + w.startoffset;
  m.lovasr = m.lovasr + w.startoffset;
  // The head follows the rider point, so it is at the start too.
  fejkozeppont(m);
  // The reset below would also wipe whether this player's view is shown, so that choice is carried
  // over.
  int latszik = s.latszik;
  menetallapot_kezd(s);
  s.latszik = latszik;
  // The dead bike's flag goes to the other player.
  if (p == 0 && w.flag.birtokos == 1)
    w.flag.birtokos = 0;
  else if (p == 1 && w.flag.birtokos == 0)
    w.flag.birtokos = 1;
}

void menetlepes(world& w, int p, const menetgombok& g, menetallapot& s, menetfigyelo* f, int& cel,
                int& halott, double t, double dt) {
  motor& m = w.bikes[p];
  int va = 0, vb = 0;
  // One test guards both keys, so two volts pressed together both start in this sub-step, and
  // voltirany then ends as 0.
  if (s.utolsovolt + VOLTISMETLES < t) {
    if (g.jobbra) {
      s.utolsovolt = t;
      va = 1;
      s.voltirany = 1;
      esemeny(w.events, ESEMENY_VOLTJOBB, 0.99, -1);
    }
    if (g.balra) {
      s.utolsovolt = t;
      vb = 1;
      s.voltirany = 0;
      esemeny(w.events, ESEMENY_VOLTBAL, 0.99, -1);
    }
  }
  double impact = motorlepes(w, m, t, dt, g.gaz ? 1 : 0, g.fek ? 1 : 0, va, vb);

  if (utkozesek(w, m) == 0) {
    s.motorhang = -1;
    s.utes = 0;
    s.gazallapot = 0;
    if (f)
      f->kocka(m, t, s);
    // Two-player Flag Tag puts the bike back at the start and the step goes on. Any other ride
    // marks it dead, after the observer has had the last state with motorhang at -1.
    if (!w.twoplayers || !w.flagtag) {
      halott = 1;
      return;
    }
    ujraindit(w, p, s);
  }

  s.utes = impact;
  double drive = m.fordulva ? m.elso.szogseb : m.hatso.szogseb; // the driving wheel's
  double o = 0.025 * std::fabs(drive);
  if (o > 30)
    o = 30;
  s.motorhang = 2 - std::exp(-o);
  s.gazallapot = g.gaz;
  if (f)
    f->kocka(m, t, s);

  esemenyrek e;
  while (kovetkezoesemeny(w.events, e)) {
    if (e.targy >= 0) {
      int r = spritefeldolgoz(w, e.targy, m.eteldb, m);
      if (r == 0)
        halott = 1;
      else if (r == 1)
        cel = szazadido(t);
    }
    if (f)
      f->esemenyjott(t, e.tipus, e.hangero, e.targy);
  }
}

// True only when the key was up at the last call and is down now. volt holds that last state, so
// this must run even when the press will be ignored.
static bool lenyomva(std::uint8_t most, int& volt) {
  bool el = most && !volt;
  volt = most ? 1 : 0;
  return el;
}

int kepkockalepes(motor& m, const menetgombok& g, menetallapot& s, menetfigyelo* f, nezetjelzok& nj,
                  double t, int& masiklatszik, int halott) {
  int ujrarajz = 0;
  if (lenyomva(g.navigator, s.navigatorvolt))
    nj.navigator = !nj.navigator;
  if (lenyomva(g.ora, s.oravolt))
    nj.ora = !nj.ora;
  if (lenyomva(g.nezet, s.nezetvolt)) {
    // At least one view of a two-player ride stays shown.
    if (!masiklatszik) {
      masiklatszik = 1;
      s.latszik = 1;
    } else {
      s.latszik = !s.latszik;
    }
    ujrarajz = 1;
  }
  bool fordul = lenyomva(g.fordul, s.fordulvolt);
  if (!halott && fordul) {
    m.fordulva = 1 - m.fordulva;
    fejkozeppont(m);
  }
  fordulasanim(s.fordulas, t, m.fordulva, f);
  m.kameranezet = m.gravitacio == 0 ? 1 - m.fordulva : m.fordulva;
  // The camera swing gets no observer, so a turn of the bike is reported once.
  fordulasanim(s.kamera, t, m.kameranezet, nullptr);
  double h = 1 - (t - s.utolsovolt) / VOLTISMETLES;
  s.voltelhalvanyul = h > 0 ? h : 0;
  return ujrarajz;
}

void zaszlofrissites(world& w, double t) {
  const motor& ma = w.bikes[0];
  const motor& mb = w.bikes[1];
  zaszloallapot& z = w.flag;
  const vekt2 a[2] = {ma.elso.r, ma.hatso.r};
  const vekt2 b[2] = {mb.elso.r, mb.hatso.r};
  auto valamelyik = [&](double hatar) {
    for (vekt2 p : a)
      for (vekt2 q : b)
        if ((p - q) * (p - q) < hatar)
          return true;
    return false;
  };
  // The limits are squared distances between wheel centres. A pair closer than 0.8 passes the
  // flag, and it cannot pass again until every pair is at least 1.2 apart.
  if (z.erintes) {
    if (!valamelyik(1.44))
      z.erintes = 0;
  } else if (valamelyik(0.64)) {
    z.birtokos = 1 - z.birtokos;
    z.erintes = 1;
  }
  if (z.birtokos)
    z.aido += t - z.utolso;
  else
    z.bido += t - z.utolso;
  z.utolso = t;
}

void menetkezdes(world& w, menetadat& d, int egyjatekos, int zaszlos) {
  d = menetadat();
  w.elsohalott = 1;
  w.abeert = 0;
  w.twoplayers = egyjatekos ? 0 : 1;
  w.flagtag = w.twoplayers && zaszlos ? 1 : 0;
  fizikaallandok(w);
  if (!w.level) {
    belsohiba("lejatszo-ban !Ptop!");
    return;
  }
  targyelokeszites(w);
  esemenytorles(w.events);
  menetallapot_kezd(d.allapot[0]);
  menetallapot_kezd(d.allapot[1]);
  motor_voltfektorles(w.bikes[0]);
  motor_voltfektorles(w.bikes[1]);
  w.flag = zaszloallapot();
  w.flag.birtokos = w.nextholder;
  // nextholder flips only when a Flag Tag ride starts, so the first holder alternates between such
  // rides.
  if (w.flagtag)
    w.nextholder = 1 - w.nextholder;
  w.bikes[0].eteldb = 0;
  w.bikes[1].eteldb = 0;
}

void menetkezdes(menetadat& d, int egyjatekos, int zaszlos) {
  setzoom();
  menetkezdes(gameworld(), d, egyjatekos, zaszlos);
}

int menetreszlepes(world& w, menetadat& d, const menetgombok g[2], menetfigyelo* f[2], double t, double dt,
                   int& halalelso) {
  halalelso = 0;
  if (!d.halott[0])
    menetlepes(w, 0, g[0], d.allapot[0], f ? f[0] : nullptr, d.cel[0], d.halott[0], t, dt);
  if (w.twoplayers && !d.halott[1])
    menetlepes(w, 1, g[1], d.allapot[1], f ? f[1] : nullptr, d.cel[1], d.halott[1], t, dt);
  // If both die in the same sub-step the two marks are equal, so no first death is recorded and
  // elsohalott keeps its earlier value.
  if (d.halott[0] != d.halott[1]) {
    w.elsohalott = d.halott[0] ? 1 : 2;
    if (w.twoplayers && d.elsohalal == 0) {
      d.elsohalal = w.elsohalott;
      halalelso = w.elsohalott;
    }
  }
  if (!w.twoplayers)
    return d.cel[0] >= 0 || d.halott[0];
  return d.cel[0] >= 0 || d.cel[1] >= 0 || (d.halott[0] && d.halott[1]);
}

int menetkepkocka(world& w, menetadat& d, const menetgombok g[2], menetfigyelo* f[2], nezetjelzok nj[2],
                  double t) {
  if (w.twoplayers && w.flagtag)
    zaszlofrissites(w, t);
  int r = kepkockalepes(w.bikes[0], g[0], d.allapot[0], f ? f[0] : nullptr, nj[0], t,
                        d.allapot[1].latszik, d.halott[0]);
  if (w.twoplayers)
    r |= kepkockalepes(w.bikes[1], g[1], d.allapot[1], f ? f[1] : nullptr, nj[1], t,
                       d.allapot[0].latszik, d.halott[1]);
  return r;
}

int menetvege(world& w, menetadat& d) {
  // With two finish times the second player's is taken. The 0 is not returned, since the last line
  // gives -1 when nobody finished.
  int ido = d.cel[1] >= 0 ? d.cel[1] : (d.cel[0] >= 0 ? d.cel[0] : 0);
  if (!(w.twoplayers && d.halott[0] && d.halott[1]))
    w.elsohalott = 0;
  w.abeert = d.cel[0] >= 0 ? 1 : 0;
  if (w.level)
    w.level->unflip_objects();
  return d.cel[0] >= 0 || d.cel[1] >= 0 ? ido : -1;
}

int menetmegszakitas(world& w, menetadat& d) {
  w.elsohalott = 0;
  if (w.level)
    w.level->unflip_objects();
  return -1;
}

int menetmegszakitas(menetadat& d) { return menetmegszakitas(gameworld(), d); }
