// The two-dimensional vector of the game world and the geometric tests built on it.
#pragma once

#include <cmath>

struct vekt2 {  // two-dimensional vector (vekt2: vector)
  double x = 0.0, y = 0.0;
  constexpr vekt2() = default;
  constexpr vekt2(double x_, double y_) : x(x_), y(y_) {}
};

inline constexpr vekt2 nullvektor{0.0, 0.0};  // zero vector
inline constexpr vekt2 ivektor{1.0, 0.0};  // unit vector along x
inline constexpr vekt2 jvektor{0.0, 1.0};  // unit vector along y

inline vekt2 operator+(vekt2 a, vekt2 b) { return {a.x + b.x, a.y + b.y}; }
inline vekt2 operator-(vekt2 a, vekt2 b) { return {a.x - b.x, a.y - b.y}; }
inline vekt2 operator-(vekt2 a) { return {-a.x, -a.y}; }
inline vekt2 operator*(double s, vekt2 a) { return {a.x * s, a.y * s}; }
inline vekt2 operator*(vekt2 a, double s) { return {a.x * s, a.y * s}; }
// The dot product, summed y first as the physics has always done it.
inline double operator*(vekt2 a, vekt2 b) { return a.y * b.y + a.x * b.x; }

// The stop for a root of a negative number (or NaN); kept out of line so that
// the root itself inlines.
double negative_root();
// Square root with a negative-argument stop and one Newton step.
inline double gyok(double v) {
  if (!(v >= 0.0)) [[unlikely]]
    return negative_root();
  double s = std::sqrt(v);
  if (s == 0.0)
    return 0.0;
  // One Newton step keeps results exact where the hardware root is off by an ulp.
  return (s + v / s) * 0.5;
}

inline double hossz(vekt2 a) { return gyok(a.y * a.y + a.x * a.x); }  // length
inline vekt2 egysegvektor(vekt2 a) { return a * (1.0 / hossz(a)); }  // unit vector of a
inline void normalizal(vekt2& a) {  // normalise in place
  double r = 1.0 / hossz(a);
  a.x *= r;
  a.y *= r;
}
void forgat(vekt2& a, double angle);  // rotate by angle (radians)
inline vekt2 forgat90(vekt2 a) { return {-a.y, a.x}; }  // rotate by +90 degrees
inline vekt2 forgatm90(vekt2 a) { return {a.y, -a.x}; }  // rotate by -90 degrees

vekt2 ketegyenesmetszes(vekt2 a, vekt2 b, vekt2 c, vekt2 d);  // intersection of the lines a + t b and c + s d
double pontszakasztav(vekt2 p, vekt2 a, vekt2 d);  // distance from point p to segment a -> a+d
double pontegyenestav(vekt2 p, vekt2 a, vekt2 d);  // distance from point p to the line through a along d
vekt2 ketkormetszes(vekt2 a, vekt2 b, double r1, double r2);  // intersection of two circles, left of a -> b
int egyeneskormetszes(vekt2 a, vekt2 d, vekt2 c, double r, vekt2& out);  // intersection of a line and a circle
int kulonoldalon(vekt2 d, vekt2 p, vekt2 q);  // p and q lie on different sides of direction d
int kulonoldalon_tures(vekt2 d, vekt2 p, vekt2 q);  // the same with a tolerance
// Segments a -> a+b and c -> c+d cross. A point exactly on the other's line counts
// as lying on its right, so a touching end point counts for one orientation and not
// the other: a ray through a vertex shared by two edges then counts it once.
int szakaszmetszes(vekt2 a, vekt2 b, vekt2 c, vekt2 d);
// Segments touch or cross, within 1e-8.
int szakaszerintes(vekt2 a, vekt2 b, vekt2 c, vekt2 d);
