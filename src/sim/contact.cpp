// Ground contact: circle against segments, push-out, the choice between two contacts, rolling.
#include "sim/contact.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "base/error.h"
#include "sim/esemeny.h"
#include "sim/motor.h"
#include "sim/szakaszok.h"
#include "sim/world.h"

static vekt2 oszt(vekt2 a, double d) { return {a.x / d, a.y / d}; }

// hossz(d) < r and hossz(d) > r. Most lengths are only compared: the squares decide where
// they lie farther than any rounding of the root from r squared, the root the rest.
constexpr double ROOTSLACK = 1e-9;
static inline bool plain_radius(double r) { return r > 1e-100 && r < 1e100; }
static inline bool shorter(vekt2 d, double r) {
  const double q = d.y * d.y + d.x * d.x;
  if (plain_radius(r)) {
    const double r2 = r * r;
    if (q < r2 * (1 - ROOTSLACK))
      return true;
    if (q > r2 * (1 + ROOTSLACK))
      return false;
  }
  return gyok(q) < r;
}
static inline bool longer(vekt2 d, double r) {
  const double q = d.y * d.y + d.x * d.x;
  if (plain_radius(r)) {
    const double r2 = r * r;
    if (q > r2 * (1 + ROOTSLACK))
      return true;
    if (q < r2 * (1 - ROOTSLACK))
      return false;
  }
  return gyok(q) > r;
}

[[gnu::always_inline]] static inline int touches(vekt2 p, double r, const segment* s, vekt2& c) {
  vekt2 w = p - s->r;
  double a = w * s->unit;
  if (a < 0) {
    if (shorter(p - s->r, r)) {
      c = s->r;
      return 1;
    }
    return 0;
  }
  if (a > s->hossz) {
    vekt2 e = s->r + s->unit * s->hossz;
    if (shorter(p - e, r)) {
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

int szakaszerintes_kor(vekt2 p, double r, const segment* s, vekt2& c) { return touches(p, r, s, c); }

int talppontok(world& w, vekt2 p, double r, vekt2& c1, vekt2& c2, segment*& s1, segment*& s2) {
  s1 = s2 = nullptr;
  if (!w.grid) {
    belsohiba("talppontok-ban !Pszakaszok!");
    return 0;
  }
  const szakaszok::boxes near = w.grid->near(p, r);
  const int first = near.first, last = near.last;
  const double* const left = near.left;
  const double* const bottom = near.bottom;
  const double* const right = near.right;
  const double* const top = near.top;
  segment* const* const seg = near.seg;
  // The boxes are tested two at a time; the segments whose box is near are then taken
  // in the cell's order, as one at a time would take them. The margin dwarfs any
  // rounding of the contact test, so the result is that of testing every segment.
  const double m = r + 1e-6;
#ifdef __SSE2__
  const __m128d x0 = _mm_set1_pd(p.x + m), x1 = _mm_set1_pd(p.x - m);
  const __m128d y0 = _mm_set1_pd(p.y + m), y1 = _mm_set1_pd(p.y - m);
#endif
  int db = 0;
  // true when the search is over: two contacts far enough apart.
  auto take = [&](segment* s) {
    vekt2 c;
    if (!touches(p, r, s, c))
      return false;
    if (db == 0) {
      c1 = c;
      s1 = s;
      db = 1;
      return false;
    }
    c2 = c;
    s2 = s;
    if (!shorter(c1 - c2, MERGEDISTANCE))
      return true;
    c1 = (c1 + c2) * 0.5;
    s2 = nullptr;
    return false;
  };
  int i = first;
#ifdef __SSE2__
  for (; i + 2 <= last; i += 2) {
    const __m128d far = _mm_or_pd(_mm_or_pd(_mm_cmplt_pd(x0, _mm_loadu_pd(left + i)),
                                            _mm_cmpgt_pd(x1, _mm_loadu_pd(right + i))),
                                  _mm_or_pd(_mm_cmplt_pd(y0, _mm_loadu_pd(bottom + i)),
                                            _mm_cmpgt_pd(y1, _mm_loadu_pd(top + i))));
    const int close = ~_mm_movemask_pd(far) & 3;
    if ((close & 1) && take(seg[i]))
      return 2;
    if ((close & 2) && take(seg[i + 1]))
      return 2;
  }
#endif
  for (; i < last; i++) {
    if (!(p.x + m < left[i] || p.x - m > right[i] || p.y + m < bottom[i] || p.y - m > top[i]) && take(seg[i]))
      return 2;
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
  const vekt2 e = b.r - c;
  const double limit = b.radius - SINKDEPTH;
  if (!shorter(e, limit))
    return;
  double d = hossz(e);
  b.r = b.r + oszt(e, d) * (limit - d);
}

// The length of the wheel's centre from a contact and the unit vector from it, taken
// once: the push-out is over, so the centre no longer moves while the step decides.
struct contactdir {
  vekt2 c;       // the contact
  double l = 0;  // hossz(b.r - c)
  vekt2 n;       // oszt(b.r - c, l)
  bool done = false;
  void of(const merevtest& b) {
    if (done)
      return;
    l = hossz(b.r - c);
    n = oszt(b.r - c, l);
    done = true;
  }
};

// Whether contact ca stays, judged by the wheel's motion about contact cb.
static int marad(const merevtest& b, contactdir& ca, contactdir& cb, bool erovel, vekt2 f, double t) {
  cb.of(b);
  double db = cb.l;
  vekt2 tb = forgat90(cb.n);
  double y = (ca.c - cb.c) * tb;
  double x = erovel ? t + db * (tb * f) : b.angularvel + db * (tb * b.v);
  return x * y < 0 ? 0 : 1;
}

// Whether the wheel stays on contact c; if so the normal velocity is gone.
static int tapad(esemenysor& q, merevtest& b, contactdir& c, vekt2 f) {
  c.of(b);
  const vekt2 n = c.n;
  double vn = b.v * n;
  if (vn > -LEAVESPEED && f * n > 0)
    return 0;
  b.v = b.v - n * vn;
  if (longer(n * vn, BUMPSPEED)) {
    double h = BUMPVOLUMEFACTOR * std::fabs(vn);
    esemeny(q, EVENT_BUMP, h < BUMPVOLUMEMAX ? h : BUMPVOLUMEMAX, -1);
  }
  return 1;
}

static void gordul(merevtest& b, contactdir& c, vekt2 f, double t, double dt) {
  c.of(b);
  double l = c.l;
  vekt2 n = c.n;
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
  contactdir k1, k2;
  k1.c = c1;
  k2.c = c2;
  contactdir* a = &k1;
  if (n == 2) {
    double seb = hossz(b.v);
    if (seb > RULESPEED) {
      if (marad(b, k1, k2, false, f, t) == 0) {
        a = &k2;
        n = 1;
      } else if (marad(b, k2, k1, false, f, t) == 0) {
        n = 1;
      }
    }
    if (n == 2 && seb < RULESPEED) {
      if (marad(b, k1, k2, true, f, t) == 0) {
        a = &k2;
        n = 1;
      } else if (marad(b, k2, k1, true, f, t) == 0) {
        n = 1;
      }
    }
    if (n == 2 && tapad(w.events, b, k2, f) == 0)
      n = 1;
  }
  if (tapad(w.events, b, *a, f) == 0) {
    if (n == 1) {
      szabadmozgas(b, f, t, dt);
      return;
    }
    a = &k2;
  } else if (n == 2) {
    b.v = vekt2(0, 0);
    b.angularvel = 0;
    return;
  }
  gordul(b, *a, f, t, dt);
}
