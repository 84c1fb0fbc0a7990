// The ride steps: a player's sub-step and frame, the turn animation, Flag Tag, set-up and results.
#include "sim/menet.h"

#include <cmath>

#include "base/error.h"
#include "level/topol.h"
#include "sim/erintes.h"
#include "sim/esemeny.h"

zaszloallapot Zaszlo;
int Zaszlokovetkezo = 1;
int Ketjatekos = 0;
int Zaszlosmenet = 0;
int elsohalott = 0;
int abeert = 0;

int szazadido(double t) { return static_cast<int>(t * SZAZADSZORZO); }

void menetallapot_kezd(menetallapot& s) { s = menetallapot(); }

void fordulasanim(fordulasanimacio& a, double t, int irany, menetfigyelo* f) {
  if (irany != a.irany) {
    a.valtozas = t;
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

static void ujraindit(motor& m, menetallapot& s) {
  motor_alapallas(m);
  m.test.r = m.test.r + Startoffset;
  m.elso.r = m.elso.r + Startoffset;
  m.hatso.r = m.hatso.r + Startoffset;
  m.lovasr = m.lovasr + Startoffset;
  // The head follows the rider point, so it is at the start too.
  fejkozeppont(m);
  int latszik = s.latszik;
  menetallapot_kezd(s);
  s.latszik = latszik;
  if (&m == &Motora && Zaszlo.birtokos == 1)
    Zaszlo.birtokos = 0;
  else if (&m == &Motorb && Zaszlo.birtokos == 0)
    Zaszlo.birtokos = 1;
}

void menetlepes(motor& m, const menetgombok& g, menetallapot& s, menetfigyelo* f, int& cel,
                int& halott, double t, double dt) {
  int va = 0, vb = 0;
  if (s.utolsovolt + VOLTISMETLES < t) {
    if (g.jobbra) {
      s.utolsovolt = t;
      va = 1;
      s.voltirany = 1;
      esemeny(ESEMENY_VOLTJOBB, 0.99, -1);
    }
    if (g.balra) {
      s.utolsovolt = t;
      vb = 1;
      s.voltirany = 0;
      esemeny(ESEMENY_VOLTBAL, 0.99, -1);
    }
  }
  motorlepes(m, t, dt, g.gaz ? 1 : 0, g.fek ? 1 : 0, va, vb);

  if (utkozesek(m) == 0) {
    s.motorhang = -1;
    s.utes = 0;
    s.gazallapot = 0;
    if (f)
      f->kocka(m, t, s);
    if (!Ketjatekos || !Zaszlosmenet) {
      halott = 1;
      return;
    }
    ujraindit(m, s);
  }

  s.utes = rugoutes;
  double w = m.fordulva ? m.elso.szogseb : m.hatso.szogseb;
  double o = 0.025 * std::fabs(w);
  if (o > 30)
    o = 30;
  s.motorhang = 2 - std::exp(-o);
  s.gazallapot = g.gaz;
  if (f)
    f->kocka(m, t, s);

  esemenyrek e;
  while (kovetkezoesemeny(e)) {
    if (e.targy >= 0) {
      int r = spritefeldolgoz(e.targy, m.eteldb, m);
      if (r == 0)
        halott = 1;
      else if (r == 1)
        cel = szazadido(t);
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
  fordulasanim(s.kamera, t, m.kameranezet, nullptr);
  double h = 1 - (t - s.utolsovolt) / VOLTISMETLES;
  s.voltelhalvanyul = h > 0 ? h : 0;
  return ujrarajz;
}

void zaszlofrissites(double t) {
  const vekt2 a[2] = {Motora.elso.r, Motora.hatso.r};
  const vekt2 b[2] = {Motorb.elso.r, Motorb.hatso.r};
  auto valamelyik = [&](double hatar) {
    for (vekt2 p : a)
      for (vekt2 q : b)
        if ((p - q) * (p - q) < hatar)
          return true;
    return false;
  };
  if (Zaszlo.erintes) {
    if (!valamelyik(1.44))
      Zaszlo.erintes = 0;
  } else if (valamelyik(0.64)) {
    Zaszlo.birtokos = 1 - Zaszlo.birtokos;
    Zaszlo.erintes = 1;
  }
  if (Zaszlo.birtokos)
    Zaszlo.aido += t - Zaszlo.utolso;
  else
    Zaszlo.bido += t - Zaszlo.utolso;
  Zaszlo.utolso = t;
}

void menetkezdes(menetadat& d, int egyjatekos, int zaszlos) {
  d = menetadat();
  elsohalott = 1;
  abeert = 0;
  Ketjatekos = egyjatekos ? 0 : 1;
  Zaszlosmenet = Ketjatekos && zaszlos ? 1 : 0;
  fizikaallandok();
  if (!Ptop) {
    belsohiba("lejatszo-ban !Ptop!");
    return;
  }
  targyelokeszites(Motora, Motorb);
  esemenytorles();
  menetallapot_kezd(d.allapot[0]);
  menetallapot_kezd(d.allapot[1]);
  motor_voltfektorles(Motora);
  motor_voltfektorles(Motorb);
  Zaszlo = zaszloallapot();
  Zaszlo.birtokos = Zaszlokovetkezo;
  if (Zaszlosmenet)
    Zaszlokovetkezo = 1 - Zaszlokovetkezo;
  Motora.eteldb = 0;
  Motorb.eteldb = 0;
}

int menetreszlepes(menetadat& d, const menetgombok g[2], menetfigyelo* f[2], double t, double dt,
                   int& halalelso) {
  halalelso = 0;
  if (!d.halott[0])
    menetlepes(Motora, g[0], d.allapot[0], f ? f[0] : nullptr, d.cel[0], d.halott[0], t, dt);
  if (Ketjatekos && !d.halott[1])
    menetlepes(Motorb, g[1], d.allapot[1], f ? f[1] : nullptr, d.cel[1], d.halott[1], t, dt);
  if (d.halott[0] != d.halott[1]) {
    elsohalott = d.halott[0] ? 1 : 2;
    if (Ketjatekos && d.elsohalal == 0) {
      d.elsohalal = elsohalott;
      halalelso = elsohalott;
    }
  }
  if (!Ketjatekos)
    return d.cel[0] >= 0 || d.halott[0];
  return d.cel[0] >= 0 || d.cel[1] >= 0 || (d.halott[0] && d.halott[1]);
}

int menetkepkocka(menetadat& d, const menetgombok g[2], menetfigyelo* f[2], nezetjelzok nj[2],
                  double t) {
  if (Ketjatekos && Zaszlosmenet)
    zaszlofrissites(t);
  int r = kepkockalepes(Motora, g[0], d.allapot[0], f ? f[0] : nullptr, nj[0], t,
                        d.allapot[1].latszik, d.halott[0]);
  if (Ketjatekos)
    r |= kepkockalepes(Motorb, g[1], d.allapot[1], f ? f[1] : nullptr, nj[1], t,
                       d.allapot[0].latszik, d.halott[1]);
  return r;
}

int menetvege(menetadat& d) {
  int ido = d.cel[1] >= 0 ? d.cel[1] : (d.cel[0] >= 0 ? d.cel[0] : 0);
  if (!(Ketjatekos && d.halott[0] && d.halott[1]))
    elsohalott = 0;
  abeert = d.cel[0] >= 0 ? 1 : 0;
  if (Ptop)
    Ptop->unflip_objects();
  return d.cel[0] >= 0 || d.cel[1] >= 0 ? ido : -1;
}

int menetmegszakitas(menetadat& d) {
  elsohalott = 0;
  if (Ptop)
    Ptop->unflip_objects();
  return -1;
}
