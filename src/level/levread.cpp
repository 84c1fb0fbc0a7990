// Reading level files: versions 14 and 6 from lev/, and internal levels from the archive.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/files.h"
#include "data/qopen.h"
#include "level/levformat.h"
#include "level/topol.h"

// Turns the bytes of a level file into a topol. The constructors fetch the bytes from a file in
// lev/, from the archive or from the caller's memory, and hand them to olvas. That walks one
// bounded cursor through the header, names, polygons, objects and pictures in file order, since no
// part stores where the next one begins. The olvas_* helpers hang what they build straight on the
// level, so clear() can free a half-read one. A fault is reported and ends the reading at once.
// The checksum comes last because it needs the loaded parts.
static_assert(LEV_MAXSIZE >= 138 + MAXGYURU * (8 + 16 * MAXPONT) + 8 + MAXKEREK * 28 + 8 +
                                   MAXSPRITE * 54 + LEV_TRAILER,
              "the read cap must hold the largest valid file");

namespace {

// A bounded cursor over the file image: every read is checked against the end.
struct olvaso {
  const std::uint8_t* p;
  std::size_t n, pos = 0;
  bool get(void* out, std::size_t k) {
    // Written as a subtraction so that a large k cannot wrap around. It relies on pos staying at
    // or below n, so code that sets pos by hand must check the size first.
    if (n - pos < k)
      return false;
    std::memcpy(out, p + pos, k);
    pos += k;
    return true;
  }
};

} // namespace

// A NaN fails both comparisons and so counts as out of range.
static bool tartomanyban(double v, double lo, double hi) { return v >= lo && v <= hi; }

static std::vector<std::uint8_t> beolvas(std::FILE* f) {
  std::vector<std::uint8_t> buf;
  std::uint8_t chunk[65536];
  // The size is tested before a chunk is read, so short reads can carry the buffer past the cap by
  // part of a chunk; the resize below cuts that off.
  while (buf.size() < LEV_MAXSIZE) {
    std::size_t k = std::fread(chunk, 1, sizeof chunk, f);
    if (k == 0)
      break;
    buf.insert(buf.end(), chunk, chunk + k);
  }
  if (buf.size() > LEV_MAXSIZE)
    buf.resize(LEV_MAXSIZE);
  return buf;
}

// A null name becomes the bare "lev/" path. After a failed open the object stays the empty level
// made by the delegated constructor.
topol::topol(const char* name) : topol(empty_t{}) {
  std::string path = std::string("lev/") + (name ? name : "");
  std::FILE* f = fopen_ci(path.c_str(), "rb");
  if (!f) {
    belsohiba("topol::topol: could not open file!", path.c_str());
    return;
  }
  std::vector<std::uint8_t> buf = beolvas(f);
  std::fclose(f);
  olvas(buf.data(), buf.size(), name, false);
}

// The flag mainly sets this overload apart from the one that reads lev/; false is refused. What
// qopen gave must go back through qclose, not fclose.
topol::topol(const char* entry, bool belso) : topol(empty_t{}) {
  if (!belso) {
    belsohiba("topol::topol: belso kell!");
    return;
  }
  std::FILE* f = qopen(entry, "rb");
  if (!f) {
    belsohiba("topol::topol: could not open internal level!", entry);
    return;
  }
  std::vector<std::uint8_t> buf = beolvas(f);
  qclose(f);
  olvas(buf.data(), buf.size(), entry, true);
}

topol::topol(const std::uint8_t* data, std::size_t size, const char* shown, bool belso)
    : topol(empty_t{}) {
  olvas(data, size, shown, belso);
}

// The stop for a malformed field; the caller returns at once.
static void rossz(const char* tag, const char* shown) { belsohiba(tag, shown); }

// fuvel tells whether a grass flag stands before the vertex count. Version 6 has none, so its
// polygons keep fu at 0 and load as ordinary ones.
static bool olvas_gyuruk(topol& t, olvaso& in, int n, bool fuvel, const char* shown) {
  for (int i = 0; i < n; i++) {
    std::int32_t fu = 0, pontszam;
    if ((fuvel && !in.get(&fu, 4)) || !in.get(&pontszam, 4)) {
      rossz("topol: short read in polygon header!", shown);
      return false;
    }
    // Tested before the allocation, so a damaged count cannot ask for a huge or negative array.
    if (pontszam < MINPONT || pontszam > MAXPONT) {
      rossz("topol: pontszam out of range!", shown);
      return false;
    }
    gyuru* g = new (std::nothrow) gyuru(pontszam);
    if (!g || !g->vertices) {
      delete g;
      hiba("You do not have enough memory to load this level!", shown);
      return false;
    }
    // The level owns the polygon from here on. A short read in the vertices below can therefore
    // just return, without a delete.
    t.polygons[i] = g;
    g->fu = fu;
    for (int k = 0; k < pontszam; k++) {
      double xy[2];
      if (!in.get(xy, 16)) {
        rossz("topol: short read in vertices!", shown);
        return false;
      }
      g->vertices[k] = {xy[0], xy[1]};
    }
  }
  return true;
}

// teljes is false for version 6, where an object is a position and a kind; the food kind and
// animation then stay 0. The object is created after its values have passed, so the early returns
// have nothing to free.
static bool olvas_kerekek(topol& t, olvaso& in, int n, bool teljes, const char* shown) {
  for (int i = 0; i < n; i++) {
    double xy[2];
    std::int32_t tipus, fajta = 0, anim = 0;
    if (!in.get(xy, 16) || !in.get(&tipus, 4) || (teljes && (!in.get(&fajta, 4) || !in.get(&anim, 4)))) {
      rossz("topol: short read in objects!", shown);
      return false;
    }
    if (anim < 0 || anim > MAXANIMATION) {
      rossz("topol: animation number out of range!", shown);
      return false;
    }
    // Kinds and subtypes index tables in play; an unknown one is a damaged file.
    if (tipus < KEREK_EXIT || tipus > KEREK_START || fajta < FOOD_NORMAL || fajta > FOOD_RIGHT) {
      rossz("topol: object kind out of range!", shown);
      return false;
    }
    kerek* k = new (std::nothrow) kerek(xy[0], xy[1], tipus);
    if (!k) {
      hiba("You do not have enough memory to load this level!", shown);
      return false;
    }
    k->foodkind = fajta;
    k->animation = anim;
    t.objects[i] = k;
  }
  return true;
}

static bool olvas_kepek(topol& t, olvaso& in, int n, const char* shown) {
  for (int i = 0; i < n; i++) {
    sp* s = new (std::nothrow) sp();
    if (!s) {
      hiba("You do not have enough memory to load this level!", shown);
      return false;
    }
    // Stored before its fields are read, so that the level frees it if one of the reads fails.
    t.pictures[i] = s;
    double xy[2];
    std::int32_t tav, clipping;
    if (!in.get(s->picturename, SPNAMESIZE) || !in.get(s->texturename, SPNAMESIZE) ||
        !in.get(s->maskname, SPNAMESIZE) || !in.get(xy, 16) || !in.get(&tav, 4) || !in.get(&clipping, 4)) {
      rossz("topol: short read in pictures!", shown);
      return false;
    }
    // Names are compared and printed as C strings everywhere.
    s->picturename[SPNAMESIZE - 1] = s->texturename[SPNAMESIZE - 1] = s->maskname[SPNAMESIZE - 1] = 0;
    if (tav < 1 || tav > 999 || clipping < CLIP_NONE || clipping > CLIP_SKY) {
      rossz("topol: picture distance or clipping out of range!", shown);
      return false;
    }
    s->r = {xy[0], xy[1]};
    s->distance = tav;
    s->clipping = clipping;
  }
  return true;
}

// Reads a stored count; false when it is not a number in lo..hi.
static bool szam(olvaso& in, int lo, int hi, int& out) {
  double d;
  if (!in.get(&d, 8))
    return false;
  // The upper limit is hi + 1 because stored counts carry a fraction: with hi at 10, a stored
  // 10.4643643 must pass and 11.0 must not. The negated form also turns a NaN away.
  if (!(d >= lo && d < hi + 1.0))
    return false;
  // Truncation drops the fraction the writer added, so 3.4643643 gives 3.
  out = int(d);
  return true;
}

// Checks the times that are in use and also ends the name fields with a zero, so it changes the
// table it is given. Run it on the descrambled data, before anything treats the names as strings.
static bool tabla_jo(topten& t) {
  if (t.entries < 0 || t.entries > MAXTOPTEN)
    return false;
  for (int i = 0; i < t.entries; i++)
    if (t.times[i] < 0)
      return false;
  for (int i = 0; i < MAXTOPTEN; i++)
    t.names1[i][TOPTENNAMESIZE - 1] = t.names2[i][TOPTENNAMESIZE - 1] = 0;
  return true;
}

void topol::olvas(const std::uint8_t* data, std::size_t size, const char* shown, bool belso) {
  clear();
  // clear() frees the parts but leaves these fields alone, so they are reset here before the early
  // returns below can happen.
  identifier = hibas = locked = toptenoffset = kerekekfejjellefele = 0;
  std::memset(&besttimes, 0, sizeof besttimes);
  header = levheader{};
  if (!shown)
    shown = "";
  olvaso in{data, size};

  char magic[5];
  if (!in.get(magic, 5)) {
    rossz("topol: short read in magic!", shown);
    return;
  }
  int version = LEV_VERSION;
  if (belso) {
    if (std::memcmp(magic, LEB_MAGIC, 3) != 0) {
      rossz("topol: not an internal level!", shown);
      return;
    }
    version = 0;
  } else {
    if (std::memcmp(magic, LEV_MAGIC, 3) != 0) {
      rossz("topol: no POT magic!", shown);
      return;
    }
    // The two characters after "POT" are decimal digits: "14" gives 1 * 10 + 4 = 14 and "06" gives
    // 6. Other characters give some other number, which the two tests below turn away.
    version = (magic[3] - '0') * 10 + (magic[4] - '0');
    if (version > LEV_VERSION) {
      hiba("Level file's version is too new!: ", shown);
      return;
    }
    if (version != LEV_VERSION && version != LEV_VERSION_OLD) {
      hiba("Corrupt level file!: ", shown);
      return;
    }
  }
  header.version = version;
  bool regi = version == LEV_VERSION_OLD;

  // Version 6 has no 16-bit identifier; its header goes straight on to the 32-bit one.
  if (!regi && !in.get(&header.id16, 2)) {
    rossz("topol: short read in header!", shown);
    return;
  }
  if (!in.get(&identifier, 4) || !in.get(&header.checksum, 8) || !in.get(&header.integrity, 8) ||
      !in.get(&header.topolvalue, 8) || !in.get(&header.lockvalue, 8)) {
    rossz("topol: short read in header!", shown);
    return;
  }
  // The writer stores these values with the checksum subtracted, so it is added back first. With a
  // checksum of 1000 and a stored topology value of 24000, top is 25000: inside 5000..41000 and
  // above the 20000 threshold, so hibas is set.
  double integ = header.integrity + header.checksum;
  double top = header.topolvalue + header.checksum;
  double zar = header.lockvalue + header.checksum;
  if (!tartomanyban(integ, LEV_INTEG_MIN, LEV_INTEG_MAX)) {
    rossz("topol: integrity value implausible!", shown);
    return;
  }
  if (!tartomanyban(top, LEV_TOPOL_MIN, LEV_TOPOL_MAX)) {
    rossz("topol: topology value implausible!", shown);
    return;
  }
  if (!tartomanyban(zar, LEV_LOCK_MIN, LEV_LOCK_MAX)) {
    rossz("topol: locked value implausible!", shown);
    return;
  }
  hibas = top > LEV_TOPOL_THRESHOLD;
  locked = zar > LEV_LOCK_THRESHOLD;

  bool nevek_ok;
  if (regi) {
    nevek_ok = in.get(levelname, LEV6_NAMESIZE);
    levelname[LEV6_NAMESIZE - 1] = 0;
    // Version 6 stores no graphics or texture names, so fixed ones stand in for them.
    std::snprintf(lgrname, sizeof lgrname, "%s", "default");
    std::snprintf(foregroundname, sizeof foregroundname, "%s", "ground");
    std::snprintf(backgroundname, sizeof backgroundname, "%s", "sky");
  } else {
    nevek_ok = in.get(levelname, LEVELNAMESIZE) && in.get(lgrname, LGRNAMESIZE) &&
               in.get(foregroundname, TEXTURENAMESIZE) && in.get(backgroundname, TEXTURENAMESIZE);
    levelname[LEVELNAMESIZE - 1] = lgrname[LGRNAMESIZE - 1] = 0;
    foregroundname[TEXTURENAMESIZE - 1] = backgroundname[TEXTURENAMESIZE - 1] = 0;
  }
  if (!nevek_ok) {
    rossz("topol: short read in names!", shown);
    return;
  }
  if (regi) {
    if (size < std::size_t(LEV6_POLYOFFSET)) {
      rossz("topol: version 6 file too short!", shown);
      return;
    }
    // The fields read so far end at 5 + 4 + 32 + 15 = 56, and the polygon count is at 100, so the
    // bytes between are skipped. The size test above keeps pos within the data, as the cursor
    // requires.
    in.pos = LEV6_POLYOFFSET;
  }

  int ngy, nk, nsp = 0;
  if (!szam(in, 1, MAXGYURU, ngy)) {
    rossz("topol: polygon count out of range!", shown);
    return;
  }
  // Internal levels hold the object count before the polygons, the others after them. Reading it
  // in the wrong place would take polygon bytes for a count.
  if (belso) {
    if (!szam(in, 1, MAXKEREK, nk)) {
      rossz("topol: object count out of range!", shown);
      return;
    }
    if (!olvas_gyuruk(*this, in, ngy, true, shown) || !olvas_kerekek(*this, in, nk, true, shown))
      return;
  } else {
    if (!olvas_gyuruk(*this, in, ngy, !regi, shown))
      return;
    if (!szam(in, 1, MAXKEREK, nk)) {
      rossz("topol: object count out of range!", shown);
      return;
    }
    if (!olvas_kerekek(*this, in, nk, !regi, shown))
      return;
  }
  if (!regi) {
    if (!szam(in, 0, MAXSPRITE, nsp)) {
      rossz("topol: picture count out of range!", shown);
      return;
    }
    if (!olvas_kepek(*this, in, nsp, shown))
      return;
  }

  if (!belso) {
    // Remembered even when no trailer follows, because save_topten writes the times at this
    // offset. Internal levels keep 0, which save_topten refuses.
    toptenoffset = std::int32_t(in.pos);
    if (toptenoffset < LEV_MINTOPTENOFFSET) {
      rossz("topol: best-times offset too small!", shown);
      return;
    }
    std::int32_t jel;
    // A missing, cut or damaged trailer is no error: besttimes stays zeroed and the level loads.
    // The block is worked on in a copy and taken over after both tables pass.
    if (in.get(&jel, 4) && jel == LEV_TOPTENSTART) {
      toptenblokk b;
      std::int32_t veg;
      if (in.get(&b, sizeof b) && in.get(&veg, 4) && veg == LEV_TOPTENEND) {
        lev_titkosit(reinterpret_cast<std::uint8_t*>(&b), sizeof b);
        if (tabla_jo(b.single) && tabla_jo(b.multi)) {
          besttimes = b;
          header.hadtopten = true;
        }
      }
    }
  }

  double cs = checksum(!regi);
  // The tolerance allows for rounding in the sum. A NaN coordinate makes the comparison false, and
  // the negation then reports the file as corrupt.
  if (!(std::fabs(cs - header.checksum) <= LEV_CHECKSUMTOLERANCE)) {
    hiba("Corrupt .LEV file!: ", shown);
    return;
  }
}
