// The bike model: default shape, constants, and the motion step with suspension, rider and volts.
#include "sim/motor.h"

#include <cstring>
#include <initializer_list>

#include "sim/world.h"

double zoom = 48.0;
double zoomrec = 1.0 / 48.0;
int Navigatorszorzo = 10;
int Kisnezet = 0;

static vekt2 oszt(vekt2 a, double d) { return {a.x / d, a.y / d}; }

static void testbeallit(merevtest& b, const char* nev, double sugar, double tomeg, double tehet,
                        vekt2 r) {
  std::memset(b.nev, 0, sizeof b.nev);
  std::strncpy(b.nev, nev, sizeof b.nev - 1);
  b.szog = 0.0;
  b.szogseb = 0.0;
  b.sugar = sugar;
  b.tomeg = tomeg;
  b.tehetetlenseg = tehet;
  b.r = r;
  b.v = vekt2(0.0, 0.0);
}

void motor_alapallas(motor& m) {
  testbeallit(m.test, "Test elso", 0.3, 200.0, 60.500000000000014, vekt2(2.75, 3.6));
  testbeallit(m.elso, "Kerek elso", KERESUGAR, 10.0, 0.32, vekt2(1.9, 3.0));
  testbeallit(m.hatso, "Kerek hatso", KERESUGAR, 10.0, 0.32, vekt2(3.6, 3.0));
  m.lovasr = vekt2(2.75, 4.04);
  m.lovasv = vekt2(0.0, 0.0);
  m.fordulva = 0;
  m.kameranezet = 0;
  m.gravitacio = 1;
  m.eteldb = 0;
  fejkozeppont(m);
}

void motor_voltfektorles(motor& m) {
  m.fekvolt = 0;
  m.elsofekszog = m.hatsofekszog = 0.0;
  m.volta = m.voltb = 0;
  m.voltakezdet = m.voltbkezdet = -1.0;
  m.voltamentett = m.voltbmentett = -1.0;
}

namespace {
// The rest positions are those of the default shape, whose body angle is 0. They are
// derived once, before main, so rides in several threads only read them.
struct restoffsets {
  double front_x, front_y, rear_x, rear_y, rider;
};
restoffsets derive_rest() {
  motor m;
  motor_alapallas(m);
  vekt2 u(std::cos(m.test.szog), std::sin(m.test.szog));
  vekt2 n = forgat90(u);
  return {u * (m.elso.r - m.test.r), n * (m.elso.r - m.test.r), u * (m.hatso.r - m.test.r),
          n * (m.hatso.r - m.test.r), m.lovasr.y - m.test.r.y};
}
const restoffsets Rest = derive_rest();
} // namespace

const double Elsonyugalom_x = Rest.front_x, Elsonyugalom_y = Rest.front_y;
const double Hatsonyugalom_x = Rest.rear_x, Hatsonyugalom_y = Rest.rear_y;
static const double Lovasnyugalom = Rest.rider;

void fizikaallandok(world& w) {
  motor_alapallas(w.bikes[0]);
  motor_alapallas(w.bikes[1]);
}

void setzoom() {
  zoom = Kisnezet ? 30.0 : 48.0;
  zoomrec = 1.0 / zoom;
  Navigatorszorzo = static_cast<int>(zoom * 0.21);
}

void fizikaallandok() {
  fizikaallandok(World);
  setzoom();
}

void fejkozeppont(motor& m) {
  double a = m.test.szog;
  vekt2 u(std::cos(a), std::sin(a));
  vekt2 n = forgat90(u);
  if (m.fordulva)
    m.fejr = m.lovasr + u * 0.09 + n * 0.63;
  else
    m.fejr = m.lovasr - u * 0.09 + n * 0.63;
}

rugoeredmeny rugozas(const motor& m, const merevtest& k, vekt2 u, vekt2 n, double rx, double ry,
                     double nyomatek) {
  rugoeredmeny e;
  const merevtest& t = m.test;
  vekt2 r = u * rx + n * ry;
  vekt2 a = t.r + r;
  vekt2 d = a - k.r;
  double fmer = 0.0; // the spring's component across the arm
  double l0 = 0.0;
  if (std::fabs(d.x) <= 0.0001 && std::fabs(d.y) <= 0.0001) {
    e.kerekero = vekt2(0, 0);
    e.testero = vekt2(0, 0);
    e.testnyomatek = 0.0;
  } else {
    l0 = hossz(r);
    vekt2 rh = oszt(r, l0);
    vekt2 p = forgat90(rh);
    double fpar = RUGOERO * (d * rh);
    fmer = RUGOERO * (d * p);
    e.kerekero = fpar * rh + fmer * p;
    e.testero = -e.kerekero;
    e.testnyomatek = -l0 * fmer;
  }
  vekt2 w = k.r - t.r;
  double wh = hossz(w);
  vekt2 we = oszt(w, wh);
  vekt2 q = forgat90(w);
  vekt2 wp = forgat90(we);
  vekt2 vrel = t.v + t.szogseb * q - k.v;
  vekt2 dpar = CSILLAPITAS * (vrel * we) * we;
  vekt2 dmer = CSILLAPITAS * (vrel * wp) * wp;
  vekt2 ft = wp * (nyomatek / wh);
  e.kerekero = e.kerekero + dpar + dmer - ft;
  e.testnyomatek = e.testnyomatek - dmer * q;
  e.testero = e.testero - dpar - dmer + ft;

  // The body's down axis, written out exactly as the model has it.
  vekt2 b(std::sin(t.szog), -std::cos(t.szog));
  double bd = b * d;
  double bv = b * vrel;
  if (bd > 0 && bv > 0)
    e.impact = bd * bv;
  return e;
}

void lovaskorlat(motor& m) {
  double a = m.test.szog;
  vekt2 u(std::cos(a), std::sin(a));
  vekt2 n = forgat90(u);
  vekt2 d = m.lovasr - m.test.r;
  double x = m.fordulva ? u * (m.test.r - m.lovasr) : u * d;
  double y = n * d;

  const vekt2 c(-0.35, 0.13);
  const vekt2 k = egysegvektor(vekt2(-0.23, 0.49));
  vekt2 p(x, y);
  double kp = k * (p - c);
  if (kp < 0) {
    p = p - k * kp;
    x = p.x;
    y = p.y;
  }
  if (y > 0.48)
    y = 0.48;
  if (x < -0.5)
    x = -0.5;
  if (x > 0.26)
    x = 0.26;
  if (x > 0 && y > 0) {
    double e = 3.4082840236686387 * (x * x) + y * y;
    if (e > 0.2304) {
      double s = 0.48 / gyok(e);
      x = x * s;
      y = y * s;
    }
  }
  if (m.fordulva)
    m.lovasr = m.test.r - u * x + n * y;
  else
    m.lovasr = m.test.r + u * x + n * y;
}

static void lovasmozgas(motor& m, vekt2 g, vekt2 u, vekt2 n, double dt) {
  lovaskorlat(m);
  const merevtest& t = m.test;
  vekt2 hr = t.r + n * Lovasnyugalom;
  vekt2 d = hr - m.lovasr;
  double l = hossz(d);
  if (l < 1e-7)
    l = 1e-7;
  vekt2 fs = oszt(d, l) * (RUGOERO * l * 5);
  vekt2 va = t.v + t.szogseb * forgat90(m.lovasr - t.r);
  vekt2 fd = (m.lovasv - va) * CSILLAPITAS * 3;
  vekt2 acc = (fs - fd + g * GRAVITACIO * t.tomeg) * (1.0 / t.tomeg);
  m.lovasv = m.lovasv + acc * dt;
  m.lovasr = m.lovasr + m.lovasv * dt;
}

double motorlepes(world& w, motor& m, double t, double dt, int gaz, int fek, int volta, int voltb) {
  double alfa = m.test.szog;
  vekt2 u(std::cos(alfa), std::sin(alfa));
  vekt2 n = forgat90(u);

  if (fek == 1 && m.fekvolt == 0) {
    m.elsofekszog = m.elso.szog - alfa;
    m.hatsofekszog = m.hatso.szog - alfa;
  }
  m.fekvolt = fek;

  double tf = 0.0, tr = 0.0;
  if (gaz) {
    if (m.fordulva == 1) {
      if (m.elso.szogseb > -FORDULATHATAR)
        tf = -NYOMATEK;
    } else {
      if (m.hatso.szogseb < FORDULATHATAR)
        tr = NYOMATEK;
    }
  }
  if (fek) {
    tf = -FEKRUGO * (m.elso.szog - m.elsofekszog - alfa) -
         FEKCSILLAPITAS * (m.elso.szogseb - m.test.szogseb);
    tr = -FEKRUGO * (m.hatso.szog - m.hatsofekszog - alfa) -
         FEKCSILLAPITAS * (m.hatso.szogseb - m.test.szogseb);
  } else {
    for (merevtest* k : {&m.elso, &m.hatso}) {
      if (k->szog < -PI)
        k->szog += 2 * PI;
      if (k->szog > PI)
        k->szog -= 2 * PI;
    }
  }

  rugoeredmeny re = rugozas(m, m.elso, u, n, Elsonyugalom_x, Elsonyugalom_y, tf);
  rugoeredmeny rh = rugozas(m, m.hatso, u, n, Hatsonyugalom_x, Hatsonyugalom_y, tr);
  double impact = 0.0;
  for (double i : {re.impact, rh.impact})
    if (i > impact)
      impact = i;

  double& om = m.test.szogseb;
  double om0 = om; // the step's start value, for the rider's share
  if (m.volta && (volta || voltb || t > m.voltakezdet + VOLTHOSSZ)) {
    om = om + VOLTLOKES;
    if (om > m.voltamentett)
      om = m.voltamentett;
    if (om > 0) {
      om = om - VOLTVISSZA;
      if (om < 0)
        om = 0;
    }
    m.volta = 0;
    m.voltakezdet = -1.0;
    m.voltamentett = -1.0;
  }
  if (m.voltb && (volta || voltb || t > m.voltbkezdet + VOLTHOSSZ)) {
    om = om - VOLTLOKES;
    if (om < m.voltbmentett)
      om = m.voltbmentett;
    if (om < 0) {
      om = om + VOLTVISSZA;
      if (om > 0)
        om = 0;
    }
    m.voltb = 0;
    m.voltbkezdet = -1.0;
    m.voltbmentett = -1.0;
  }
  if (volta) {
    m.voltakezdet = t;
    m.voltamentett = om;
    m.volta = 1;
    om = om - VOLTLOKES;
  }
  if (voltb) {
    m.voltbkezdet = t;
    m.voltbmentett = om;
    m.voltb = 1;
    om = om + VOLTLOKES;
  }
  if (volta || voltb)
    m.lovasv = m.lovasv + forgat90(m.lovasr - m.test.r) * (om - om0);

  vekt2 g;
  switch (m.gravitacio) {
    case 0: g = vekt2(0, 1); break;
    case 2: g = vekt2(-1, 0); break;
    case 3: g = vekt2(1, 0); break;
    default: g = vekt2(0, -1); break;
  }

  lovasmozgas(m, g, u, n, dt);
  mozgat(w, m.test, re.testero + rh.testero + g * GRAVITACIO * m.test.tomeg,
         re.testnyomatek + rh.testnyomatek, dt, 0);
  mozgat(w, m.elso, re.kerekero + g * GRAVITACIO * m.elso.tomeg, tf, dt, 1);
  mozgat(w, m.hatso, rh.kerekero + g * GRAVITACIO * m.hatso.tomeg, tr, dt, 1);
  fejkozeppont(m);
  return impact;
}
