// Target: a level loaded for play (and for editing when play refuses it): version 14, version 6 and internal.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "fuzz.h"
#include "level/levformat.h"
#include "level/leveltext.h"
#include "play/load/loadlevel.h"
#include "level/topol.h"

static void run(const std::uint8_t* data, std::size_t size) {
  archive_dirmode();
  if (!have_default_lgr())
    return;
  // Internal levels are archive entries; everything else is a user's file.
  bool belso = size >= 3 && std::memcmp(data, LEB_MAGIC, 3) == 0;
  const char* name = belso ? "QWQUU001.LEV" : "fuzz.lev";
  put_file(belso ? "../files/QWQUU001.LEB" : "lev/fuzz.lev", data, size);
  if (!floadlevel_p(name) && Ptop)
    floadlevel_e(name, 1);
}

// Walks the layout the reader reads and writes the checksum and the three values it must match.
namespace {
struct walk {
  bytes& d;
  std::size_t p;
  template <class T> bool get(T& v) {
    if (d.size() - p < sizeof v || p > d.size())
      return false;
    std::memcpy(&v, d.data() + p, sizeof v);
    p += sizeof v;
    return true;
  }
  bool count(int lo, int hi, int& n) {
    double v;
    if (!get(v) || !(v >= lo && v < hi + 1.0))
      return false;
    n = int(v);
    return true;
  }
  bool skip(std::size_t k) {
    if (d.size() - p < k || p > d.size())
      return false;
    p += k;
    return true;
  }
};
} // namespace

static void fixup(bytes& d) {
  if (d.size() < 5)
    return;
  bool belso = std::memcmp(d.data(), LEB_MAGIC, 3) == 0;
  bool regi = !belso && d[3] == '0' && d[4] == '6';
  walk w{d, std::size_t(regi ? 9 : 11)};
  std::size_t at = w.p;
  if (!w.skip(32) || !w.skip(regi ? 0 : 87))
    return;
  if (regi)
    w.p = LEV6_POLYOFFSET;
  int ngy, nk, nsp = 0;
  double sum = 0;
  if (!w.count(1, MAXGYURU, ngy) || (belso && !w.count(1, MAXKEREK, nk)))
    return;
  for (int i = 0; i < ngy; ++i) {
    std::int32_t n;
    if ((!regi && !w.skip(4)) || !w.get(n) || n < MINPONT || n > MAXPONT)
      return;
    for (int k = 0; k < n; ++k) {
      double xy[2];
      if (!w.get(xy))
        return;
      sum += xy[0] + xy[1];
    }
  }
  if (!belso && !w.count(1, MAXKEREK, nk))
    return;
  for (int i = 0; i < nk; ++i) {
    double xy[2];
    std::int32_t tipus;
    if (!w.get(xy) || !w.get(tipus) || (!regi && !w.skip(8)))
      return;
    sum += xy[0] + xy[1] + tipus;
  }
  if (!regi) {
    if (!w.count(0, MAXSPRITE, nsp))
      return;
    for (int i = 0; i < nsp; ++i) {
      double xy[2];
      if (!w.skip(3 * SPNAMESIZE) || !w.get(xy) || !w.skip(8))
        return;
      sum += xy[0] + xy[1];
    }
  }
  double cs = sum * LEV_CHECKSUMSCALE, old[4];
  std::memcpy(old, d.data() + at, sizeof old);
  // The flags the values stood for stay as they were; values out of range get a plain one.
  const double mid[3] = {20000.0, 12000.0, 16000.0}, lo[3] = {LEV_INTEG_MIN, LEV_TOPOL_MIN, LEV_LOCK_MIN},
               hi[3] = {LEV_INTEG_MAX, LEV_TOPOL_MAX, LEV_LOCK_MAX};
  double neu[4] = {cs};
  for (int i = 0; i < 3; ++i) {
    double v = old[i + 1] + old[0];
    neu[i + 1] = (std::isfinite(v) && v > lo[i] + 1 && v < hi[i] - 1 ? v : mid[i]) - cs;
  }
  std::memcpy(d.data() + at, neu, sizeof neu);
}

// Version 6: the old header, the name at a fixed place, no grass flags, object kinds only, no pictures.
static bytes image6(const topol& t) {
  bytes o(LEV6_POLYOFFSET, 0);
  std::memcpy(o.data(), "POT06", 5);
  std::memcpy(o.data() + 5, &t.identifier, 4);
  std::memcpy(o.data() + 41, t.levelname, LEV6_NAMESIZE - 1);
  auto put = [&](const void* p, std::size_t n) { o.insert(o.end(), (const std::uint8_t*)p, (const std::uint8_t*)p + n); };
  auto f64 = [&](double v) { put(&v, 8); };
  int ngy = 0, nk = 0;
  for (const gyuru* g : t.polygons)
    ngy += g != nullptr;
  for (const kerek* k : t.objects)
    nk += k != nullptr;
  f64(ngy + LEV_POLYFRAC);
  for (const gyuru* g : t.polygons)
    if (g) {
      std::int32_t n = g->pontszam;
      put(&n, 4);
      for (int i = 0; i < n; ++i)
        f64(g->vertices[i].x), f64(g->vertices[i].y);
    }
  f64(nk + LEV_OBJECTFRAC);
  for (const kerek* k : t.objects)
    if (k) {
      std::int32_t tipus = k->tipus;
      f64(k->r.x), f64(k->r.y), put(&tipus, 4);
    }
  const double values[4] = {0, 20000.0, 10000.0, 15000.0};
  std::memcpy(o.data() + 9, values, sizeof values);
  fixup(o);
  return o;
}

static void seeds(std::vector<bytes>& out) {
  std::uint32_t seed = 7;
  topol plain;
  plain.prepare_save(&seed);
  out.push_back(plain.image(false));
  out.push_back(plain.image(true));
  out.push_back(image6(plain));

  // More of everything: a second polygon, grass, each object kind and food subtype, pictures, best times.
  topol rich;
  gyuru* g = new gyuru(4);
  const double sq[4][2] = {{-10, -10}, {10, -10}, {10, -6}, {-10, -6}};
  for (int i = 0; i < 4; ++i)
    g->ujkoord(i, sq[i][0], sq[i][1]);
  rich.polygons[1] = g;
  gyuru* fu = new gyuru(3);
  fu->ujkoord(0, -3, -1), fu->ujkoord(1, 3, -1), fu->ujkoord(2, 0, 1.5);
  fu->fu = 1;
  rich.polygons[2] = fu;
  for (int i = 0; i < 5; ++i) {
    rich.objects[2 + i] = new kerek(-4.0 + 2 * i, -2.0, i < 4 ? KEREK_FOOD : KEREK_KILLER);
    rich.objects[2 + i]->foodkind = i < 4 ? i + 1 : 0;
    rich.objects[2 + i]->animation = i;
  }
  // Names of the built default set; the small set lacks them, and loading drops them.
  rich.pictures[0] = new sp(1, -3, "tree", "", "");
  rich.pictures[1] = new sp(-5, 1, "", "stone", "mblob");
  rich.pictures[2] = new sp(6, -2, "", "", "mhill");
  std::snprintf(rich.lgrname, sizeof rich.lgrname, "%s", "nosuch");
  rich.prepare_save(&seed);
  rich.besttimes.single.entries = 1;
  rich.besttimes.single.times[0] = 1234;
  std::snprintf(rich.besttimes.single.names1[0], TOPTENNAMESIZE, "%s", "Ann");
  rich.header.hadtopten = true;
  out.push_back(rich.image(false));
  out.push_back(rich.image(true));
  out.push_back(image6(rich));

  std::string game = built_game_dir();
  std::error_code ec;
  if (!game.empty())
    for (const auto& e : std::filesystem::directory_iterator(game + "/lev", ec))
      if (e.path().extension() == ".lev")
        add_built(out, e.path().string());
}

// A regression input from the level text form: the stored values of a level without
// topology errors, not locked, then mended to fit its checksum as a mutation is.
static bytes from_text(const char* body) {
  std::string text = std::string("motoflux-level 1\n"
                                 "lgr \"default\"\nground \"ground\"\nsky \"sky\"\ntrailer none\n"
                                 "identifier 0\nid16 0\n"
                                 "checksum 0\nintegrity 20000\ntopologyvalue 12000\nlockedvalue 16000\n") +
                     body;
  bytes image;
  bool belso;
  std::string why;
  if (!level_text_image(text, image, belso, why)) {
    std::fprintf(stderr, "t_lev: a regression text: %s\n", why.c_str());
    std::abort();
  }
  fixup(image);
  return image;
}

static std::vector<regression> regressions() {
  // A square with the start and the exit; the third object lies far beyond every polygon.
  const std::string square = "polygon\n -10 -5\n 10 -5\n 10 5\n -10 5\nend\n"
                             "object start 0 0\nobject exit 5 0\n";
  return {
      // The navigator marker of the killer turns 4.8e10 into an int (seen under clang:
      // g++'s -fsanitize=undefined leaves float-to-int conversions unchecked).
      {"killer far outside the polygons", from_text(("name \"Kill\"\n" + square + "object killer 1e10 0\n").c_str()),
       false},
      // The food's pixel place turns -4.8e11 into an int.
      {"food far outside the polygons", from_text(("name \"Food\"\n" + square + "object food 0 1e10\n").c_str()),
       false},
      // A ground square and a grass polygon whose top runs right (10 to 20), back left past its
      // start (to 5), then right again (8 to 30): the grass line's end moves left of its start
      // and the next run writes before the start of its table. Needs a set with grass pieces
      // (the built default set).
      {"grass line turning back past its start", from_text(R"(name "Grass"
polygon
  -5 1
  60 1
  60 -45
  -5 -45
end
grass
  40 -40
  10 -40
  10 0
  20 0
  5 0.5
  8 0.5
  30 0
  40 0
end
object start 2 -2
object exit 50 -2
)"),
       false},
  };
}

const fuzztarget Fuzztarget{"lev", run, seeds, fixup, regressions};
