// The bike model: default shape, constants, and the motion step with suspension, rider and volts.
#include "sim/motor.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "sim/world.h"

double zoom = 48.0;
double zoomrec = 1.0 / 48.0;
int Navigatorfactor = 10;
int Smallview = 0;

static vekt2 oszt(vekt2 a, double d) { return {a.x / d, a.y / d}; }

// (cos a, sin a). A step takes the body's angle that the last step's head placement
// took, so the last few are kept, by their bits (one cache a thread, as rides run in threads).
static vekt2 iranyvektor(double a) {
  struct entry {
    std::uint64_t bits;
    vekt2 u;
  };
  // Filled with the angle 0, whose cosine and sine are exact.
  static thread_local entry cache[4] = {{0, {1.0, 0.0}}, {0, {1.0, 0.0}}, {0, {1.0, 0.0}}, {0, {1.0, 0.0}}};
  static thread_local unsigned next = 0;
  std::uint64_t b;
  std::memcpy(&b, &a, sizeof b);
  for (const entry& e : cache)
    if (e.bits == b)
      return e.u;
  vekt2 u(std::cos(a), std::sin(a));
  cache[next] = {b, u};
  next = (next + 1) & 3;
  return u;
}

static void testbeallit(merevtest& b, const char* nev, double sugar, double tomeg, double tehet,
                        vekt2 r) {
  std::memset(b.nev, 0, sizeof b.nev);
  std::strncpy(b.nev, nev, sizeof b.nev - 1);
  b.angle = 0.0;
  b.angularvel = 0.0;
  b.radius = sugar;
  b.mass = tomeg;
  b.inertia = tehet;
  b.r = r;
  b.v = vekt2(0.0, 0.0);
}

void motor_alapallas(motor& m) {
  testbeallit(m.body, "Test elso", 0.3, 200.0, 60.500000000000014, vekt2(2.75, 3.6));
  testbeallit(m.front, "Kerek elso", WHEELRADIUS, 10.0, 0.32, vekt2(1.9, 3.0));
  testbeallit(m.rear, "Kerek hatso", WHEELRADIUS, 10.0, 0.32, vekt2(3.6, 3.0));
  m.rider = vekt2(2.75, 4.04);
  m.ridervel = vekt2(0.0, 0.0);
  m.turned = 0;
  m.camerafacing = 0;
  m.gravity = 1;
  m.foodeaten = 0;
  fejkozeppont(m);
}

void clearvoltbrake(motor& m) {
  m.brakeheld = 0;
  m.frontbrakeangle = m.rearbrakeangle = 0.0;
  m.voltaactive = m.voltbactive = 0;
  m.voltastart = m.voltbstart = -1.0;
  m.voltasaved = m.voltbsaved = -1.0;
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
  vekt2 u(std::cos(m.body.angle), std::sin(m.body.angle));
  vekt2 n = forgat90(u);
  return {u * (m.front.r - m.body.r), n * (m.front.r - m.body.r), u * (m.rear.r - m.body.r),
          n * (m.rear.r - m.body.r), m.rider.y - m.body.r.y};
}
const restoffsets Rest = derive_rest();
} // namespace

const double Frontrest_x = Rest.front_x, Frontrest_y = Rest.front_y;
const double Rearrest_x = Rest.rear_x, Rearrest_y = Rest.rear_y;
static const double Lovasnyugalom = Rest.rider;

void fizikaallandok(world& w) {
  motor_alapallas(w.bikes[0]);
  motor_alapallas(w.bikes[1]);
}

void setzoom() {
  zoom = Smallview ? 30.0 : 48.0;
  zoomrec = 1.0 / zoom;
  Navigatorfactor = static_cast<int>(zoom * 0.21);
}

void fizikaallandok() {
  fizikaallandok(World);
  setzoom();
}

void fejkozeppont(motor& m) {
  vekt2 u = iranyvektor(m.body.angle);
  vekt2 n = forgat90(u);
  if (m.turned)
    m.head = m.rider + u * 0.09 + n * 0.63;
  else
    m.head = m.rider - u * 0.09 + n * 0.63;
}

// down is the body's down axis, (sin, -cos) of its angle.
[[gnu::always_inline]] static inline suspensionresult spring(const motor& m, const merevtest& k, vekt2 u, vekt2 n, double rx, double ry,
                               double nyomatek, vekt2 down) {
  suspensionresult e;
  const merevtest& t = m.body;
  vekt2 r = u * rx + n * ry;
  vekt2 a = t.r + r;
  vekt2 d = a - k.r;
  double fmer = 0.0; // the spring's component across the arm
  double l0 = 0.0;
  if (std::fabs(d.x) <= 0.0001 && std::fabs(d.y) <= 0.0001) {
    e.wheelforce = vekt2(0, 0);
    e.bodyforce = vekt2(0, 0);
    e.bodytorque = 0.0;
  } else {
    l0 = hossz(r);
    vekt2 rh = oszt(r, l0);
    vekt2 p = forgat90(rh);
    double fpar = SPRINGSTIFFNESS * (d * rh);
    fmer = SPRINGSTIFFNESS * (d * p);
    e.wheelforce = fpar * rh + fmer * p;
    e.bodyforce = -e.wheelforce;
    e.bodytorque = -l0 * fmer;
  }
  vekt2 w = k.r - t.r;
  double wh = hossz(w);
  vekt2 we = oszt(w, wh);
  vekt2 q = forgat90(w);
  vekt2 wp = forgat90(we);
  vekt2 vrel = t.v + t.angularvel * q - k.v;
  vekt2 dpar = DAMPING * (vrel * we) * we;
  vekt2 dmer = DAMPING * (vrel * wp) * wp;
  vekt2 ft = wp * (nyomatek / wh);
  e.wheelforce = e.wheelforce + dpar + dmer - ft;
  e.bodytorque = e.bodytorque - dmer * q;
  e.bodyforce = e.bodyforce - dpar - dmer + ft;

  vekt2 b = down;
  double bd = b * d;
  double bv = b * vrel;
  if (bd > 0 && bv > 0)
    e.impact = bd * bv;
  return e;
}

suspensionresult rugozas(const motor& m, const merevtest& k, vekt2 u, vekt2 n, double rx, double ry,
                         double nyomatek) {
  // The body's down axis, written out exactly as the model has it.
  vekt2 b(std::sin(m.body.angle), -std::cos(m.body.angle));
  return spring(m, k, u, n, rx, ry, nyomatek, b);
}

// u: (cos, sin) of the body's angle.
static void riderlimit(motor& m, vekt2 u) {
  vekt2 n = forgat90(u);
  vekt2 d = m.rider - m.body.r;
  double x = m.turned ? u * (m.body.r - m.rider) : u * d;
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
  if (m.turned)
    m.rider = m.body.r - u * x + n * y;
  else
    m.rider = m.body.r + u * x + n * y;
}

void lovaskorlat(motor& m) { riderlimit(m, iranyvektor(m.body.angle)); }

static void lovasmozgas(motor& m, vekt2 g, vekt2 u, vekt2 n, double dt) {
  riderlimit(m, u); // the body has not turned since u was taken
  const merevtest& t = m.body;
  vekt2 hr = t.r + n * Lovasnyugalom;
  vekt2 d = hr - m.rider;
  double l = hossz(d);
  if (l < 1e-7)
    l = 1e-7;
  vekt2 fs = oszt(d, l) * (SPRINGSTIFFNESS * l * 5);
  vekt2 va = t.v + t.angularvel * forgat90(m.rider - t.r);
  vekt2 fd = (m.ridervel - va) * DAMPING * 3;
  vekt2 acc = (fs - fd + g * GRAVITY * t.mass) * (1.0 / t.mass);
  m.ridervel = m.ridervel + acc * dt;
  m.rider = m.rider + m.ridervel * dt;
}

double motorlepes(world& w, motor& m, double t, double dt, int gaz, int fek, int volta, int voltb) {
  double alfa = m.body.angle;
  vekt2 u = iranyvektor(alfa);
  vekt2 n = forgat90(u);

  if (fek == 1 && m.brakeheld == 0) {
    m.frontbrakeangle = m.front.angle - alfa;
    m.rearbrakeangle = m.rear.angle - alfa;
  }
  m.brakeheld = fek;

  double tf = 0.0, tr = 0.0;
  if (gaz) {
    if (m.turned == 1) {
      if (m.front.angularvel > -ENGINESPEEDLIMIT)
        tf = -ENGINETORQUE;
    } else {
      if (m.rear.angularvel < ENGINESPEEDLIMIT)
        tr = ENGINETORQUE;
    }
  }
  if (fek) {
    tf = -BRAKESTIFFNESS * (m.front.angle - m.frontbrakeangle - alfa) -
         BRAKEDAMPING * (m.front.angularvel - m.body.angularvel);
    tr = -BRAKESTIFFNESS * (m.rear.angle - m.rearbrakeangle - alfa) -
         BRAKEDAMPING * (m.rear.angularvel - m.body.angularvel);
  } else {
    for (merevtest* k : {&m.front, &m.rear}) {
      if (k->angle < -PI)
        k->angle += 2 * PI;
      if (k->angle > PI)
        k->angle -= 2 * PI;
    }
  }

  // u holds the cosine and sine of the body's angle, which has not moved since:
  // the springs' down axis is the same values, not computed again.
  const vekt2 down(u.y, -u.x);
  suspensionresult re = spring(m, m.front, u, n, Frontrest_x, Frontrest_y, tf, down);
  suspensionresult rh = spring(m, m.rear, u, n, Rearrest_x, Rearrest_y, tr, down);
  double impact = 0.0;
  for (double i : {re.impact, rh.impact})
    if (i > impact)
      impact = i;

  double& om = m.body.angularvel;
  double om0 = om; // the step's start value, for the rider's share
  if (m.voltaactive && (volta || voltb || t > m.voltastart + VOLTLENGTH)) {
    om = om + VOLTIMPULSE;
    if (om > m.voltasaved)
      om = m.voltasaved;
    if (om > 0) {
      om = om - VOLTRELEASE;
      if (om < 0)
        om = 0;
    }
    m.voltaactive = 0;
    m.voltastart = -1.0;
    m.voltasaved = -1.0;
  }
  if (m.voltbactive && (volta || voltb || t > m.voltbstart + VOLTLENGTH)) {
    om = om - VOLTIMPULSE;
    if (om < m.voltbsaved)
      om = m.voltbsaved;
    if (om < 0) {
      om = om + VOLTRELEASE;
      if (om > 0)
        om = 0;
    }
    m.voltbactive = 0;
    m.voltbstart = -1.0;
    m.voltbsaved = -1.0;
  }
  if (volta) {
    m.voltastart = t;
    m.voltasaved = om;
    m.voltaactive = 1;
    om = om - VOLTIMPULSE;
  }
  if (voltb) {
    m.voltbstart = t;
    m.voltbsaved = om;
    m.voltbactive = 1;
    om = om + VOLTIMPULSE;
  }
  if (volta || voltb)
    m.ridervel = m.ridervel + forgat90(m.rider - m.body.r) * (om - om0);

  vekt2 g;
  switch (m.gravity) {
    case 0: g = vekt2(0, 1); break;
    case 2: g = vekt2(-1, 0); break;
    case 3: g = vekt2(1, 0); break;
    default: g = vekt2(0, -1); break;
  }

  lovasmozgas(m, g, u, n, dt);
  mozgat(w, m.body, re.bodyforce + rh.bodyforce + g * GRAVITY * m.body.mass,
         re.bodytorque + rh.bodytorque, dt, 0);
  mozgat(w, m.front, re.wheelforce + g * GRAVITY * m.front.mass, tf, dt, 1);
  mozgat(w, m.rear, rh.wheelforce + g * GRAVITY * m.rear.mass, tr, dt, 1);
  fejkozeppont(m);
  return impact;
}
