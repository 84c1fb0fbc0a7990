// Writing level files: the version-14 image, saving with a fresh identifier, and the best-times trailer.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/files.h"
#include "base/frame.h"
#include "level/levformat.h"
#include "level/topol.h"
#include "level/topology.h"

// Turns a topol into file bytes and puts them on the disk. A full save goes through prepare_save,
// which checks the design, orients the polygons and draws new header values; image then lays out
// the bytes and write_prepared stores them. save_topten instead replaces just the trailer of an
// existing file, at the offset that loading or saving left in toptenoffset. The scrambler here
// XORs the best times with a sequence that does not depend on the data, so the same call both
// scrambles and restores them.
void lev_titkosit(std::uint8_t* buf, std::size_t n) {
  std::int32_t a = LEV_TITOK_A, b = LEV_TITOK_B;
  for (std::size_t i = 0; i < n; i++) {
    buf[i] ^= std::uint8_t(a & 0xff);
    // The casts to 16 bits wrap the state and keep its sign, which the remainder depends on. From
    // the start values the first byte is XORed with 171; then r is 2641, b becomes 1653 and a
    // becomes -22458, so the second byte is XORed with 70. A wider type would change the sequence
    // and make stored times unreadable.
    std::int32_t r = std::int16_t(std::uint16_t(a)) % LEV_TITOK_M;
    b = std::int16_t(std::uint16_t(b + r * LEV_TITOK_M));
    a = std::int16_t(std::uint16_t(b * LEV_TITOK_K + LEV_TITOK_M));
  }
}

namespace {

// Appends values as they lie in memory, without padding between them. The reader copies them back
// the same way, so widths and order must match on both sides.
struct iro {
  std::vector<std::uint8_t> b;
  void put(const void* p, std::size_t n) {
    auto* c = static_cast<const std::uint8_t*>(p);
    b.insert(b.end(), c, c + n);
  }
  void i32(std::int32_t v) { put(&v, 4); }
  void f64(double v) { put(&v, 8); }
};

} // namespace

static void ir_gyuru(iro& w, const gyuru& g) {
  w.i32(g.fu);
  w.i32(g.pontszam);
  for (int i = 0; i < g.pontszam; i++) {
    w.f64(g.vertices[i].x);
    w.f64(g.vertices[i].y);
  }
}

// The field order must stay that of olvas_kerekek; the same holds for the polygon and picture
// writers and their readers.
static void ir_kerek(iro& w, const kerek& k) {
  w.f64(k.r.x);
  w.f64(k.r.y);
  w.i32(k.tipus);
  w.i32(k.foodkind);
  w.i32(k.animation);
}

static void ir_kep(iro& w, const sp& s) {
  w.put(s.picturename, SPNAMESIZE);
  w.put(s.texturename, SPNAMESIZE);
  w.put(s.maskname, SPNAMESIZE);
  w.f64(s.r.x);
  w.f64(s.r.y);
  w.i32(s.distance);
  w.i32(s.clipping);
}

// Writes the header values as they stand and draws nothing new, so prepare_save must come first
// when the level has changed. The layout is that of version 14 even for a level read from version
// 6.
std::vector<std::uint8_t> topol::image(bool belso) const {
  iro w;
  w.put(belso ? LEB_MAGIC : LEV_MAGIC14, 5);
  w.put(&header.id16, 2);
  w.i32(identifier);
  w.f64(header.checksum);
  w.f64(header.integrity);
  w.f64(header.topolvalue);
  w.f64(header.lockvalue);
  w.put(levelname, LEVELNAMESIZE);
  w.put(lgrname, LGRNAMESIZE);
  w.put(foregroundname, TEXTURENAMESIZE);
  w.put(backgroundname, TEXTURENAMESIZE);
  // Slots may be empty, but the file has no gaps, so the counts and the loops below both skip null
  // pointers.
  int ngy = 0, nk = 0, nsp = 0;
  for (const gyuru* g : polygons)
    ngy += g != nullptr;
  for (const kerek* k : objects)
    nk += k != nullptr;
  for (const sp* s : pictures)
    nsp += s != nullptr;
  w.f64(ngy + LEV_POLYFRAC);
  if (belso)
    w.f64(nk + LEV_OBJECTFRAC);
  for (const gyuru* g : polygons)
    if (g)
      ir_gyuru(w, *g);
  if (!belso)
    w.f64(nk + LEV_OBJECTFRAC);
  for (const kerek* k : objects)
    if (k)
      ir_kerek(w, *k);
  w.f64(nsp + LEV_PICTUREFRAC);
  for (const sp* s : pictures)
    if (s)
      ir_kep(w, *s);
  if (!belso && header.hadtopten) {
    w.i32(LEV_TOPTENSTART);
    // Scrambled in a copy, because the scrambler works in place and the level's own table must
    // stay readable.
    toptenblokk b = besttimes;
    lev_titkosit(reinterpret_cast<std::uint8_t*>(&b), sizeof b);
    w.put(&b, sizeof b);
    w.i32(LEV_TOPTENEND);
  }
  return w.b;
}

// The C library's generator, reseeded from the clock at every save.
static std::uint32_t Mag = 1;
static int rand15() {
  Mag = Mag * 214013u + 2531011u;
  return int((Mag >> 16) & 0x7fff);
}
// rand15 gives 0..32767, so both lo and hi can come out.
static double sorsol(double lo, double hi) { return lo + (hi - lo) * (rand15() / 32767.0); }

static void uzen(std::initializer_list<const char*> sorok) {
  if (Levelmessage)
    Levelmessage(sorok.begin(), int(sorok.size()), false);
}

bool topol::prepare_save(const std::uint32_t* seed) {
  std::memset(&besttimes, 0, sizeof besttimes);
  Levelwritten = true;
  if (kerekekfejjellefele) {
    belsohiba("topol::save: kerekekfejjellefele!");
    return false;
  }
  hibas = topolcheck(*this, nullptr);
  if (hibas && locked) {
    uzen({"You cannot save this file as a locked file because there are",
          "some topology errors in the design and you could not play on it!"});
    return false;
  }
  for (gyuru* g : polygons) {
    if (!g || g->fu)
      continue;
    // Air first: is_ccw may still nudge a vertex, and the order must not depend on the compiler.
    int levego = levegoben(g, nullptr);
    if (levego == g->is_ccw())
      for (int i = 0, j = g->pontszam - 1; i < j; i++, j--)
        std::swap(g->vertices[i], g->vertices[j]);
  }

  double cs = checksum(true);
  // The old state is kept in the mix so two saves within one clock tick still differ.
  std::uint32_t ora = Stampclock ? Stampclock() : 0;
  Mag = seed ? *seed : Mag * 69069u + (ora ^ std::uint32_t(std::time(nullptr)));
  // The low half ties the identifier to the content; the high half makes it new.
  // (A sum that is not a number, from points too far apart, gives 0 rather than an undefined conversion.)
  std::uint32_t also = std::isfinite(cs) ? std::uint32_t(std::fmod(std::fabs(cs), 65536.0)) & 0xffff : 0;
  std::uint32_t uj;
  do {
    uj = (std::uint32_t(rand15() ^ (rand15() << 1)) << 16) | also;
  } while (std::int32_t(uj) == identifier);
  identifier = std::int32_t(uj);
  header.version = LEV_VERSION;
  header.id16 = std::uint16_t(uj & 0xffff);
  header.checksum = cs;
  header.integrity = sorsol(LEV_INTEG_WRITEMIN, LEV_INTEG_WRITEMAX) - cs;
  header.topolvalue = (hibas ? sorsol(LEV_TOPOL_HIGH_MIN, LEV_TOPOL_HIGH_MAX)
                             : sorsol(LEV_TOPOL_LOW_MIN, LEV_TOPOL_LOW_MAX)) - cs;
  header.lockvalue = (locked ? sorsol(LEV_LOCK_HIGH_MIN, LEV_LOCK_HIGH_MAX)
                            : sorsol(LEV_LOCK_LOW_MIN, LEV_LOCK_LOW_MAX)) - cs;
  header.hadtopten = true;
  return true;
}

// The prepared level as "lev/" + name through a temporary file; false when nothing was written.
static bool write_prepared(topol& t, const char* name, std::string& path) {
  path = std::string("lev/") + (name ? name : "");
  std::vector<std::uint8_t> kep = t.image(false);
  if (!write_file_atomic(path.c_str(), kep.data(), kep.size()))
    return false;
  // The trailer is the last part of the image, so its start is the size less its length.
  t.toptenoffset = std::int32_t(kep.size() - LEV_TRAILER);
  if (t.hibas)
    uzen({"Though the level file was successfully saved, there are some errors in the design.",
          "You cannot play on this level until you correct these problems. To see what the",
          "problems are, please push the Check Topology button in the editor."});
  return true;
}

void topol::save(const char* name) {
  if (!prepare_save())
    return;
  std::string path;
  if (!write_prepared(*this, name, path))
    belsohiba("topol::save: could not write file!", path.c_str());
}

bool topol::save_reporting(const char* name) {
  if (!prepare_save())
    return false;
  std::string path;
  if (write_prepared(*this, name, path))
    return true;
  uzen({"Could not write the level file:", path.c_str(), "The file on the disk is left as it was."});
  return false;
}

void topol::save_topten(const char* name) {
  std::string path = std::string("lev/") + (name ? name : "");
  if (toptenoffset < LEV_MINTOPTENOFFSET) {
    belsohiba("topol::save_topten: toptenoffset < 6!", path.c_str());
    return;
  }
  // The file is patched in a copy and renamed over, so a failed write keeps the old times.
  // Read wherever the level is (an installed one too); the times are written to the player's copy.
  std::FILE* f = fopen_ci(path.c_str(), "rb");
  if (!f) {
    hiba("Could not open file!", path.c_str());
    return;
  }
  std::vector<std::uint8_t> kep;
  std::uint8_t chunk[65536];
  while (kep.size() < LEV_MAXSIZE) {
    std::size_t k = std::fread(chunk, 1, sizeof chunk, f);
    if (k == 0)
      break;
    kep.insert(kep.end(), chunk, chunk + k);
  }
  // The error state must be read before fclose ends the stream.
  bool olvasva = !std::ferror(f);
  std::fclose(f);
  // A file that ends before the offset cannot be the level this offset belongs to, so it is left
  // untouched.
  if (!olvasva || kep.size() < std::size_t(toptenoffset)) {
    hiba("Could not write to file:", path.c_str());
    return;
  }
  if (kep.size() < toptenoffset + LEV_TRAILER)
    kep.resize(toptenoffset + LEV_TRAILER);
  // Taken after the resize, which may move the buffer. The parts are copied with memcpy since the
  // offset need not be aligned.
  std::uint8_t* p = kep.data() + toptenoffset;
  std::int32_t jel = LEV_TOPTENSTART, veg = LEV_TOPTENEND;
  toptenblokk b = besttimes;
  lev_titkosit(reinterpret_cast<std::uint8_t*>(&b), sizeof b);
  std::memcpy(p, &jel, 4);
  std::memcpy(p + 4, &b, sizeof b);
  std::memcpy(p + 4 + sizeof b, &veg, 4);
  std::string cel = resolve_ci(path.c_str());
  if (cel.empty())
    cel = path;
  if (!write_file_atomic(cel.c_str(), kep.data(), kep.size())) {
    hiba("Could not write file:", path.c_str());
    return;
  }
  header.hadtopten = true;
}
