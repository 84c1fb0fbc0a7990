// Rotated drawing of the small part pictures onto parallelograms, stepped in 16.16 fixed point.
#include "render/alkatresz.h"

#include <cmath>
#include <cstdint>

#include "gfx/lgr/lgrfile.h"
#include "gfx/pic8.h"

// Own rotation, written so that turning a mirrored vector by the opposite
// angle gives the exact mirror.
static vekt2 fordit(vekt2 a, double c, double s) { return {c * a.x - s * a.y, s * a.x + c * a.y}; }

static bool tengelykozel(vekt2 a) {
  double ax = std::fabs(a.x), ay = std::fabs(a.y);
  return ay < TENGELYKOZEL * ax || ax < TENGELYKOZEL * ay;
}

static vekt2 lapit(const alkatreszrajz& p, vekt2 a) { return a - p.e * ((a * p.e) * (1.0 - p.c)); }

// The x range (relative) of a row where one picture coordinate lies in [0, 1].
// q(x) = q0 + x * k; k == 0 means the row is all in or all out.
static bool koordtartomany(double q0, double k, double& lo, double& hi) {
  if (k == 0.0) {
    if (q0 >= 0.0 && q0 <= 1.0) {
      lo = -1e300;
      hi = 1e300;
      return true;
    }
    return false;
  }
  double a = -q0 / k, b = (1.0 - q0) / k;
  lo = a < b ? a : b;
  hi = a < b ? b : a;
  return true;
}

void kiskepkirak(const alkatreszrajz& p, const kiskep* k, vekt2 O, vekt2 X, vekt2 Y) {
  if (!p.view || !p.view->sor || !k || !k->kep || k->xsize < 1 || k->ysize < 1 || k->xsize > KISKEPSTRIDE ||
      k->ysize > KISKEPSTRIDE)
    return;
  if (p.lapitas) {
    O = lapit(p, O);
    X = lapit(p, X);
    Y = lapit(p, Y);
  }
  double det = X.x * Y.y - X.y * Y.x;
  if (!(std::fabs(det) > 1e-9))
    return; // collapsed (or not a number): nothing covers a pixel centre
  // The turn follows the orientation, so a mirrored part turns the mirrored way.
  double sgn = det > 0 ? 1.0 : -1.0;
  double tc = std::cos(TENGELYKOZEL), ts = std::sin(TENGELYKOZEL) * sgn;
  for (int i = 0; i < 8 && (tengelykozel(X) || tengelykozel(Y)); i++) {
    X = fordit(X, tc, ts);
    Y = fordit(Y, tc, ts);
  }
  det = X.x * Y.y - X.y * Y.x;

  double minx = O.x, maxx = O.x, miny = O.y, maxy = O.y;
  const vekt2 sarkok[3] = {O + X, O + Y, O + X + Y};
  for (const vekt2& s : sarkok) {
    minx = s.x < minx ? s.x : minx;
    maxx = s.x > maxx ? s.x : maxx;
    miny = s.y < miny ? s.y : miny;
    maxy = s.y > maxy ? s.y : maxy;
  }
  const double rx = p.ref.x, ry = p.ref.y;
  if (!std::isfinite(minx + maxx + miny + maxy + rx + ry) || maxx - minx > 1e6 || maxy - miny > 1e6)
    return;
  const int W = p.view->xsize, H = p.view->ysize;
  const bool vag = rx + minx < 2 || rx + maxx > W - 3 || ry + miny < 2 || ry + maxy > H - 3;
  if (rx + maxx < -1 || rx + minx > W + 1 || ry + maxy < -1 || ry + miny > H + 1)
    return;

  int sorfelso = (int)std::floor(ry + maxy - 0.5) + 1, soralso = (int)std::ceil(ry + miny - 0.5) - 1;
  if (sorfelso > H - 1)
    sorfelso = H - 1;
  if (soralso < 0)
    soralso = 0;

  const int w = k->xsize, h = k->ysize;
  const double ks = Y.y / det, kt = -X.y / det; // change of s and t per pixel along a row
  const long long Dh = std::llround(ks * (w - 1) * 32768.0); // per half pixel, 16.16
  const long long Eh = std::llround(kt * (h - 1) * 32768.0);
  const unsigned char atl = k->atlatszo;
  const unsigned char* kep = k->kep;

  for (int py = sorfelso; py >= soralso; py--) {
    const double dy = (py + 0.5) - ry - O.y;
    // s and t of the row at relative x 0.
    const double s0 = (-O.x * Y.y - dy * Y.x) / det;
    const double t0 = (X.x * dy + X.y * O.x) / det;
    double slo, shi, tlo, thi;
    if (!koordtartomany(s0, ks, slo, shi) || !koordtartomany(t0, kt, tlo, thi))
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
    int a = (int)std::ceil(la), b = (int)std::floor(lb);
    while ((a + 0.5) - rx < lo)
      a++;
    while ((a - 0.5) - rx >= lo && a > -4)
      a--;
    while ((b + 0.5) - rx > hi)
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
    const double ma = 2.0 * ((a + 0.5) - rx);
    long long A = std::llround(s0 * (w - 1) * 65536.0) + std::llround(ma * (double)Dh);
    long long B = std::llround(t0 * (h - 1) * 65536.0) + std::llround(ma * (double)Eh);
    const long long dA = 2 * Dh, dB = 2 * Eh;
    unsigned char* cel = p.view->sor[py];
    for (int px = a; px <= b; px++, A += dA, B += dB) {
      long long col = A >> 16, row = B >> 16;
      col = col < 0 ? 0 : (col >= w ? w - 1 : col);
      row = row < 0 ? 0 : (row >= h ? h - 1 : row);
      unsigned char c = kep[row * KISKEPSTRIDE + col];
      if (c != atl)
        cel[px] = c;
    }
  }
}

void szakaszmenten(const alkatreszrajz& p, vekt2 A, vekt2 B, double w, const kiskep* k, double e1,
                   double e2, bool side) {
  vekt2 d = B - A;
  double l = std::sqrt(d.x * d.x + d.y * d.y);
  if (!(l > 1e-12))
    return;
  vekt2 u = d * (1.0 / l);
  vekt2 A2 = A - u * e1, B2 = B + u * e2;
  vekt2 n = side ? forgat90(u) : forgatm90(u);
  vekt2 V = n * w;
  kiskepkirak(p, k, (A2 - V) * p.zoom, (B2 - A2) * p.zoom, (V * 2.0) * p.zoom);
}

void kozeppontkoruli(const alkatreszrajz& p, vekt2 C, double r, double theta, const kiskep* k, bool side) {
  vekt2 D = vekt2(std::cos(theta), std::sin(theta)) * r;
  if (side)
    szakaszmenten(p, C - D, C + D, r, k, 0.0, 0.0, side);
  else
    szakaszmenten(p, C + D, C - D, r, k, 0.0, 0.0, side);
}
