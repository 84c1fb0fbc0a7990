// Ground contact: circle against segments, push-out, the choice between two contacts, rolling.
#include "sim/contact.h"

#include "base/error.h"
#include "sim/esemeny.h"
#include "sim/motor.h"
#include "sim/szakaszok.h"
#include "sim/world.h"

static vekt2 oszt(vekt2 a, double d) { return {a.x / d, a.y / d}; }

// The centre is projected on the segment, and past either end the distance to that end point
// decides. With r 0.4 and a segment from (0,0) to (2,0), a centre at (1,0.4) touches at (1,0),
// while (-0.3,0.4) is 0.5 from the end and misses.
int szakaszerintes_kor(vekt2 p, double r, const segment* s, vekt2& c) {
  vekt2 w = p - s->r;
  double a = w * s->unit;
  if (a < 0) {
    if (hossz(p - s->r) < r) {
      c = s->r;
      return 1;
    }
    return 0;
  }
  if (a > s->hossz) {
    vekt2 e = s->r + s->unit * s->hossz;
    if (hossz(p - e) < r) {
      c = e;
      return 1;
    }
    return 0;
  }
  double h = w * forgat90(s->unit);
  if (-r <= h && h <= r) {
    c = s->r + s->unit * a;
    return 1;
  }
  return 0;
}

int talppontok(world& w, vekt2 p, double r, vekt2& c1, vekt2& c2, segment*& s1, segment*& s2) {
  s1 = s2 = nullptr;
  if (!w.grid) {
    belsohiba("talppontok-ban !Pszakaszok!");
    return 0;
  }
  w.grid->felsorolasreset(p);
  int db = 0;
  while (segment* s = w.grid->felsorolaskovetkezo(p, r)) {
    vekt2 c;
    if (!szakaszerintes_kor(p, r, s, c))
      continue;
    if (db == 0) {
      c1 = c;
      s1 = s;
      db = 1;
    } else {
      c2 = c;
      s2 = s;
      if (hossz(c1 - c2) >= MERGEDISTANCE)
        return 2;
      // The midpoint replaces c1 and db stays 1, so later contacts are measured from it: (0,0) and
      // (0.06,0) give (0.03,0), and a third at (0.12,0) is 0.09 away and merges too.
      c1 = (c1 + c2) * 0.5;
      s2 = nullptr;
    }
  }
  return db;
}

int fejfoldon(world& w, const motor& m) {
  vekt2 c1, c2;
  segment *s1, *s2;
  return talppontok(w, m.head, HEADRADIUS, c1, c2, s1, s2) > 0;
}

static void szabadmozgas(merevtest& b, vekt2 f, double t, double dt) {
  b.angularvel = b.angularvel + (t / b.inertia) * dt;
  b.angle = b.angle + b.angularvel * dt;
  b.v = b.v + (f * (1.0 / b.mass)) * dt;
  b.r = b.r + b.v * dt;
}

static void kinyom(merevtest& b, vekt2 c) {
  double d = hossz(b.r - c);
  // SINKDEPTH of overlap is left, so the circle still touches: radius 0.4 at distance 0.39 moves
  // out to 0.395. d must not be 0.
  if (d < b.radius - SINKDEPTH)
    b.r = b.r + oszt(b.r - c, d) * (b.radius - SINKDEPTH - d);
}

// Whether contact ca stays, judged by the wheel's motion about contact cb.
static int marad(const merevtest& b, vekt2 ca, vekt2 cb, bool erovel, vekt2 f, double t) {
  // y tells on which side of cb contact ca lies, x which way the wheel tends to roll over cb.
  // Opposite signs mean it rolls away from ca, which is then dropped; zero keeps it.
  double db = hossz(b.r - cb);
  vekt2 nb = oszt(b.r - cb, db);
  vekt2 tb = forgat90(nb);
  double y = (ca - cb) * tb;
  double x = erovel ? t + db * (tb * f) : b.angularvel + db * (tb * b.v);
  return x * y < 0 ? 0 : 1;
}

// Whether the wheel stays on contact c; if so the normal velocity is gone.
static int tapad(esemenysor& q, merevtest& b, vekt2 c, vekt2 f) {
  vekt2 n = oszt(b.r - c, hossz(b.r - c));
  double vn = b.v * n;
  // vn is negative when moving into the ground. Letting go needs both conditions; otherwise the
  // whole normal velocity is removed, even an outward one.
  if (vn > -LEAVESPEED && f * n > 0)
    return 0;
  b.v = b.v - n * vn;
  if (hossz(n * vn) > BUMPSPEED) {
    double h = BUMPVOLUMEFACTOR * std::fabs(vn);
    esemeny(q, EVENT_BUMP, h < BUMPVOLUMEMAX ? h : BUMPVOLUMEMAX, -1);
  }
  return 1;
}

// Rolls without slip: the old spin is replaced by the one that fits the speed along the ground,
// then force and torque turn the wheel about the contact, hence l * l * mass beside the inertia.
static void gordul(merevtest& b, vekt2 c, vekt2 f, double t, double dt) {
  double l = hossz(b.r - c);
  vekt2 n = oszt(b.r - c, l);
  vekt2 e = forgat90(n);
  b.angularvel = (b.v * e) / b.radius;
  b.angularvel = b.angularvel + ((f * e) * b.radius + t) / (l * l * b.mass + b.inertia) * dt;
  b.angle = b.angle + b.angularvel * dt;
  b.v = e * (b.angularvel * b.radius);
  b.r = b.r + b.v * dt;
}

void mozgat(world& w, merevtest& b, vekt2 f, double t, double dt, int erintkezes) {
  if (!erintkezes) {
    szabadmozgas(b, f, t, dt);
    return;
  }
  vekt2 c1, c2;
  segment *s1, *s2;
  int n = talppontok(w, b.r, b.radius, c1, c2, s1, s2);
  // A contact at the very centre gives no direction to push out or roll along;
  // it is left out for this step rather than turning the wheel into NaNs.
  if (n == 2 && b.r.x == c2.x && b.r.y == c2.y)
    n = 1;
  // Two contacts lie at least MERGEDISTANCE apart, so only one can be at the centre. If this was
  // the only one, n becomes 0 and the copied c2 is not used.
  if (n >= 1 && b.r.x == c1.x && b.r.y == c1.y) {
    c1 = c2;
    n--;
  }
  if (n == 0) {
    szabadmozgas(b, f, t, dt);
    return;
  }
  kinyom(b, c1);
  if (n == 2)
    kinyom(b, c2);
  if (n == 2) {
    double seb = hossz(b.v);
    if (seb > RULESPEED) {
      if (marad(b, c1, c2, false, f, t) == 0) {
        c1 = c2;
        n = 1;
      } else if (marad(b, c2, c1, false, f, t) == 0) {
        n = 1;
      }
    }
    if (n == 2 && seb < RULESPEED) {
      if (marad(b, c1, c2, true, f, t) == 0) {
        c1 = c2;
        n = 1;
      } else if (marad(b, c2, c1, true, f, t) == 0) {
        n = 1;
      }
    }
    // c2 is tried first, so its normal velocity is already gone when c1 is judged below.
    if (n == 2 && tapad(w.events, b, c2, f) == 0)
      n = 1;
  }
  if (tapad(w.events, b, c1, f) == 0) {
    if (n == 1) {
      szabadmozgas(b, f, t, dt);
      return;
    }
    c1 = c2;
  } else if (n == 2) {
    // Both contacts hold, so the wheel is wedged and stops where the push-out left it.
    b.v = vekt2(0, 0);
    b.angularvel = 0;
    return;
  }
  gordul(b, c1, f, t, dt);
}
