// Polygons: construction, vertex editing, nearest vertex, and the per-polygon topology helpers.
#include <cmath>
#include <cstring>
#include <new>

#include "base/error.h"
#include "base/frame.h"
#include "level/topol.h"

// Keeps a polygon's vertices in a heap array with spare room, edits them and answers geometric
// questions about the outline. Edge i runs from vertex i to the next one, and the index wraps so
// that the last vertex joins the first. Lines are passed as a start point and a direction vector.
// is_ccw reports an internal error when neighbouring vertices coincide, so separate_vertices,
// which moves them apart, belongs before it.
static vekt2* ujtomb(int n) {
  vekt2* t = new (std::nothrow) vekt2[n];
  if (!t)
    hiba("gyuru: not enough memory!");
  return t;
}

gyuru::gyuru() {
  capacity = SPAREVERTICES;
  vertices = ujtomb(capacity);
  if (!vertices)
    return;
  pontszam = 4;
  vertices[0] = {-24, -8};
  vertices[1] = {24, -8};
  vertices[2] = {24, 2};
  vertices[3] = {-24, 2};
}

gyuru::gyuru(int n) {
  if (n < MINPONT || n > MAXPONT) {
    belsohiba("gyuru(n): n out of range!");
    return;
  }
  vertices = ujtomb(n + SPAREVERTICES);
  if (!vertices)
    return;
  capacity = n + SPAREVERTICES;
  pontszam = n;
}

gyuru::~gyuru() { delete[] vertices; }

void gyuru::ujkoord(int k, double x, double y) {
  if (k < 0 || k >= pontszam) {
    belsohiba("gyuru::ujkoord: k out of range!");
    return;
  }
  vertices[k] = {x, y};
}

// Opens a slot at k by shifting the vertices from k upwards. Slot k keeps its old value, so k and
// k + 1 are equal until the caller sets one with ujkoord.
bool gyuru::beszur(int k) {
  if (pontszam + 1 > MAXPONT) {
    static const char* const szoveg[] = {"You cannot add more points to this GYURU!"};
    if (Levelmessage)
      Levelmessage(szoveg, 1, false);
    return false;
  }
  if (k < 0 || k >= pontszam) {
    belsohiba("gyuru::beszur-ban k >= pontszam!");
    return false;
  }
  if (pontszam >= capacity) {
    // The new array is obtained before the old one is deleted, so running out of memory leaves the
    // polygon intact.
    vekt2* uj = ujtomb(capacity + SPAREVERTICES);
    if (!uj)
      return false;
    for (int i = 0; i < pontszam; i++)
      uj[i] = vertices[i];
    delete[] vertices;
    vertices = uj;
    capacity += SPAREVERTICES;
  }
  for (int i = pontszam; i > k; i--)
    vertices[i] = vertices[i - 1];
  pontszam++;
  return true;
}

void gyuru::torol(int k) {
  if (k < 0 || k >= pontszam) {
    belsohiba("gyuru::torol: k out of range!");
    return;
  }
  // At the minimum count the call does nothing and reports nothing.
  if (pontszam <= MINPONT)
    return;
  for (int i = k; i < pontszam - 1; i++)
    vertices[i] = vertices[i + 1];
  pontszam--;
}

double gyuru::nearest(vekt2 p, int& index) const {
  double best = 1e15;
  index = 0;
  for (int i = 0; i < pontszam; i++) {
    vekt2 d = vertices[i] - p;
    double q = d * d;
    if (q < best) {
      best = q;
      index = i;
    }
  }
  return std::sqrt(best);
}

void gyuru::separate_vertices() {
  for (int i = 0; i < pontszam; i++) {
    vekt2& a = vertices[i];
    const vekt2& b = vertices[(i + 1) % pontszam];
    if (std::fabs(a.x - b.x) < 2e-7 && std::fabs(a.y - b.y) < 2e-7) {
      a.x += (1.0 + veletlen(1000) / 1200.0) * 0.0002;
      a.y += (1.0 + veletlen(1000) / 1200.0) * 0.0002;
    }
  }
}

// Angle at b, turning counterclockwise from c to a with y upwards. A difference of -5e-8 becomes
// just under a full turn and is brought back to -5e-8, so balszog sees it as almost zero rather
// than as a full circle.
static double nyers_szog(vekt2 a, vekt2 b, vekt2 c) {
  double s = std::atan2(a.y - b.y, a.x - b.x) - std::atan2(c.y - b.y, c.x - b.x);
  if (s < 0)
    s += 2 * PI_LEVEL;
  if (s > 2 * PI_LEVEL - 1e-7)
    s -= 2 * PI_LEVEL;
  return s;
}

// Takes a by reference because it moves that vertex sideways in steps of 0.0002 while the angle is
// nearly zero. Callers must expect the polygon itself to change.
double balszog(vekt2& a, vekt2 b, vekt2 c) {
  if ((a.x == b.x && a.y == b.y) || (c.x == b.x && c.y == b.y)) {
    belsohiba("balszog: ket pont egybeesik!");
    return 0;
  }
  double s = nyers_szog(a, b, c);
  // Far from the origin a nudge can vanish in rounding; give up then rather than spin.
  for (int n = 0; s < 2e-7 && n < 100000; n++) {
    vekt2 el = forgat90(a - b);
    normalizal(el);
    vekt2 uj = a + el * 0.0002;
    if (uj.x == a.x && uj.y == a.y)
      break;
    a = uj;
    s = nyers_szog(a, b, c);
  }
  return s;
}

int gyuru::is_ccw() {
  double sum = 0;
  for (int i = 0; i < pontszam; i++) {
    vekt2& elozo = vertices[(i + pontszam - 1) % pontszam];
    // Each term is the left-hand angle minus a half turn. A counterclockwise rectangle gives 4 *
    // (pi/2 - pi) = -2 pi, a clockwise one +2 pi, so only the former passes.
    sum += balszog(elozo, vertices[i], vertices[(i + 1) % pontszam]) - PI_LEVEL;
  }
  return std::fabs(sum + 2 * PI_LEVEL) <= 0.1 && sum <= 0 ? 1 : 0;
}

int gyuru::crossings(vekt2 p, vekt2 d) const {
  int n = 0;
  for (int i = 0; i < pontszam; i++) {
    vekt2 a = vertices[i];
    vekt2 e = vertices[(i + 1) % pontszam] - a;
    n += szakaszmetszes(p, d, a, e);
  }
  return n;
}

// Returns the first hit in vertex order, not the one nearest p, and sets out only when it returns
// 1.
int gyuru::first_intersection(vekt2 p, vekt2 d, int skip, vekt2& out) const {
  vekt2 q = p + d;
  double minx = std::fmin(p.x, q.x), maxx = std::fmax(p.x, q.x);
  double miny = std::fmin(p.y, q.y), maxy = std::fmax(p.y, q.y);
  for (int i = 0; i < pontszam; i++) {
    // Skips edge skip and its two neighbours, which share its end points; with 4 vertices and skip
    // 0, only edge 2 is tested. A negative skip tests every edge.
    if (skip >= 0) {
      int elotte = (skip + pontszam - 1) % pontszam, utana = (skip + 1) % pontszam;
      if (i == skip || i == elotte || i == utana)
        continue;
    }
    vekt2 a = vertices[i];
    vekt2 b = vertices[(i + 1) % pontszam];
    if ((a.x < minx && b.x < minx) || (a.x > maxx && b.x > maxx))
      continue;
    if ((a.y < miny && b.y < miny) || (a.y > maxy && b.y > maxy))
      continue;
    if (szakaszerintes(p, d, a, b - a)) {
      out = ketegyenesmetszes(p, d, a, b - a);
      return 1;
    }
  }
  return 0;
}
