// The level in memory: the new level, clearing, objects, hit tests and ride preparation.
#include "level/topol.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "base/error.h"
#include "base/files.h"
#include "base/frame.h"
#include "level/levformat.h"

// Holds the level model's state and the operations the editor and the ride run on it. Polygons,
// objects and pictures sit in fixed slot arrays owned by the level, where null means an empty
// slot, so nearly every loop skips nulls. Saving draws on checksum and levegoben, while a ride
// needs the objects contiguous from slot 0 and exactly one start among them. The y flip is tracked
// by a flag that saving checks. The free functions at the end sort internal level names from files
// under "lev/" and fetch a best time for either kind.
topol* Ptop = nullptr;
const toptenblokk* (*Internaltopten)(int n) = nullptr;
void (*Levelmessage)(const char* const* lines, int count, bool nowait) = nullptr;
bool Levelwritten = false;

kerek::kerek(double x, double y, int t) : r(x, y), tipus(t) {}

static bool nevhossz_jo(const char* s) { return !s || std::strlen(s) <= SPMAXNAME; }

// Both checks run before any copying, so a rejected picture keeps its three names empty. Null
// names are accepted and stored as empty strings.
sp::sp(double x, double y, const char* kep, const char* textura, const char* maszk) : r(x, y) {
  if (!nevhossz_jo(kep) || !nevhossz_jo(textura) || !nevhossz_jo(maszk)) {
    belsohiba("sp::sp: nev tul hosszu!");
    return;
  }
  if (kep && kep[0] && ((textura && textura[0]) || (maszk && maszk[0]))) {
    belsohiba("sp::sp: kep es textura egyszerre!");
    return;
  }
  std::snprintf(picturename, sizeof picturename, "%s", kep ? kep : "");
  std::snprintf(texturename, sizeof texturename, "%s", textura ? textura : "");
  std::snprintf(maskname, sizeof maskname, "%s", maszk ? maszk : "");
}

static kerek* ujkerek(double x, double y, int t) {
  kerek* k = new (std::nothrow) kerek(x, y, t);
  if (!k)
    hiba("topol: not enough memory!");
  return k;
}

// Delegating to the empty constructor first means the destructor runs even if this body is left by
// an exception, so the polygon and objects made so far are freed.
topol::topol() : topol(empty_t{}) {
  header.version = LEV_VERSION;
  polygons[0] = new (std::nothrow) gyuru();
  if (!polygons[0]) {
    hiba("topol: not enough memory!");
    return;
  }
  objects[0] = ujkerek(-2, 0.5, KEREK_EXIT);
  objects[1] = ujkerek(2, 0.5, KEREK_START);
  std::snprintf(levelname, sizeof levelname, "%s", "Unnamed");
  std::snprintf(lgrname, sizeof lgrname, "%s", "DEFAULT");
  std::snprintf(foregroundname, sizeof foregroundname, "%s", "ground");
  std::snprintf(backgroundname, sizeof backgroundname, "%s", "sky");
}

topol::~topol() { clear(); }

void topol::clear() {
  // Each slot is nulled after its delete, so clear can run again, as it does from the destructor,
  // without freeing anything twice.
  for (auto& g : polygons) {
    delete g;
    g = nullptr;
  }
  for (auto& k : objects) {
    delete k;
    k = nullptr;
  }
  for (auto& s : pictures) {
    delete s;
    s = nullptr;
  }
}

int topol::vertexcount() const {
  int n = 0;
  for (const gyuru* g : polygons)
    if (g)
      n += g->pontszam;
  return n;
}

// Adds coordinates and object kinds in slot order, then scales. A start object at (2, 0.5) adds 2
// + 0.5 + 4 = 6.5, which scales to 21110.4765625. Floating-point sums depend on their order, so
// changing the loops can change the last bits of the result.
double topol::checksum(bool kepekkel) const {
  double sum = 0;
  for (const gyuru* g : polygons)
    if (g)
      for (int i = 0; i < g->pontszam; i++)
        sum += g->vertices[i].x + g->vertices[i].y;
  for (const kerek* k : objects)
    if (k)
      sum += k->r.x + k->r.y + k->tipus;
  if (kepekkel)
    for (const sp* s : pictures)
      if (s)
        sum += s->r.x + s->r.y;
  return sum * LEV_CHECKSUMSCALE;
}

void topol::bounds(bool targyakkal, double& minx, double& miny, double& maxx, double& maxy) const {
  // The limits start inverted, so the first point replaces all four. With no points they stay
  // inverted, minimum above maximum.
  minx = miny = BOUNDS_START;
  maxx = maxy = -BOUNDS_START;
  auto vesz = [&](vekt2 p) {
    minx = std::fmin(minx, p.x);
    miny = std::fmin(miny, p.y);
    maxx = std::fmax(maxx, p.x);
    maxy = std::fmax(maxy, p.y);
  };
  for (const gyuru* g : polygons)
    if (g)
      for (int i = 0; i < g->pontszam; i++)
        vesz(g->vertices[i]);
  if (!targyakkal)
    return;
  for (const kerek* k : objects)
    if (k)
      vesz(k->r);
  for (const sp* s : pictures)
    if (s)
      vesz(s->r);
}

int topol::levegoben(const gyuru* kihagy, const vekt2* pont) const {
  // The two null tests are equal when both arguments or neither are given; both cases are refused.
  if ((kihagy == nullptr) == (pont == nullptr)) {
    belsohiba("topol::levegoben: pontosan egy parameter kell!");
    return 0;
  }
  vekt2 p = pont ? *pont : kihagy->vertices[0];
  // A direction no level edge is likely to run along.
  const vekt2 d{27654.475374565576, 37850.5364775};
  // Parity decides: a point inside one polygon crosses its border an odd number of times and gives
  // 1, while a further polygon around the point turns that back to 0. Grass never counts.
  int n = 0;
  for (const gyuru* g : polygons)
    if (g && g != kihagy && !g->fu)
      n += g->crossings(p, d);
  return n % 2;
}

int topol::setallaktiv(vekt2& test, vekt2& balkerek, vekt2& jobbkerek, vekt2& fej, vekt2& startoffset) {
  int kaja = 0;
  const kerek* start = nullptr;
  for (kerek* k : objects) {
    if (!k)
      continue;
    // One random number is drawn per object in slot order. A phasenum of 500 gives an angle of
    // 3.141592, so the range 0 to 999 stays just under a full turn.
    k->phasenum = veletlen(1000);
    k->phaseangle = k->phasenum * PI_LEVEL * 0.002;
    k->aktiv = 1;
    if (k->tipus == KEREK_FOOD)
      kaja++;
    if (k->tipus == KEREK_START) {
      if (start) {
        belsohiba("topol::setallaktiv: ket kezdo kerek!");
        return kaja;
      }
      // The start only marks a position, so it takes no part in the ride.
      k->aktiv = 0;
      start = k;
    }
  }
  if (!start) {
    belsohiba("topol::setallaktiv: nincs kezdo kerek!");
    return kaja;
  }
  // Taken before balkerek moves. With the start at (2, 0.5) and the left wheel at (1, 1), the
  // offset is (1, -0.5); adding it to all four points puts the left wheel on the start and keeps
  // the bike's shape.
  startoffset = start->r - balkerek;
  test = test + startoffset;
  balkerek = balkerek + startoffset;
  jobbkerek = jobbkerek + startoffset;
  fej = fej + startoffset;
  return kaja;
}

// Sort rank for killerekelore: lower ranks go to the front, and the start or an unknown kind goes
// last.
static int sorrend(int tipus) {
  switch (tipus) {
  case KEREK_KILLER: return 1;
  case KEREK_FOOD: return 2;
  case KEREK_EXIT: return 3;
  default: return 10;
  }
}

void topol::killerekelore() {
  int n = 0;
  while (n < MAXKEREK && objects[n])
    n++;
  // An object after the first empty slot means a hole, which the sort below could not cross.
  for (int i = n; i < MAXKEREK; i++)
    if (objects[i]) {
      belsohiba("topol::killerekelore: lyuk a kerekek kozott!");
      return;
    }
  if (n < 2) {
    belsohiba("topol::killerekelore: kevesebb mint ket kerek!");
    return;
  }
  // A bubble sort; n - 1 passes are enough, so n + 4 always finishes it. Ranks 10, 2, 1 become 2,
  // 1, 10 and then 1, 2, 10. The strict comparison keeps equal ranks in order. Contents are
  // swapped, not pointers, so a kerek pointer held across this call may then show a different
  // object.
  for (int pass = 0; pass < n + 4; pass++)
    for (int i = 1; i < n; i++)
      if (sorrend(objects[i - 1]->tipus) > sorrend(objects[i]->tipus))
        std::swap(*objects[i - 1], *objects[i]);
}

void topol::reset_play_marks() {
  for (kerek* k : objects)
    if (k && (k->tipus == KEREK_EXIT || k->tipus == KEREK_FOOD || k->tipus == KEREK_KILLER))
      k->mark = 0;
}

kerek* topol::getptrkerek(int index) const {
  if (index < 0 || index >= MAXKEREK || !objects[index]) {
    belsohiba("topol::getptrkerek: rossz index!");
    return nullptr;
  }
  return objects[index];
}

// The flag makes a repeated call do nothing, which would otherwise undo the flip. prepare_save
// refuses to run while it is set.
void topol::flip_objects() {
  if (kerekekfejjellefele)
    return;
  for (kerek* k : objects)
    if (k)
      k->r.y = -k->r.y;
  kerekekfejjellefele = 1;
}

void topol::unflip_objects() {
  if (!kerekekfejjellefele)
    return;
  for (kerek* k : objects)
    if (k)
      k->r.y = -k->r.y;
  kerekekfejjellefele = 0;
}

gyuru* topol::nearest_vertex(vekt2 p, double r, bool polygonok, bool grasses, int& index,
                             double& tav) const {
  gyuru* best = nullptr;
  double bt = 1000000;
  int bi = 0;
  for (gyuru* g : polygons) {
    if (!g || (g->fu && !grasses) || (!g->fu && !polygonok))
      continue;
    int i;
    double t = g->nearest(p, i);
    // The strict comparison lets the lower slot win a tie.
    if (t < bt) {
      bt = t;
      bi = i;
      best = g;
    }
  }
  // The distance is reported even when it exceeds r and null is returned; it is 1000000 when
  // nothing nearer was found.
  tav = bt;
  if (bt > r) {
    index = 0;
    return nullptr;
  }
  index = bi;
  return best;
}

kerek* topol::nearest_object(vekt2 p, double r, double& tav) const {
  kerek* best = nullptr;
  double bt = 1000000;
  for (kerek* k : objects) {
    if (!k)
      continue;
    double t = hossz(k->r - p);
    if (t < bt) {
      bt = t;
      best = k;
    }
  }
  tav = bt;
  return bt > r ? nullptr : best;
}

sp* topol::nearest_picture(vekt2 p, double r, bool kepek, double& tav) const {
  tav = 1000000;
  // With pictures hidden nothing can be hit, and tav already holds its far value.
  if (!kepek)
    return nullptr;
  sp* best = nullptr;
  for (sp* s : pictures) {
    if (!s)
      continue;
    double t = hossz(s->r - p);
    if (t < tav) {
      tav = t;
      best = s;
    }
  }
  return tav > r ? nullptr : best;
}

// Folds only A to Z, so the locale has no effect. Equal terminators end the comparison early as a
// match.
static bool egyenlo_ci(const char* a, const char* b, int n) {
  for (int i = 0; i < n; i++) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z')
      x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z')
      y = char(y - 'A' + 'a');
    if (x != y)
      return false;
    if (!x)
      return true;
  }
  return true;
}

int level_internal_number(const char* name) {
  if (!name || std::strlen(name) != 12)
    return 0;
  // Comparing five characters of ".lev" includes the terminator. "qwquu007.LEV" gives 7, while
  // numbers 000 and 056 fall outside the range and give 0.
  if (!egyenlo_ci(name, "QWQUU", 5) || !egyenlo_ci(name + 8, ".lev", 5))
    return 0;
  int n = 0;
  for (int i = 5; i < 8; i++) {
    if (name[i] < '0' || name[i] > '9')
      return 0;
    n = n * 10 + (name[i] - '0');
  }
  return n >= 1 && n <= INTERNALLEVELS ? n : 0;
}

static std::string internal_file(int n, const char* ext) {
  char b[16];
  std::snprintf(b, sizeof b, "QWQUU%03d.%s", n, ext);
  return b;
}
std::string level_internal_name(int n) { return internal_file(n, "LEV"); }
std::string level_internal_entry(int n) { return internal_file(n, "LEB"); }

int level_access(const char* name) {
  // Internal names succeed before the disk is looked at, since those levels come from the archive.
  if (level_internal_number(name))
    return 0;
  if (!name || !plain_name(name))
    return -1;
  std::string path = std::string("lev/") + name;
  return file_exists_ci(path.c_str()) ? 0 : -1;
}

const char* topten_first_time_text(const char* name, int single) {
  static char szoveg[IDO2STRINGSIZE];
  // Emptied first, so every early return gives an empty text. The next call overwrites the buffer,
  // so copy the text to keep it.
  szoveg[0] = 0;
  if (!name || std::strlen(name) > 20) {
    belsohiba("topten_first_time_text: nev tul hosszu!");
    return szoveg;
  }
  const toptenblokk* blokk = nullptr;
  if (int n = level_internal_number(name)) {
    blokk = Internaltopten ? Internaltopten(n) : nullptr;
  } else {
    if (!Ptop) {
      belsohiba("topten_first_time_text: nincs palya!");
      return szoveg;
    }
    // For other names the times come from the current level; name is not compared with it, so the
    // caller must have that level loaded.
    blokk = &Ptop->besttimes;
  }
  if (!blokk)
    return szoveg;
  const topten& t = single ? blokk->single : blokk->multi;
  if (t.entries > 0)
    ido2string(t.times[0], szoveg, false);
  return szoveg;
}
