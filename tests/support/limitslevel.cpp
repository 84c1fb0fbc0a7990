// Builds the level at every limit of the level format (see limitslevel.h).
#include "support/limitslevel.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr int COLS = 27, ROWS = 11; // the islands' grid above the floor band
static_assert(COLS * ROWS == LIMITS_ISLANDS);
constexpr int GRASSVERTICES = 10;
constexpr int ISLANDVERTICES = 13; // some islands get one more to make up the total
constexpr int EXTRA = LIMITS_VERTICES - MAXPONT - LIMITS_GRASS * GRASSVERTICES - LIMITS_ISLANDS * ISLANDVERTICES;
static_assert(EXTRA >= 0 && EXTRA <= LIMITS_ISLANDS);
constexpr double BAND = 40;       // free height above the floor
constexpr double MARGIN = 8;      // islands keep this far from the outer walls
constexpr double ISLANDRADIUS = 1.5;

double colx(const limitsplace& at, double c) { return at.x + MARGIN + c * (at.width - 2 * MARGIN) / (COLS - 1); }
double rowy(const limitsplace& at, double r) {
  return at.y + MARGIN + r * (at.height - MARGIN - BAND - MARGIN) / (ROWS - 1);
}

// The outer polygon: the floor from left to right in many vertices, then the walls.
gyuru* outer(const limitsplace& at) {
  gyuru* g = new gyuru(MAXPONT);
  const int floor = MAXPONT - 3;
  for (int i = 0; i < floor; ++i)
    g->vertices[i] = {at.x + at.width * i / (floor - 1), at.y + at.height};
  g->vertices[floor] = {at.x + at.width, at.y};
  g->vertices[floor + 1] = {at.x, at.y};
  g->vertices[floor + 2] = {at.x, at.y + at.height / 2};
  return g;
}

gyuru* island(vekt2 c, int n, double phase) {
  gyuru* g = new gyuru(n);
  for (int i = 0; i < n; ++i) {
    double a = phase + 2 * PI_LEVEL * i / n;
    double r = ISLANDRADIUS * (i % 2 ? 0.8 : 1.0);
    g->vertices[i] = {c.x + r * std::cos(a), c.y + r * std::sin(a)};
  }
  return g;
}

// A grass strip on the floor: its widest edge lies in the ground, the others on the floor.
gyuru* grass(const limitsplace& at, double x1, double x2) {
  gyuru* g = new gyuru(GRASSVERTICES);
  const double floor = at.y + at.height;
  g->vertices[0] = {x1, floor + 1};
  g->vertices[1] = {x2, floor + 1};
  for (int i = 0; i < GRASSVERTICES - 2; ++i)
    g->vertices[2 + i] = {x2 - (x2 - x1) * i / (GRASSVERTICES - 3), floor};
  g->fu = 1;
  return g;
}

} // namespace

vekt2 limits_start(const limitsplace& at) { return {at.x + at.width - 6, at.y + at.height - 0.8}; }

void limits_add_vertex(topol& t, int k) {
  gyuru* g = t.polygons[1 + k];
  g->beszur(0);
  g->vertices[1] = (g->vertices[0] + g->vertices[2]) * 0.5;
}

std::unique_ptr<topol> limits_level(const limitsplace& at) {
  auto t = std::make_unique<topol>();
  t->clear();
  std::snprintf(t->levelname, sizeof t->levelname, "%s", LIMITS_LEVELNAME);
  std::snprintf(t->lgrname, sizeof t->lgrname, "%s", LIMITS_LGRNAME);
  std::snprintf(t->foregroundname, sizeof t->foregroundname, "%s", "ground");
  std::snprintf(t->backgroundname, sizeof t->backgroundname, "%s", "sky");

  int slot = 0;
  t->polygons[slot++] = outer(at);
  for (int k = 0; k < LIMITS_ISLANDS; ++k) {
    int c = k % COLS, r = k / COLS;
    t->polygons[slot++] = island({colx(at, c), rowy(at, r)}, ISLANDVERTICES + (k < EXTRA), 0.1 * k);
  }
  t->polygons[slot++] = grass(at, at.x + 20, at.x + 60);
  t->polygons[slot++] = grass(at, at.x + 100, at.x + 140);

  // The objects sit between the islands, every kind and every food subtype and animation.
  int o = 0;
  vekt2 s = limits_start(at);
  t->objects[o++] = new kerek(s.x, s.y, KEREK_START);
  for (int k = 0, food = 0; o < MAXKEREK; ++k) {
    int c = k % (COLS - 1), r = k / (COLS - 1);
    int kind = k == 0 ? KEREK_EXIT : k % 3 == 0 ? KEREK_KILLER : KEREK_FOOD;
    kerek* obj = new kerek(colx(at, c + 0.5), rowy(at, r + 0.5), kind);
    if (kind == KEREK_FOOD) {
      obj->foodkind = food % (FOOD_RIGHT + 1);
      obj->animation = food % (MAXANIMATION + 1);
      food++;
    }
    t->objects[o++] = obj;
  }

  // The pictures cover the level in a grid, cycling through what default.lgr offers.
  struct kind {
    const char *picture, *texture, *mask;
  };
  static const kind kinds[] = {{"rimstone", "", ""}, {"tree", "", ""}, {"cloud1", "", ""}, {"bush", "", ""},
                               {"", "stone", "mstrip"}, {"", "sand", "mblob"}};
  constexpr int PCOLS = 100, PROWS = MAXSPRITE / PCOLS;
  static_assert(PCOLS * PROWS == MAXSPRITE);
  for (int i = 0; i < MAXSPRITE; ++i) {
    const kind& k = kinds[i % (sizeof kinds / sizeof kinds[0])];
    double x = at.x + 4 + (at.width - 16) * (i % PCOLS) / (PCOLS - 1);
    double y = at.y + 2 + (at.height - 8) * (i / PCOLS) / (PROWS - 1);
    sp* p = new sp(x, y, k.picture, k.texture, k.mask);
    p->distance = 1 + (i * 37) % 999;
    p->clipping = i % 3;
    t->pictures[i] = p;
  }
  t->pictures[0]->distance = 1;
  t->pictures[1]->distance = 999;
  return t;
}
