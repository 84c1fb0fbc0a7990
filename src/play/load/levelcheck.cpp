// The level check: topology with its place, objects, the grid's and brushes' limits, names of the set.
#include "play/load/levelcheck.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "base/files.h"
#include "gfx/lgr/lgrfile.h"
#include "level/leveltext.h"
#include "level/levformat.h"
#include "level/topology.h"
#include "play/load/picfit.h"
#include "sim/motor.h"
#include "sim/objects.h"
#include "sim/szakaszok.h"

namespace {

// Tests a level against what the game accepts and can draw, and words what it finds as errors or
// warnings. level_faults runs the passes in a fixed order over one shared collector, which keeps
// the faults in the order found. The topology pass works on the level itself and empties object
// slots for a while, so it must refill them before the object pass reads them. The passes after it
// only read the level; without a graphics set the name checks are skipped and picture sizes count
// as zero. levelfault_line turns a fault's zero-based slots into text counted from 1. The
// remaining functions pick a graphics set and judge file names.
const char* const KINDNAME[] = {"object", "exit", "food", "killer", "start"};
// The type value itself is the index, so the table must follow the order of the KEREK_ constants
// from KEREK_EXIT to KEREK_START. A type outside that range gets entry 0, "object", instead of a
// read past the table.
const char* kindname(int t) { return t >= KEREK_EXIT && t <= KEREK_START ? KINDNAME[t] : KINDNAME[0]; }

[[gnu::format(printf, 1, 2)]] std::string fmt(const char* f, ...);
std::string fmt(const char* f, ...) {
  // Longer text is cut to 511 characters: vsnprintf stops at the buffer's size and still ends it
  // with a zero.
  char buf[512];
  va_list ap;
  va_start(ap, f);
  std::vsnprintf(buf, sizeof buf, f, ap);
  va_end(ap);
  return buf;
}

std::string quoted(const char* name, int n) { return level_text_quote(name, n); }

struct collector {
  std::vector<levelfault> out;
  void add(bool error, levelpart part, int index, int vertex, std::string text) {
    levelfault f;
    f.error = error;
    f.part = part;
    f.index = index;
    f.vertex = vertex;
    f.text = std::move(text);
    out.push_back(std::move(f));
  }
};

// Distance from p to the nearest solid edge.
double ground_distance(const topol& t, vekt2 p) {
  // Stays 1e300 when there is no solid polygon, which callers then read as far from ground. The
  // distance has no sign: for a point inside ground it is the depth below the surface, so callers
  // ask levegoben which side the point is on.
  double best = 1e300;
  for (const gyuru* g : t.polygons)
    if (g && !g->fu)
      for (int i = 0; i < g->pontszam; ++i) {
        vekt2 a = g->vertices[i];
        // The third argument is the edge as a vector from a, not its end point. The modulo closes
        // the polygon from its last vertex to its first.
        double d = pontszakasztav(p, a, g->vertices[(i + 1) % g->pontszam] - a);
        if (d < best)
          best = d;
      }
  return best;
}

// Objects the check has set aside, put back however it ends.
struct aside {
  topol& t;
  std::vector<std::pair<int, kerek*>> held;
  explicit aside(topol& t_) : t(t_) {}
  // Runs when topology returns or unwinds, so the later passes see the level complete again. The
  // pointers are only parked here and nothing is deleted.
  ~aside() {
    for (auto& [k, o] : held)
      t.objects[k] = o;
  }
  void hold(int k) {
    held.push_back({k, t.objects[k]});
    t.objects[k] = nullptr;
  }
};

// The topology check stops at its first fault; an object outside or a start in the
// ground is set aside and the check run again, so that every one of them is named.
void topology(topol& t, collector& c) {
  aside set(t);
  topolfault h;
  bool found = false;
  // A break inside the switch leads to the break below it, which ends the loop; continue skips
  // that one and checks again. Only the two object faults continue, and each empties a slot first,
  // so the loop must end. With two objects outside, the first two passes name one each and the
  // third finds no more of them.
  for (;;) {
    topolcheck(t, nullptr, &h);
    // Remembered across passes, because the last one reports nincs once the objects at fault are
    // out of the way.
    found = found || h.fajta != topolfaultkind::nincs;
    switch (h.fajta) {
    case topolfaultkind::nincs:
      break;
    case topolfaultkind::manyvertices:
      c.add(true, levelpart::level, -1, -1,
            fmt("the level has %d vertices; the game takes at most %d", h.vertexcount, TOPOL_MAXVERTICES));
      break;
    case topolfaultkind::metszes: {
      const gyuru* q = t.polygons[h.gyuru];
      // The edge is named by its end vertex, counted from 1: edge 3 of a polygon with 4 vertices
      // gives (3 + 1) % 4 = 0, printed as vertex 1.
      int next = (h.el + 1) % q->pontszam;
      c.add(true, levelpart::polygon, h.gyuru, h.el,
            fmt("the edge to vertex %d crosses %s at (%.6g, %.6g)", next + 1,
                h.masik == h.gyuru ? "another edge of this polygon" : fmt("polygon %d", h.masik + 1).c_str(),
                h.hely.x, h.hely.y));
      break;
    }
    case topolfaultkind::kivul:
      c.add(true, levelpart::object, h.kerek, -1,
            fmt("%s at (%.6g, %.6g) is outside the level: more than 1 unit beyond every vertex",
                kindname(t.objects[h.kerek]->tipus), h.hely.x, h.hely.y));
      // The message reads the object's type through its slot, so the slot may be emptied only
      // after it.
      set.hold(h.kerek);
      continue;
    case topolfaultkind::startinground:
      c.add(true, levelpart::object, h.kerek, -1,
            fmt("the start at (%.6g, %.6g) is inside ground; it must be in the air (is the outermost polygon "
                "around the air?)",
                h.hely.x, h.hely.y));
      set.hold(h.kerek);
      continue;
    }
    break;
  }
  // The flag is worth a message only when no pass found a fault that would explain it.
  if (!found && t.hibas)
    c.add(true, levelpart::level, -1, -1,
          "the file carries the topology-error flag, so the game refuses it; save or build it again");
}

void objects(const topol& t, collector& c) {
  // Objects beyond the polygons are the topology check's to report.
  double minx, miny, maxx, maxy;
  t.bounds(false, minx, miny, maxx, maxy);
  int exits = 0, starts = 0, first = -1;
  for (int k = 0; k < MAXKEREK; ++k) {
    const kerek* o = t.objects[k];
    if (!o)
      continue;
    if (o->tipus == KEREK_EXIT)
      exits++;
    if (o->tipus == KEREK_START) {
      // The first start fails this test and is remembered; later ones are reported against it.
      // With starts in slots 4 and 9 the fault goes to slot 9 and its text says the first is
      // object 5.
      if (starts++)
        c.add(true, levelpart::object, k, -1, fmt("a second start (the first is object %d); a level has one", first + 1));
      else
        first = k;
    }
    // The same margin of 1 unit as in the topology check's message, so an object outside this box
    // is not reported a second time here.
    bool inbox = o->r.x >= minx - 1 && o->r.x <= maxx + 1 && o->r.y >= miny - 1 && o->r.y <= maxy + 1;
    if (inbox && (o->tipus == KEREK_EXIT || o->tipus == KEREK_FOOD || o->tipus == KEREK_KILLER)) {
      if (t.levegoben(nullptr, &o->r))
        continue;
      double d = ground_distance(t, o->r);
      // True when the object lies too deep for a wheel to touch, which makes the fault an error.
      // Nearer the surface it is a warning, and a killer gets no more than a warning at any depth.
      bool reach = o->tipus != KEREK_KILLER && d >= OBJECTRADIUS + WHEELRADIUS;
      c.add(reach, levelpart::object, k, -1,
            fmt("%s at (%.6g, %.6g) is inside ground, %.3g below the surface%s", kindname(o->tipus), o->r.x,
                o->r.y, d, reach ? ": no wheel or head can touch it" : ""));
    }
  }
  if (!exits)
    c.add(true, levelpart::level, -1, -1, "no exit (flower): the ride can never be finished");
  if (!starts)
    c.add(true, levelpart::level, -1, -1, "no start object: the game cannot place the bike");
  // The bike at its start pose, its front (left) wheel on the start; a start in the
  // ground is the topology check's to report.
  if (starts != 1 || !t.levegoben(nullptr, &t.objects[first]->r))
    return;
  const kerek* s = t.objects[first];
  motor m;
  motor_alapallas(m);
  // Level positions have y pointing down and the bike's pose has y pointing up, hence the sign
  // change here and the change back before the ground is asked. off moves the whole pose so that
  // the front wheel's centre falls on the start.
  vekt2 start(s->r.x, -s->r.y), off = start - m.front.r;
  // A wheel may rest on the ground (it is pushed out of it); a head that touches it dies.
  struct {
    const char* what;
    vekt2 p;
    double r;
  } parts[] = {{"rear wheel", m.rear.r + off, 0.0}, {"head", m.head + off, HEADRADIUS}};
  for (const auto& p : parts) {
    vekt2 q(p.p.x, -p.p.y);
    bool air = t.levegoben(nullptr, &q);
    // A radius of 0 marks a part that is at fault only inside ground. The head is also reported
    // from the air when the nearest edge is no farther than HEADRADIUS; a distance of exactly the
    // radius counts as touching.
    if (air && (p.r == 0 || ground_distance(t, q) > p.r))
      continue;
    c.add(true, levelpart::object, first, -1,
          fmt("the bike's %s at its start pose (%.6g, %.6g) is %s ground", p.what, q.x, q.y,
              air ? "touching" : "inside"));
  }
}

// The segment grid and the brushes must hold the solid polygons; grass must lie where
// the brushes reach.
void extents(const topol& t, collector& c) {
  struct extreme {
    double v;
    int g, i;
  };
  // Index 0 is x and index 1 is y. Each extreme keeps the polygon and vertex it came from, so that
  // a fault can point at the vertex to move.
  extreme lo[2] = {{1e300, -1, -1}, {1e300, -1, -1}}, hi[2] = {{-1e300, -1, -1}, {-1e300, -1, -1}};
  for (int gi = 0; gi < MAXGYURU; ++gi) {
    const gyuru* g = t.polygons[gi];
    if (!g || g->fu)
      continue;
    for (int i = 0; i < g->pontszam; ++i)
      for (int a = 0; a < 2; ++a) {
        double v = a ? g->vertices[i].y : g->vertices[i].x;
        if (v < lo[a].v)
          lo[a] = {v, gi, i};
        if (v > hi[a].v)
          hi[a] = {v, gi, i};
      }
  }
  // One solid vertex fills all four extremes, so this single test finds a level without solid
  // polygons; it also keeps n above zero in the mean below.
  if (lo[0].g < 0)
    return;
  for (int a = 0; a < 2; ++a) {
    double ext = hi[a].v - lo[a].v;
    // The limit is exclusive: an extent of 187.9 passes and 188 is reported.
    if (ext < LEVEL_MAXEXTENT)
      continue;
    // Name the end that lies farther from the level's middle of the other vertices.
    double sum = 0;
    int n = 0;
    for (const gyuru* g : t.polygons)
      if (g && !g->fu)
        for (int i = 0; i < g->pontszam; ++i, ++n)
          sum += a ? g->vertices[i].y : g->vertices[i].x;
    // The mean takes in every solid vertex, the extremes too. For x values 0, 0, 10, 10 and 300 it
    // is 64; the high end is 236 away and the low end 64, so the vertex at 300 is named.
    double mean = sum / n;
    const extreme& e = hi[a].v - mean > mean - lo[a].v ? hi[a] : lo[a];
    c.add(true, levelpart::polygon, e.g, e.i,
          fmt("the level is %.6g units %s (%c from %.6g to %.6g); the segment grid and brushes hold less than %g",
              ext, a ? "high" : "wide", a ? 'y' : 'x', lo[a].v, hi[a].v, LEVEL_MAXEXTENT));
  }
  const double margin = 10;
  for (int gi = 0; gi < MAXGYURU; ++gi) {
    const gyuru* g = t.polygons[gi];
    if (!g || !g->fu)
      continue;
    for (int i = 0; i < g->pontszam; ++i) {
      vekt2 v = g->vertices[i];
      if (v.x >= lo[0].v - margin && v.x <= hi[0].v + margin && v.y >= lo[1].v - margin && v.y <= hi[1].v + margin)
        continue;
      c.add(true, levelpart::polygon, gi, i,
            fmt("grass at (%.6g, %.6g) lies more than %g units beyond the solid polygons, where the brushes end",
                v.x, v.y, margin));
      // One fault for a grass polygon is enough, placed at its first vertex out of reach.
      break;
    }
  }
}

// Why grass will not grow where it is drawn: it follows every edge but the widest.
void grass(const topol& t, const lgrfile* l, collector& c) {
  bool any = false;
  for (int gi = 0; gi < MAXGYURU; ++gi) {
    const gyuru* g = t.polygons[gi];
    if (!g || !g->fu)
      continue;
    any = true;
    int n = g->pontszam, k = 0;
    double best = -1;
    for (int i = 0; i < n; ++i) {
      double dx = std::fabs(g->vertices[(i + 1) % n].x - g->vertices[i].x);
      // The comparison is strict, so of two equally wide edges the earlier one counts as the
      // widest.
      if (dx > best)
        best = dx, k = i;
    }
    if (best < 0.0001) {
      c.add(false, levelpart::polygon, gi, -1, "grass has no edge that runs sideways, so none grows");
      continue;
    }
    double mid = (g->vertices[k].y + g->vertices[(k + 1) % n].y) / 2, rest = 0;
    for (int i = 0; i < n; ++i)
      if (i != k && i != (k + 1) % n)
        rest += g->vertices[i].y;
    // y points down, so a smaller value is higher up. For (0,0), (10,0), (10,5), (0,5) the widest
    // edge is 0 with mid 0; the other two vertices sum to 10, and 0 < 10 / 2 gives the warning,
    // naming vertex 2. The test for n > 2 keeps the divisor above zero.
    if (n > 2 && mid < rest / (n - 2))
      c.add(false, levelpart::polygon, gi, k,
            fmt("grass grows along every edge but the widest, and the widest (to vertex %d) is the top: the grass "
                "grows along the bottom",
                (k + 1) % n + 1));
  }
  if (any && l && !l->grassdrawable)
    c.add(false, levelpart::lgr, -1, -1, fmt("the set %s has no grass to draw", l->nev));
}

void names(const topol& t, const lgrfile& l, collector& c) {
  if (strcasecmp(t.lgrname, l.nev) != 0)
    c.add(false, levelpart::lgr, -1, -1,
          fmt("no graphics set %s in lgr/: the game draws the level with %s", quoted(t.lgrname, LGRNAMESIZE).c_str(),
              l.nev));
  // The game's own fallbacks, in its order.
  char ground[LGRNAMESLOT] = {}, sky[LGRNAMESLOT] = {};
  std::memcpy(ground, t.foregroundname, TEXTURENAMESIZE);
  std::memcpy(sky, t.backgroundname, TEXTURENAMESIZE);
  // Two empty names also compare as equal, so the message about sky and ground being the same
  // further down asks for a non-empty name too.
  bool same = strcasecmp(ground, sky) == 0;
  if (same)
    sky[0] = 0;
  bool gmiss = ground[0] && l.textureindex(ground) < 0, smiss = sky[0] && l.textureindex(sky) < 0;
  if (gmiss)
    ground[0] = 0;
  if (smiss)
    sky[0] = 0;
  // The ground is settled first and avoids the sky's texture, then the sky avoids the ground's. In
  // a set starting with A and B, a level naming A for both keeps A as ground and gets B as sky;
  // one naming neither also ends with A and B.
  if (l.texturecount >= 2) {
    const char* first = l.textures[0].nev;
    const char* second = l.textures[1].nev;
    if (!ground[0])
      std::snprintf(ground, sizeof ground, "%s", strcasecmp(first, sky) == 0 ? second : first);
    if (!sky[0])
      std::snprintf(sky, sizeof sky, "%s", strcasecmp(first, ground) == 0 ? second : first);
  }
  // Called with the level's own name and the one settled above. A name that is present and found
  // in the set produces no message.
  auto texture = [&](levelpart part, const char* what, const char* name, bool miss, const char* used) {
    if (miss)
      c.add(false, part, -1, -1,
            fmt("no texture %s in %s: the game fills the %s with \"%s\"", quoted(name, TEXTURENAMESIZE).c_str(), l.nev,
                what, used));
    else if (!name[0])
      c.add(false, part, -1, -1, fmt("no %s texture named: the game uses \"%s\"", what, used));
  };
  texture(levelpart::ground, "ground", t.foregroundname, gmiss, ground);
  if (same && t.foregroundname[0])
    c.add(false, levelpart::sky, -1, -1,
          fmt("sky and ground are the same texture: the game fills the sky with \"%s\"", sky));
  else
    texture(levelpart::sky, "sky", t.backgroundname, smiss, sky);

  for (int i = 0; i < MAXSPRITE; ++i) {
    const sp* p = t.pictures[i];
    if (!p)
      continue;
    const std::string pic = quoted(p->picturename, SPNAMESIZE), tex = quoted(p->texturename, SPNAMESIZE),
                      mask = quoted(p->maskname, SPNAMESIZE);
    // The chain gives each picture one message at most, and its order matters: the tests for an
    // empty mask or texture name come before the lookup of that name, so a forgotten name is not
    // reported as missing from the set. Only the first case is an error, as there the game stops;
    // the rest merely go undrawn.
    if (p->picturename[0] && (p->texturename[0] || p->maskname[0]))
      c.add(true, levelpart::picture, i, -1,
            "both a picture name and a texture or mask: the game stops; give a picture, or a texture with a mask");
    else if (p->picturename[0] && l.pictureindex(p->picturename) < 0)
      c.add(false, levelpart::picture, i, -1, fmt("no picture %s in %s: it is not drawn", pic.c_str(), l.nev));
    else if (!p->picturename[0] && !p->maskname[0])
      c.add(false, levelpart::picture, i, -1, "a texture without a mask is not drawn");
    else if (!p->picturename[0] && l.maskindex(p->maskname) < 0)
      c.add(false, levelpart::picture, i, -1, fmt("no mask %s in %s: it is not drawn", mask.c_str(), l.nev));
    else if (!p->picturename[0] && !p->texturename[0])
      c.add(false, levelpart::picture, i, -1, "a mask without a texture is not drawn");
    else if (!p->picturename[0] && l.textureindex(p->texturename) < 0)
      c.add(false, levelpart::picture, i, -1, fmt("no texture %s in %s: it is not drawn", tex.c_str(), l.nev));
  }
  for (int k = 0; k < MAXKEREK; ++k) {
    const kerek* o = t.objects[k];
    // The count is tested before it serves as a divisor. With 2 food animations, number 5 is
    // reported and shown as 5 % 2 = 1.
    if (o && o->tipus == KEREK_FOOD && l.foodcount > 0 && o->animation >= l.foodcount)
      c.add(false, levelpart::object, k, -1,
            fmt("food animation %d is not in %s (it has 0 to %d): the game shows animation %d", o->animation, l.nev,
                l.foodcount - 1, o->animation % l.foodcount));
  }
}

// Pictures the brushes leave out: too near their left or right end, or beyond their rows.
void picture_places(const topol& t, const lgrfile* l, collector& c) {
  double minx = 1e300, miny = 1e300, maxx = -1e300, maxy = -1e300;
  for (const gyuru* g : t.polygons)
    if (g && !g->fu)
      for (int i = 0; i < g->pontszam; ++i) {
        vekt2 v = g->vertices[i];
        minx = std::fmin(minx, v.x), maxx = std::fmax(maxx, v.x);
        miny = std::fmin(miny, v.y), maxy = std::fmax(maxy, v.y);
      }
  // minx stays above maxx when there is no solid polygon. A level that is too large is left to
  // extents, since the frame worked out here would not hold for it.
  if (minx > maxx || maxx - minx >= LEVEL_MAXEXTENT || maxy - miny >= LEVEL_MAXEXTENT)
    return;
  const double zoom = 1 / SP_PIXEL;
  // The lower brush's frame, as it is built (y upward).
  double ox = (std::trunc((minx - 10000 / zoom) * zoom) + 0.5) / zoom;
  // The frame reaches 10000 pixels beyond the polygons at the sides and 1000 above and below, and
  // its origin is put on a half pixel. With minx at 0 the left edge lies at pixel -10000 + 0.5 =
  // -9999.5, so a picture at x = 0 gets X = 9999.5.
  double oy = (std::trunc((-maxy - 1000 / zoom) * zoom) + 0.5) / zoom;
  int cols = int((maxx + 10000 / zoom - ox) * zoom), rows = int((-miny + 1000 / zoom - oy) * zoom);
  for (int i = 0; i < MAXSPRITE; ++i) {
    const sp* p = t.pictures[i];
    if (!p)
      continue;
    // The size stays 0 without a set or when the name is not found; then the position alone
    // decides.
    int w = 0, h = 0;
    if (l && p->picturename[0] && !p->texturename[0] && !p->maskname[0]) {
      int k = l->pictureindex(p->picturename);
      if (k >= 0)
        w = l->kepek[k].xsize, h = l->kepek[k].ysize;
    } else if (l && !p->picturename[0]) {
      int k = l->maskindex(p->maskname);
      if (k >= 0)
        w = l->masks[k].xsize, h = l->masks[k].ysize;
    }
    double X = (p->r.x - ox) * zoom, R = (-p->r.y - oy) * zoom;
    bool named = p->picturename[0] != 0;
    // A picture's position is its upper left corner: it covers X to X + w, and R down to R - h
    // with rows counted from the bottom. The margins at the left and right apply only to named
    // pictures; a masked texture is tested by its rows and against absurd X values.
    bool out = (named && (X < 120 || X + w >= cols - 50)) || R < 0 || R - h >= rows || X < -1e9 || X > 1e9;
    if (out)
      c.add(false, levelpart::picture, i, -1,
            fmt("at (%.6g, %.6g) it lies beyond the area drawn around the polygons: it is not drawn", p->r.x, p->r.y));
  }
}

const char* partname(levelpart p) {
  switch (p) {
  case levelpart::polygon: return "polygon";
  case levelpart::object: return "object";
  case levelpart::picture: return "picture";
  default: return "";
  }
}

} // namespace

std::vector<levelfault> level_faults(topol& t, const lgrfile* l, bool stored) {
  collector c;
  // Must come before the topology check, which may move vertices and so change what the checksum
  // is taken over.
  if (stored && std::fabs(t.checksum(true) - t.header.checksum) > LEV_CHECKSUMTOLERANCE)
    c.add(true, levelpart::checksum, -1, -1,
          "the stored checksum does not fit the level: delete the six header lines to have new ones made");
  if (std::strlen(t.lgrname) > 8)
    c.add(true, levelpart::lgr, -1, -1,
          fmt("the set name %s is longer than 8 characters: the game stops", quoted(t.lgrname, LGRNAMESIZE).c_str()));
  topology(t, c);
  objects(t, c);
  extents(t, c);
  grass(t, l, c);
  if (l)
    names(t, *l, c);
  picture_places(t, l, c);
  return c.out;
}

std::string level_set_name(const topol& t) {
  char path[64];
  // The name is tested before it goes into a path; one that is empty, too long or not plain leads
  // to the default set.
  if (t.lgrname[0] && std::strlen(t.lgrname) <= 8 && plain_name(t.lgrname)) {
    std::snprintf(path, sizeof path, "lgr/%s.lgr", t.lgrname);
    if (file_exists_ci(path))
      return t.lgrname;
  }
  return file_exists_ci("lgr/default.lgr") ? "default" : "";
}

std::string level_name_unlisted(const std::string& name) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || strcasecmp(name.c_str() + dot, ".lev") != 0)
    return "the game lists only files whose names end in .lev";
  if (name[0] == '.')
    return "the game does not list names that begin with a dot";
  std::size_t first = name.find('.');
  // "abcdefgh.lev" just fits, with 8 characters before the dot and 12 in all. "my.track.lev"
  // passes as well, since the first dot is the one that counts.
  if (name.size() > 12 || first > 8)
    return "the game lists only names of at most 8 characters before the first dot and 12 in all";
  if (first == 0)
    return "the game lists only names with at least one character before .lev";
  // Tested last, as such a name has the right form for the list but stands for a level of the
  // game's own.
  if (int n = level_internal_number(name.c_str()))
    return "the game plays internal level " + std::to_string(n) + " for this name, not the file";
  return "";
}

std::string levelfault_line(const levelfault& f, const leveltextlines* lines) {
  int line = 0;
  if (lines) {
    auto at = [](const std::vector<int>& v, int i) { return i >= 0 && i < (int)v.size() ? v[i] : 0; };
    switch (f.part) {
    case levelpart::polygon:
      // The vertex's own line is preferred; a fault of the whole polygon, or a polygon without a
      // vertex table, uses the polygon's line.
      line = f.vertex >= 0 && f.index < (int)lines->vertex.size() ? at(lines->vertex[f.index], f.vertex)
                                                                  : at(lines->polygon, f.index);
      break;
    case levelpart::object: line = at(lines->object, f.index); break;
    case levelpart::picture: line = at(lines->picture, f.index); break;
    case levelpart::lgr: line = lines->lgr; break;
    case levelpart::ground: line = lines->ground; break;
    case levelpart::sky: line = lines->sky; break;
    case levelpart::checksum: line = lines->checksum; break;
    case levelpart::level: break;
    }
  }
  std::string s;
  if (line)
    s = "line " + std::to_string(line) + ": ";
  s += f.error ? "error: " : "warning: ";
  if (f.part == levelpart::polygon || f.part == levelpart::object || f.part == levelpart::picture) {
    s += std::string(partname(f.part)) + " " + std::to_string(f.index + 1);
    if (f.vertex >= 0)
      s += ", vertex " + std::to_string(f.vertex + 1);
    s += ": ";
  }
  return s + f.text;
}
