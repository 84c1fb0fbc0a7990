// The guarded square root, rotation and the geometric tests of the game world.
#include "geom/vekt2.h"

#include <cmath>

#include "base/error.h"

// Plane geometry on vectors passed by value, where a line is a point plus a direction. Side and
// distance tests take the dot product with the direction turned by 90 degrees. The segment tests
// ask the side question twice, once from each segment.
double negative_root() {
  belsohiba("Gyokvonas negativ szammal!");
  return 1.0;
}

void forgat(vekt2& a, double angle) {
  double c = std::cos(angle), s = std::sin(angle);
  double x = c * a.x - s * a.y;
  double y = c * a.y + s * a.x;
  a.x = x;
  a.y = y;
}

vekt2 ketegyenesmetszes(vekt2 a, vekt2 b, vekt2 c, vekt2 d) {
  vekt2 n = forgat90(b);
  // Nearly parallel lines have no usable single crossing, so one of the given points is returned
  // instead.
  if (std::fabs(n * d) < 1e-8) {
    // Makes d run the same way as b while covering the same stretch. With a = (0,0), b = (1,0), c
    // = (5,0), d = (-2,0), c becomes (3,0), which lies ahead of a and is returned.
    if (b * d < 0) {
      c = c + d;
      d = -d;
    }
    return (c - a) * b > 0 ? c : a;
  }
  normalizal(b);
  normalizal(d);
  // n still has the length b had before normalising, but it cancels in the quotient.
  double t = (n * (c - a)) / (n * d);
  return c - d * t;
}

double pontszakasztav(vekt2 p, vekt2 a, vekt2 d) {
  vekt2 w = p - a;
  double d1 = d * w;
  // Before the start; a zero d also ends here, before it would be normalised.
  if (d1 <= 0)
    return hossz(w);
  if (d * d <= d1)
    return hossz(w - d);
  return std::fabs(forgat90(egysegvektor(d)) * w);
}

double pontegyenestav(vekt2 p, vekt2 a, vekt2 d) {
  return std::fabs(forgat90(egysegvektor(d)) * (p - a));
}

vekt2 ketkormetszes(vekt2 a, vekt2 b, double r1, double r2) {
  vekt2 d = b - a;
  double l = hossz(d);
  // Circles that do not meet are nudged until they just do, which keeps the root below from
  // getting a negative argument.
  if (l >= r1 + r2)
    l = r1 + r2 - 1e-6;
  if (r1 >= l + r2)
    r1 = l + r2 - 1e-5;
  if (r2 >= l + r1)
    r2 = l + r1 - 1e-5;
  vekt2 w = d * (1.0 / l);
  vekt2 n = forgat90(w);
  double ta = (r1 * r1 - r2 * r2 + l * l) / (2 * l);
  double h = gyok(r1 * r1 - ta * ta);
  return a + ta * w + h * n;
}

int egyeneskormetszes(vekt2 a, vekt2 d, vekt2 c, double r, vekt2& out) {
  vekt2 w = c - a;
  vekt2 dn = d;
  normalizal(dn);
  double s = dn * w;
  double k = pontegyenestav(c, a, dn);
  double q = r * r - k * k;
  if (q < 0)
    return 0;
  double h = std::sqrt(q);
  // Subtracting h picks the crossing met first when travelling along d. On a miss, out is left
  // untouched.
  out = a + dn * s - dn * h;
  return 1;
}

// q is the step from p to the second point, not a point itself.
int kulonoldalon(vekt2 d, vekt2 p, vekt2 q) {
  vekt2 n = forgat90(d);
  bool s1 = n * p > 0;
  bool s2 = n * (p + q) > 0;
  return s1 != s2 ? 1 : 0;
}

int szakaszmetszes(vekt2 a, vekt2 b, vekt2 c, vekt2 d) {
  return kulonoldalon(b, c - a, d) && kulonoldalon(d, a - c, b) ? 1 : 0;
}

static int oldal(vekt2 n, vekt2 x) {
  double s = n * x;
  if (s > 1e-8)
    return 1;
  if (s < -1e-8)
    return -1;
  return 0;
}

int kulonoldalon_tures(vekt2 d, vekt2 p, vekt2 q) {
  vekt2 n = forgat90(d);
  int s1 = oldal(n, p), s2 = oldal(n, p + q);
  // Only two points clearly on the same side fail; a side of 0 passes.
  if (s1 == s2 && s1 != 0)
    return 0;
  return 1;
}

int szakaszerintes(vekt2 a, vekt2 b, vekt2 c, vekt2 d) {
  return kulonoldalon_tures(b, c - a, d) && kulonoldalon_tures(d, a - c, b) ? 1 : 0;
}
