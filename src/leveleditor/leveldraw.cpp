// The editor's drawing of polygons, objects, pictures and the whole level, all with the toggling line.
#include "leveleditor/leveldraw.h"

#include <cmath>

#include "base/error.h"
#include "leveleditor/edstate.h"
#include "leveleditor/view.h"
#include "level/topol.h"

// The closing edge is reached from both ends: with 4 vertices, k = 3 with next and k = 0 without
// it both draw from v[3] to v[0].
void kirajz(const gyuru& g, int k, bool next, bool dashed) {
  int n = g.pontszam;
  if (k < 0 || k >= n) {
    belsohiba("kirajz: k out of range");
    return;
  }
  const vekt2* v = g.vertices;
  if (next)
    vonal(k < n - 1 ? v[k] : v[n - 1], k < n - 1 ? v[k + 1] : v[0], dashed);
  else
    vonal(k > 0 ? v[k - 1] : v[n - 1], k > 0 ? v[k] : v[0], dashed);
}

// Asking each vertex for its next edge draws no edge twice; a second pass would toggle it away.
void osszrajz(const gyuru& g) {
  if (g.pontszam < MINPONT || g.pontszam > MAXPONT) {
    belsohiba("osszrajz: pontszam");
    return;
  }
  for (int i = 0; i < g.pontszam; i++)
    kirajz(g, i, true, false);
}

// Ends of one line of a letter, as offsets from the object's centre. Negative y is the top: the F
// has its long bar at -0.3.
struct stroke {
  double x1, y1, x2, y2;
};

static const stroke Betu_E[] = {{-0.15, -0.3, -0.15, 0.3}, {0.15, 0.3, -0.15, 0.3}, {0.15, -0.3, -0.15, -0.3},
                                {0.1, 0, -0.15, 0}};
static const stroke Betu_F[] = {{-0.15, -0.3, -0.15, 0.3}, {0.15, -0.3, -0.15, -0.3}, {0.1, 0, -0.15, 0}};
static const stroke Betu_S[] = {{0.15, 0, 0.15, 0.3},    {-0.15, 0, -0.15, -0.3}, {0.15, 0.3, -0.15, 0.3},
                                {0.15, -0.3, -0.15, -0.3}, {0.15, 0, -0.15, 0}};
// The last stroke ends on the diagonal at y = 0.
static const stroke Betu_K[] = {{-0.15, -0.3, -0.15, 0.3}, {0.15, -0.3, -0.15, 0.07}, {0.15, 0.3, -0.093243, 0}};

template <int N>
static void strokes(vekt2 c, const stroke (&s)[N]) {
  for (const stroke& e : s)
    vonal(c + vekt2(e.x1, e.y1), c + vekt2(e.x2, e.y2));
}

// Sixteen chords of PI/8 close the circle. Its radius of 0.4 leaves room for the letters, whose
// corners lie about 0.335 from the centre.
void kerekrajz(const kerek& k) {
  vekt2 c = k.r;
  const double alfa = PI_LEVEL / 8;
  for (int i = 0; i < 16; i++)
    vonal(c + vekt2(std::cos(i * alfa), std::sin(i * alfa)) * 0.4,
          c + vekt2(std::cos((i + 1) * alfa), std::sin((i + 1) * alfa)) * 0.4);
  vonal(c + vekt2(0.02, 0.02), c + vekt2(-0.02, -0.02));
  vonal(c + vekt2(-0.02, 0.02), c + vekt2(0.02, -0.02));
  switch (k.tipus) {
  case KEREK_EXIT:
    strokes(c, Betu_E);
    break;
  case KEREK_FOOD:
    strokes(c, Betu_F);
    break;
  case KEREK_START:
    strokes(c, Betu_S);
    break;
  case KEREK_KILLER:
    strokes(c, Betu_K);
    break;
  default:
    belsohiba("kerekrajz: tipus");
  }
}

// Two sides start at the corner p and two at the opposite corner q, so each side is drawn once.
void sprajz(const sp& s) {
  vekt2 p = s.r, q = s.r + vekt2(s.szel, s.mag);
  vonal(p, p + vekt2(s.szel, 0));
  vonal(p, p + vekt2(0, s.mag));
  vonal(q, q - vekt2(s.szel, 0));
  vonal(q, q - vekt2(0, s.mag));
}

// A second call with the same level and Viewflags erases what the first drew, so the flags must
// not change in between. Null entries in the lists are skipped.
void levelrajz(const topol& t) {
  edlock lock;
  for (const gyuru* g : t.polygons)
    if (g && (g->fu ? Viewflags.grass : Viewflags.polygons))
      osszrajz(*g);
  for (const kerek* k : t.objects)
    if (k)
      kerekrajz(*k);
  if (Viewflags.pictures)
    for (const sp* s : t.pictures)
      if (s)
        sprajz(*s);
}
