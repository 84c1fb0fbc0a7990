// The bike model: default shape, constants, and the motion step with suspension, rider and volts.
#include "sim/motor.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "sim/world.h"

// Advances one bike by a time step and holds its default shape and the view scale. motorlepes
// turns throttle and brake into wheel torques, has springs work out the suspension of both wheels
// from the state before the step, applies the volts to the body's spin, moves the rider, and then
// hands body and wheels to mozgat with the summed forces. The springs measure against rest offsets
// that are derived from the default shape when the program loads. The order inside a step is part
// of the model: the forces are taken before a body moves, and the head is placed last.
double zoom = 48.0;
double zoomrec = 1.0 / 48.0;
int Navigatorfactor = 10;
int Smallview = 0;

static vekt2 oszt(vekt2 a, double d) { return {a.x / d, a.y / d}; }

// (cos a, sin a). A step takes the body's angle that the last step's head placement
// took, so the last few are kept, by their bits (one cache a thread, as rides run in threads).
static vekt2 unit_of_angle(double a) {
  struct entry {
    std::uint64_t bits;
    vekt2 u;
  };
  // Filled with the angle 0, whose cosine and sine are exact.
  static thread_local entry cache[4] = {{0, {1.0, 0.0}}, {0, {1.0, 0.0}}, {0, {1.0, 0.0}}, {0, {1.0, 0.0}}};
  static thread_local unsigned next = 0;
  // Comparing bits and not values keeps 0.0 and -0.0 apart, so a hit returns exactly what the same
  // input gave before.
  std::uint64_t b;
  std::memcpy(&b, &a, sizeof b);
  for (const entry& e : cache)
    if (e.bits == b)
      return e.u;
  vekt2 u(std::cos(a), std::sin(a));
  cache[next] = {b, u};
  // The mask wraps 3 back to 0, so the oldest computed entry is replaced first; it relies on the
  // cache having four entries.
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

// The body values must be in place before fejkozeppont, which reads angle, turned and rider: here
// it puts the head at (2.66, 4.67). Volt and brake fields stay as they were; clearvoltbrake resets
// those.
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
  // With this at 0, a brake held in the first step counts as a fresh press and records new wheel
  // angles.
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
// Projects the offsets from the body centre onto the body axes, giving about (-0.85, -0.6) for the
// front wheel, (0.85, -0.6) for the rear and 0.44 for the rider's height.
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

// Must stay below Rest: globals of one file are initialised in the order they are defined, so
// placed above it these would copy zeros.
const double Frontrest_x = Rest.front_x, Frontrest_y = Rest.front_y;
const double Rearrest_x = Rest.rear_x, Rearrest_y = Rest.rear_y;
static const double Lovasnyugalom = Rest.rider;

// Leaves the zoom globals alone, so setting up a separate world does not write state shared with
// the view.
void fizikaallandok(world& w) {
  motor_alapallas(w.bikes[0]);
  motor_alapallas(w.bikes[1]);
}

void setzoom() {
  zoom = Smallview ? 30.0 : 48.0;
  zoomrec = 1.0 / zoom;
  // The cast truncates: 48 * 0.21 = 10.08 gives 10, and 30 * 0.21 = 6.3 gives 6.
  Navigatorfactor = static_cast<int>(zoom * 0.21);
}

void fizikaallandok() {
  fizikaallandok(World);
  setzoom();
}

// Reads rider, body angle and turned, so it has to run again after a change to one of them. The
// offset along the body axis changes sign with turned; the 0.63 along n does not.
void fejkozeppont(motor& m) {
  vekt2 u = unit_of_angle(m.body.angle);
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
  // Points from the wheel to its rest point on the body, so a force along d pulls the wheel back
  // into place.
  vekt2 d = a - k.r;
  double fmer = 0.0; // the spring's component across the arm
  double l0 = 0.0;
  // Skips the spring force when both components are tiny; damping and the reaction to the wheel
  // torque are still added below.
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
    // The two parts add up to SPRINGSTIFFNESS * d. They are kept apart because the part across the
    // arm is the one that turns the body: with l0 about 1.04, an offset of 0.01 across it gives a
    // force of 100 and a torque of about -104.
    e.wheelforce = fpar * rh + fmer * p;
    e.bodyforce = -e.wheelforce;
    e.bodytorque = -l0 * fmer;
  }
  // From here on the arm is the actual one, body centre to wheel centre, not the rest arm. The two
  // centres must not coincide, since wh is a divisor.
  vekt2 w = k.r - t.r;
  double wh = hossz(w);
  vekt2 we = oszt(w, wh);
  vekt2 q = forgat90(w);
  vekt2 wp = forgat90(we);
  // Velocity of the body at the wheel's position, spin included, less the wheel's own; a wheel
  // carried rigidly along with the body gets no damping.
  vekt2 vrel = t.v + t.angularvel * q - k.v;
  vekt2 dpar = DAMPING * (vrel * we) * we;
  vekt2 dmer = DAMPING * (vrel * wp) * wp;
  // Reaction to the wheel's torque, as opposite forces on wheel and body: 600 at an arm of 1.04
  // gives about 577. The pair's turning effect balances the torque that mozgat applies to the
  // wheel, so no separate term is added to bodytorque.
  vekt2 ft = wp * (nyomatek / wh);
  e.wheelforce = e.wheelforce + dpar + dmer - ft;
  e.bodytorque = e.bodytorque - dmer * q;
  e.bodyforce = e.bodyforce - dpar - dmer + ft;

  vekt2 b = down;
  // Positive when the rest point lies below the wheel along the body's down axis, which means the
  // suspension is compressed; bv is positive while it is closing further.
  double bd = b * d;
  double bv = b * vrel;
  if (bd > 0 && bv > 0)
    e.impact = bd * bv;
  return e;
}

#ifdef __SSE2__
namespace {
// Two lanes, the front wheel's and the rear's: packed IEEE operations round as the
// scalar ones do, so each lane goes through exactly the steps spring() takes.
struct pair2 {
  __m128d v;
};
inline pair2 operator+(pair2 a, pair2 b) { return {_mm_add_pd(a.v, b.v)}; }
inline pair2 operator-(pair2 a, pair2 b) { return {_mm_sub_pd(a.v, b.v)}; }
inline pair2 operator*(pair2 a, pair2 b) { return {_mm_mul_pd(a.v, b.v)}; }
inline pair2 operator/(pair2 a, pair2 b) { return {_mm_div_pd(a.v, b.v)}; }
// Flips the sign bit, so 0.0 becomes -0.0 as scalar negation does; subtracting from zero would
// give 0.0.
inline pair2 operator-(pair2 a) { return {_mm_xor_pd(a.v, _mm_set1_pd(-0.0))}; }
inline pair2 both(double x) { return {_mm_set1_pd(x)}; }
// _mm_set_pd takes the high lane first, hence the swapped order: front lands in lane 0 and rear in
// lane 1.
inline pair2 lanes(double front, double rear) { return {_mm_set_pd(rear, front)}; }
struct vpair { // a vector of each lane
  pair2 x, y;
};
inline vpair operator+(vpair a, vpair b) { return {a.x + b.x, a.y + b.y}; }
inline vpair operator-(vpair a, vpair b) { return {a.x - b.x, a.y - b.y}; }
inline vpair operator*(vpair a, pair2 s) { return {a.x * s, a.y * s}; }
inline pair2 dot(vpair a, vpair b) { return a.y * b.y + a.x * b.x; } // y first, as vekt2's
inline vpair rot90(vpair a) { return {-a.y, a.x}; }
inline vpair bothv(vekt2 a) { return {both(a.x), both(a.y)}; }
inline pair2 hossz2(vpair a) { // gyok of each lane
  const pair2 v = a.y * a.y + a.x * a.x;
  // The "not greater or equal" test also catches NaN. If either lane is negative or NaN, both go
  // through the scalar gyok.
  if (_mm_movemask_pd(_mm_cmpnge_pd(v.v, _mm_setzero_pd()))) [[unlikely]] {
    double l[2];
    _mm_storeu_pd(l, v.v);
    return lanes(gyok(l[0]), gyok(l[1]));
  }
  const pair2 r = {_mm_sqrt_pd(v.v)};
  // One Newton step on the square root. For a zero lane v / r is 0 / 0, so the next line masks
  // that NaN back to 0.
  const pair2 g = (r + v / r) * both(0.5);
  return {_mm_andnot_pd(_mm_cmpeq_pd(r.v, _mm_setzero_pd()), g.v)};
}
inline double lane0(pair2 a) { return _mm_cvtsd_f64(a.v); }
inline double lane1(pair2 a) { return _mm_cvtsd_f64(_mm_unpackhi_pd(a.v, a.v)); }
} // namespace

// spring() of both wheels at once.
static void springs(const motor& m, vekt2 u, vekt2 n, double tf, double tr, vekt2 down, suspensionresult& ef,
                    suspensionresult& er) {
  const merevtest& t = m.body;
  const vpair kr = {lanes(m.front.r.x, m.rear.r.x), lanes(m.front.r.y, m.rear.r.y)};
  const vpair kv = {lanes(m.front.v.x, m.rear.v.x), lanes(m.front.v.y, m.rear.v.y)};
  const pair2 rx = lanes(Frontrest_x, Rearrest_x), ry = lanes(Frontrest_y, Rearrest_y);
  const vpair tr_ = bothv(t.r);
  const vpair r = bothv(u) * rx + bothv(n) * ry;
  const vpair a = tr_ + r;
  const vpair d = a - kr;
  // Clears the sign bit, which gives the absolute value of both lanes.
  const __m128d absmask = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
  const __m128d eps = _mm_set1_pd(0.0001);
  // The lanes whose spring is at rest get no spring force, as spring() gives them.
  const __m128d rest = _mm_and_pd(_mm_cmple_pd(_mm_and_pd(d.x.v, absmask), eps),
                                  _mm_cmple_pd(_mm_and_pd(d.y.v, absmask), eps));
  const pair2 l0 = hossz2(r);
  const vpair rh = {r.x / l0, r.y / l0};
  const vpair p = rot90(rh);
  const pair2 fpar = both(SPRINGSTIFFNESS) * dot(d, rh);
  const pair2 fmer = both(SPRINGSTIFFNESS) * dot(d, p);
  vpair wf = rh * fpar + p * fmer;
  vpair bf = {-wf.x, -wf.y};
  pair2 bt = -l0 * fmer;
  // Both lanes are computed in full and then masked: andnot zeroes a lane whose rest mask is set
  // and keeps the other. This has to come before damping is added, which a resting spring still
  // gets.
  wf = {{_mm_andnot_pd(rest, wf.x.v)}, {_mm_andnot_pd(rest, wf.y.v)}};
  bf = {{_mm_andnot_pd(rest, bf.x.v)}, {_mm_andnot_pd(rest, bf.y.v)}};
  bt = {_mm_andnot_pd(rest, bt.v)};

  const vpair w = kr - tr_;
  const pair2 wh = hossz2(w);
  const vpair we = {w.x / wh, w.y / wh};
  const vpair q = rot90(w);
  const vpair wp = rot90(we);
  const vpair vrel = bothv(t.v) + q * both(t.angularvel) - kv;
  const vpair dpar = we * (both(DAMPING) * dot(vrel, we));
  const vpair dmer = wp * (both(DAMPING) * dot(vrel, wp));
  const vpair ft = wp * (lanes(tf, tr) / wh);
  wf = wf + dpar + dmer - ft;
  bt = bt - dot(dmer, q);
  bf = bf - dpar - dmer + ft;

  const vpair b = bothv(down);
  const pair2 bd = dot(b, d);
  const pair2 bv = dot(b, vrel);
  const __m128d hit = _mm_and_pd(_mm_cmpgt_pd(bd.v, _mm_setzero_pd()), _mm_cmpgt_pd(bv.v, _mm_setzero_pd()));
  // The mask leaves 0 in a lane that fails either test, matching the default impact in spring().
  const pair2 impact = {_mm_and_pd(hit, (bd * bv).v)};

  ef.wheelforce = vekt2(lane0(wf.x), lane0(wf.y));
  er.wheelforce = vekt2(lane1(wf.x), lane1(wf.y));
  ef.bodyforce = vekt2(lane0(bf.x), lane0(bf.y));
  er.bodyforce = vekt2(lane1(bf.x), lane1(bf.y));
  ef.bodytorque = lane0(bt);
  er.bodytorque = lane1(bt);
  ef.impact = lane0(impact);
  er.impact = lane1(impact);
}
#else
// Without SSE2 the wheels are done one after the other; a change to the formulas in spring() has
// to be made in the SSE2 version as well.
static void springs(const motor& m, vekt2 u, vekt2 n, double tf, double tr, vekt2 down, suspensionresult& ef,
                    suspensionresult& er) {
  ef = spring(m, m.front, u, n, Frontrest_x, Frontrest_y, tf, down);
  er = spring(m, m.rear, u, n, Rearrest_x, Rearrest_y, tr, down);
}
#endif

// u and n must belong to m.body.angle, because the down axis for the impact is taken from that
// angle and not from them.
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
  // Mirrored when the bike is turned, so one set of limits serves both directions; the end of the
  // function mirrors it back.
  double x = m.turned ? u * (m.body.r - m.rider) : u * d;
  double y = n * d;

  const vekt2 c(-0.35, 0.13);
  const vekt2 k = egysegvektor(vekt2(-0.23, 0.49));
  vekt2 p(x, y);
  // Signed distance from a sloping line through c. A point on the negative side is moved straight
  // onto the line: (0, -0.1) has kp of about -0.357 and ends near (-0.152, 0.223). The later
  // limits work on the moved point.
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
    // Rounds off the upper corner with an ellipse of half-axes 0.26 and 0.48, the same values as
    // the caps above. The corner (0.26, 0.48) gives e = 0.4608 and is scaled by 0.707 to about
    // (0.184, 0.339).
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

void lovaskorlat(motor& m) { riderlimit(m, unit_of_angle(m.body.angle)); }

// The limit comes first and the move last, so the rider point may leave the region until the next
// step pulls it in. The body is read but gets no force back from the rider.
static void lovasmozgas(motor& m, vekt2 g, vekt2 u, vekt2 n, double dt) {
  riderlimit(m, u); // the body has not turned since u was taken
  const merevtest& t = m.body;
  vekt2 hr = t.r + n * Lovasnyugalom;
  vekt2 d = hr - m.rider;
  double l = hossz(d);
  // Keeps the division defined when the rider is exactly at the rest point; d is then zero and so
  // is the force.
  if (l < 1e-7)
    l = 1e-7;
  vekt2 fs = oszt(d, l) * (SPRINGSTIFFNESS * l * 5);
  vekt2 va = t.v + t.angularvel * forgat90(m.rider - t.r);
  vekt2 fd = (m.ridervel - va) * DAMPING * 3;
  // Uses the body's mass for the rider. With the body still and upright under gravity of 10, the
  // rider settles where 50000 * l = 2000, 0.04 below the rest point.
  vekt2 acc = (fs - fd + g * GRAVITY * t.mass) * (1.0 / t.mass);
  m.ridervel = m.ridervel + acc * dt;
  // Uses the velocity just updated, not the one from the start of the step; swapping the two lines
  // would change the motion.
  m.rider = m.rider + m.ridervel * dt;
}

double motorlepes(world& w, motor& m, double t, double dt, int gaz, int fek, int volta, int voltb) {
  double alfa = m.body.angle;
  vekt2 u = unit_of_angle(alfa);
  vekt2 n = forgat90(u);

  // Taken on the press alone, so the brake holds the wheels at the angle to the body they had at
  // that moment. brakeheld must be updated after this test.
  if (fek == 1 && m.brakeheld == 0) {
    m.frontbrakeangle = m.front.angle - alfa;
    m.rearbrakeangle = m.rear.angle - alfa;
  }
  m.brakeheld = fek;

  double tf = 0.0, tr = 0.0;
  if (gaz) {
    if (m.turned == 1) {
      // The limit is one-sided: a wheel spinning fast the other way still gets torque.
      if (m.front.angularvel > -ENGINESPEEDLIMIT)
        tf = -ENGINETORQUE;
    } else {
      if (m.rear.angularvel < ENGINESPEEDLIMIT)
        tr = ENGINETORQUE;
    }
  }
  if (fek) {
    // Assigned, not added, so the brake replaces the engine torque. A wheel 0.1 past its held
    // angle, with no relative spin, gets -100.
    tf = -BRAKESTIFFNESS * (m.front.angle - m.frontbrakeangle - alfa) -
         BRAKEDAMPING * (m.front.angularvel - m.body.angularvel);
    tr = -BRAKESTIFFNESS * (m.rear.angle - m.rearbrakeangle - alfa) -
         BRAKEDAMPING * (m.rear.angularvel - m.body.angularvel);
  } else {
    // Wrapped only while the brake is off: a jump of 2 * PI against the stored brake angle would
    // look like a full turn of stretch, a torque of about 6283. At most one turn is taken off in a
    // step.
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
  suspensionresult re, rh;
  springs(m, u, n, tf, tr, down, re, rh);
  double impact = 0.0;
  for (double i : {re.impact, rh.impact})
    if (i > impact)
      impact = i;

  // A reference, so the volt code below changes the body's spin directly, after the springs have
  // used the old value and before mozgat uses the new one.
  double& om = m.body.angularvel;
  double om0 = om; // the step's start value, for the rider's share
  // Ends volt A after 0.1 or at the next volt press. Starting from a spin of 5, the press gives
  // -7; if nothing else acts, the end gives back 5, then takes off 3 and leaves 2. The cap at
  // voltasaved keeps a volt from returning more spin than there was.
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
  // Mirror image of volt A: a spin of -5 becomes 7 at the press and -2 at the end.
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
  // Runs after the endings above, so a repeated press closes the old volt first and saves the spin
  // that results.
  if (volta) {
    m.voltastart = t;
    m.voltasaved = om;
    m.voltaactive = 1;
    om = om - VOLTIMPULSE;
  }
  // With both pressed in one step, B saves the spin A has already lowered: from 0, A gives -12, B
  // saves -12 and brings it back to 0.
  if (voltb) {
    m.voltbstart = t;
    m.voltbsaved = om;
    m.voltbactive = 1;
    om = om + VOLTIMPULSE;
  }
  // Gives the rider the velocity change that the new spin means at its distance from the body. It
  // covers an older volt ended in this same step, but a volt that just times out leaves ridervel
  // alone.
  if (volta || voltb)
    m.ridervel = m.ridervel + forgat90(m.rider - m.body.r) * (om - om0);

  vekt2 g;
  switch (m.gravity) {
    case 0: g = vekt2(0, 1); break;
    case 2: g = vekt2(-1, 0); break;
    case 3: g = vekt2(1, 0); break;
    default: g = vekt2(0, -1); break;
  }

  // Has to precede mozgat on the body, since it pairs the body's position with u and n from the
  // start of the step.
  lovasmozgas(m, g, u, n, dt);
  mozgat(w, m.body, re.bodyforce + rh.bodyforce + g * GRAVITY * m.body.mass,
         re.bodytorque + rh.bodytorque, dt, 0);
  // The wheels get their torque here and collide with the ground; the body above is moved with
  // contact off.
  mozgat(w, m.front, re.wheelforce + g * GRAVITY * m.front.mass, tf, dt, 1);
  mozgat(w, m.rear, rh.wheelforce + g * GRAVITY * m.rear.mass, tr, dt, 1);
  fejkozeppont(m);
  return impact;
}
