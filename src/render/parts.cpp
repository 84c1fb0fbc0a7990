// Rotated drawing of the small part pictures onto parallelograms, stepped in 16.16 fixed point.
#include "render/parts.h"

#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "gfx/lgr/lgrfile.h"
#include "gfx/pic8.h"

// Own rotation, written so that turning a mirrored vector by the opposite
// angle gives the exact mirror.
static vekt2 fordit(vekt2 a, double c, double s) { return {c * a.x - s * a.y, s * a.x + c * a.y}; }

static bool tengelykozel(vekt2 a) {
  double ax = std::fabs(a.x), ay = std::fabs(a.y);
  return ay < AXISNEAR * ax || ax < AXISNEAR * ay;
}

// Rounds half away from zero, the same for x and -x (the mirror depends on it).
static inline long long kerekit(double x) {
  long long r = (long long)(std::fabs(x) + 0.5);
  return x < 0 ? -r : r;
}

static vekt2 lapit(const partdraw& p, vekt2 a) { return a - p.e * ((a * p.e) * (1.0 - p.c)); }

// A line through P and Q, kept from its lower end point so that a mirrored line gives
// the exact negative; x at a height is worked out as before for every row, with the
// slope's division made once.
struct edgeline {
  vekt2 P;
  double k = 0;
  bool flat = true; // horizontal: no x at any height
  edgeline(vekt2 a, vekt2 b) {
    if (a.y > b.y) {
      vekt2 c = a;
      a = b;
      b = c;
    }
    P = a;
    flat = !(b.y > a.y);
    if (!flat)
      k = (b.x - a.x) / (b.y - a.y);
  }
  double x(double y) const { return P.x + (y - P.y) * k; }
};

// The x range of a row between two parallel lines; false when the row misses it.
// y0 and y1 bound the rows between two horizontal lines.
static inline bool savkoz(const edgeline& A, const edgeline& B, double y0, double y1, double y, double& lo,
                          double& hi) {
  if (!A.flat && !B.flat) {
    const double xa = A.x(y), xb = B.x(y);
    lo = xa < xb ? xa : xb;
    hi = xa < xb ? xb : xa;
    return true;
  }
  if (!A.flat || !B.flat)
    return false; // not parallel: a collapsed part
  if (y < y0 || y > y1)
    return false;
  lo = -1e300;
  hi = 1e300;
  return true;
}

// to[i] = from[i] where from[i] is not the clear colour, for i < n; nothing past n is touched.
// Laying a block over twice gives what laying it once gives, so the last block of a row
// overlaps the one before it instead of falling back to single bytes.
static inline void overlay(unsigned char* to, const unsigned char* from, int n, unsigned char clear) {
#if defined(__SSE2__)
  const __m128i c = _mm_set1_epi8((char)clear);
  auto lay = [&](__m128i f, __m128i t) {
    const __m128i keep = _mm_cmpeq_epi8(f, c);
    return _mm_or_si128(_mm_and_si128(keep, t), _mm_andnot_si128(keep, f));
  };
  auto lay16 = [&](int i) {
    const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), lay(f, t));
  };
  auto lay8 = [&](int i) {
    const __m128i f = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + i));
    const __m128i t = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(to + i));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to + i), lay(f, t));
  };
  if (n >= 16) {
    int i = 0;
    for (; i + 16 <= n; i += 16)
      lay16(i);
    if (i < n)
      lay16(n - 16);
    return;
  }
  if (n >= 8) {
    lay8(0);
    lay8(n - 8);
    return;
  }
#endif
  for (int i = 0; i < n; i++) {
    const unsigned char f = from[i];
    const unsigned char m = (unsigned char)-(f != clear); // all ones where the picture shows
    to[i] = (unsigned char)((to[i] & ~m) | (f & m));
  }
}

// The parallelogram with corners C[0] = O, C[1] = O + X, C[2] = O + Y, C[3] = O + X + Y
// (relative to p.ref). Coverage is decided by the corners alone, so two parts
// with mirrored corners cover mirrored pixels whichever corner is their origin.
static void negyszog(const partdraw& p, const kiskep* k, vekt2 C[4]) {
  if (p.squash)
    for (int i = 0; i < 4; i++)
      C[i] = lapit(p, C[i]);
  vekt2 O = C[0], X = C[1] - C[0], Y = C[2] - C[0];
  double det = X.x * Y.y - X.y * Y.x;
  if (!(std::fabs(det) > 1e-9))
    return; // collapsed (or not a number): nothing covers a pixel centre
  if (tengelykozel(X) || tengelykozel(Y)) {
    // The turn follows the orientation, so a mirrored part turns the mirrored way.
    const double sgn = det > 0 ? 1.0 : -1.0;
    const double tc = std::cos(AXISNEAR), ts = std::sin(AXISNEAR) * sgn;
    for (int i = 0; i < 8 && (tengelykozel(X) || tengelykozel(Y)); i++) {
      X = fordit(X, tc, ts);
      Y = fordit(Y, tc, ts);
    }
    C[1] = O + X;
    C[2] = O + Y;
    C[3] = O + X + Y;
    det = X.x * Y.y - X.y * Y.x;
  }

  double minx = C[0].x, maxx = C[0].x, miny = C[0].y, maxy = C[0].y;
  for (int i = 1; i < 4; i++) {
    minx = C[i].x < minx ? C[i].x : minx;
    maxx = C[i].x > maxx ? C[i].x : maxx;
    miny = C[i].y < miny ? C[i].y : miny;
    maxy = C[i].y > maxy ? C[i].y : maxy;
  }
  const double rx = p.ref.x, ry = p.ref.y;
  if (!std::isfinite(minx + maxx + miny + maxy + rx + ry) || maxx - minx > 1e6 || maxy - miny > 1e6)
    return;
  const int W = p.view->xsize, H = p.view->ysize;
  if (rx + maxx < -1 || rx + minx > W + 1 || ry + maxy < -1 || ry + miny > H + 1)
    return;
  const bool vag = rx + minx < 2 || rx + maxx > W - 3 || ry + miny < 2 || ry + maxy > H - 3;

  int sorfelso = (int)std::floor(ry + maxy - 0.5) + 1, soralso = (int)std::ceil(ry + miny - 0.5) - 1;
  if (sorfelso > H - 1)
    sorfelso = H - 1;
  if (soralso < 0)
    soralso = 0;

  const int w = k->xsize, h = k->ysize;
  const double ks = Y.y / det, kt = -X.y / det; // change of s and t per pixel along a row
  const long long Dh = kerekit(ks * (w - 1) * 32768.0); // per half pixel, 16.16
  const long long Eh = kerekit(kt * (h - 1) * 32768.0);
  const unsigned char atl = k->transparent;
  const unsigned char* kep = k->kep;
  constexpr int ROWMAX = 1024;
  alignas(16) unsigned char sor[ROWMAX];

  const edgeline e02(C[0], C[2]), e13(C[1], C[3]), e01(C[0], C[1]), e23(C[2], C[3]);
  const double s0y = C[0].y < C[1].y ? C[0].y : C[1].y, s1y = C[0].y < C[1].y ? C[1].y : C[0].y;
  const double t0y = C[0].y < C[2].y ? C[0].y : C[2].y, t1y = C[0].y < C[2].y ? C[2].y : C[0].y;
  for (int py = sorfelso; py >= soralso; py--) {
    const double yr = (py + 0.5) - ry;
    double slo, shi, tlo, thi;
    if (!savkoz(e02, e13, s0y, s1y, yr, slo, shi) || !savkoz(e01, e23, t0y, t1y, yr, tlo, thi))
      continue;
    const double lo = slo > tlo ? slo : tlo, hi = shi < thi ? shi : thi;
    if (lo > hi)
      continue;
    // Pixels whose centre lies in [lo, hi].
    double la = lo + rx - 0.5, lb = hi + rx - 0.5;
    if (la < -4.0)
      la = -4.0;
    if (lb > W + 4.0)
      lb = W + 4.0;
    if (la > lb)
      continue;
    // Ceiling and floor through the truncation (la and lb lie within [-4, W + 4]).
    int a = (int)la, b = (int)lb;
    a += a < la;
    b -= b > lb;
    while ((a + 0.5) - rx < lo && a <= b)
      a++;
    while ((a - 0.5) - rx >= lo && a > -4)
      a--;
    while ((b + 0.5) - rx > hi && b >= a)
      b--;
    while ((b + 1.5) - rx <= hi && b < W + 4)
      b++;
    if (vag) {
      if (a < 0)
        a = 0;
      if (b > W - 1)
        b = W - 1;
    }
    if (a > b)
      continue;
    // s and t at relative x 0 of this row, then stepped per half pixel.
    const double dy = yr - O.y;
    const double s0 = (-O.x * Y.y - dy * Y.x) / det;
    const double t0 = (X.x * dy + X.y * O.x) / det;
    const double ma = 2.0 * ((a + 0.5) - rx);
    long long A = kerekit(s0 * (w - 1) * 65536.0) + kerekit(ma * (double)Dh);
    long long B = kerekit(t0 * (h - 1) * 65536.0) + kerekit(ma * (double)Eh);
    const long long dA = 2 * Dh, dB = 2 * Eh;
    unsigned char* cel = p.view->sor[py];
    const long long Avege = A + (b - a) * dA, Bvege = B + (b - a) * dB;
    const long long amax = ((long long)w << 16) - 1, bmax = ((long long)h << 16) - 1;
    if (A >= 0 && A <= amax && Avege >= 0 && Avege <= amax && B >= 0 && B <= bmax && Bvege >= 0 &&
        Bvege <= bmax) {
      // Both ends inside the picture: so is every pixel between them.
      std::int32_t a32 = (std::int32_t)A, b32 = (std::int32_t)B;
      const std::int32_t da32 = (std::int32_t)dA, db32 = (std::int32_t)dB;
      // The row's picture pixels first, then laid over the view sixteen at a time
      // where they are not clear: no branch on the picture's edges, which mispredict.
      const int n = b - a + 1;
      if (n > ROWMAX) {
        for (int px = a; px <= b; px++, a32 += da32, b32 += db32) {
          const unsigned char c = kep[(b32 >> 16) * KISKEPSTRIDE + (a32 >> 16)];
          cel[px] = c == atl ? cel[px] : c;
        }
        continue;
      }
      for (int i = 0; i < n; i++, a32 += da32, b32 += db32)
        sor[i] = kep[(b32 >> 16) * KISKEPSTRIDE + (a32 >> 16)];
      overlay(cel + a, sor, n, atl);
      continue;
    }
    for (int px = a; px <= b; px++, A += dA, B += dB) {
      long long col = A >> 16, row = B >> 16;
      col = col < 0 ? 0 : (col >= w ? w - 1 : col);
      row = row < 0 ? 0 : (row >= h ? h - 1 : row);
      const unsigned char c = kep[row * KISKEPSTRIDE + col];
      const unsigned char d = cel[px];
      cel[px] = c == atl ? d : c;
    }
  }
}

static bool hasznalhato(const partdraw& p, const kiskep* k) {
  return p.view && p.view->sor && k && k->kep && k->xsize >= 1 && k->ysize >= 1 && k->xsize <= KISKEPSTRIDE &&
         k->ysize <= KISKEPSTRIDE;
}

void drawkiskep(const partdraw& p, const kiskep* k, vekt2 O, vekt2 X, vekt2 Y) {
  if (!hasznalhato(p, k))
    return;
  vekt2 C[4] = {O, O + X, O + Y, O + X + Y};
  negyszog(p, k, C);
}

void alongsegment(const partdraw& p, vekt2 A, vekt2 B, double w, const kiskep* k, double e1,
                   double e2, bool side) {
  if (!hasznalhato(p, k))
    return;
  vekt2 d = B - A;
  double l = std::sqrt(d.x * d.x + d.y * d.y);
  if (!(l > 1e-12))
    return;
  vekt2 u = d * (1.0 / l);
  vekt2 A2 = A - u * e1, B2 = B + u * e2;
  // The band's two long sides, the same whichever way the picture faces.
  vekt2 V = forgatm90(u) * w;
  vekt2 La = (A2 - V) * p.zoom, Ra = (A2 + V) * p.zoom, Lb = (B2 - V) * p.zoom, Rb = (B2 + V) * p.zoom;
  vekt2 C[4];
  if (side) {
    C[0] = Ra, C[1] = Rb, C[2] = La, C[3] = Lb;
  } else {
    C[0] = La, C[1] = Lb, C[2] = Ra, C[3] = Rb;
  }
  negyszog(p, k, C);
}

void aroundcentre(const partdraw& p, vekt2 C, double r, double theta, const kiskep* k, bool side) {
  vekt2 D = vekt2(std::cos(theta), std::sin(theta)) * r;
  if (side)
    alongsegment(p, C - D, C + D, r, k, 0.0, 0.0, side);
  else
    alongsegment(p, C + D, C - D, r, k, 0.0, 0.0, side);
}
