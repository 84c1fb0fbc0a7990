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

static_assert(LEV_MAXMERET >= 138 + MAXGYURU * (8 + 16 * MAXPONT) + 8 + MAXKEREK * 28 + 8 +
                                   MAXSPRITE * 54 + LEV_TRAILER,
              "the read cap must hold the largest valid file");

namespace {

// A bounded cursor over the file image: every read is checked against the end.
struct olvaso {
  const std::uint8_t* p;
  std::size_t n, pos = 0;
  bool get(void* out, std::size_t k) {
    if (n - pos < k)
      return false;
    std::memcpy(out, p + pos, k);
    pos += k;
    return true;
  }
};

} // namespace

static bool tartomanyban(double v, double lo, double hi) { return v >= lo && v <= hi; }

static std::vector<std::uint8_t> beolvas(std::FILE* f) {
  std::vector<std::uint8_t> buf;
  std::uint8_t chunk[65536];
  while (buf.size() < LEV_MAXMERET) {
    std::size_t k = std::fread(chunk, 1, sizeof chunk, f);
    if (k == 0)
      break;
    buf.insert(buf.end(), chunk, chunk + k);
  }
  if (buf.size() > LEV_MAXMERET)
    buf.resize(LEV_MAXMERET);
  return buf;
}

topol::topol(const char* name) : topol(ures_t{}) {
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

topol::topol(const char* entry, bool belso) : topol(ures_t{}) {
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
    : topol(ures_t{}) {
  olvas(data, size, shown, belso);
}

// The stop for a malformed field; the caller returns at once.
static void rossz(const char* tag, const char* shown) { belsohiba(tag, shown); }

static bool olvas_gyuruk(topol& t, olvaso& in, int n, bool fuvel, const char* shown) {
  for (int i = 0; i < n; i++) {
    std::int32_t fu = 0, pontszam;
    if ((fuvel && !in.get(&fu, 4)) || !in.get(&pontszam, 4)) {
      rossz("topol: short read in polygon header!", shown);
      return false;
    }
    if (pontszam < MINPONT || pontszam > MAXPONT) {
      rossz("topol: pontszam out of range!", shown);
      return false;
    }
    gyuru* g = new (std::nothrow) gyuru(pontszam);
    if (!g || !g->ponttomb) {
      delete g;
      hiba("You do not have enough memory to load this level!", shown);
      return false;
    }
    t.ptomb[i] = g;
    g->fu = fu;
    for (int k = 0; k < pontszam; k++) {
      double xy[2];
      if (!in.get(xy, 16)) {
        rossz("topol: short read in vertices!", shown);
        return false;
      }
      g->ponttomb[k] = {xy[0], xy[1]};
    }
  }
  return true;
}

static bool olvas_kerekek(topol& t, olvaso& in, int n, bool teljes, const char* shown) {
  for (int i = 0; i < n; i++) {
    double xy[2];
    std::int32_t tipus, fajta = 0, anim = 0;
    if (!in.get(xy, 16) || !in.get(&tipus, 4) || (teljes && (!in.get(&fajta, 4) || !in.get(&anim, 4)))) {
      rossz("topol: short read in objects!", shown);
      return false;
    }
    if (anim < 0 || anim > MAXANIMACIO) {
      rossz("topol: animation number out of range!", shown);
      return false;
    }
    // Kinds and subtypes index tables in play; an unknown one is a damaged file.
    if (tipus < KEREK_CEL || tipus > KEREK_KEZDO || fajta < KAJA_NORMAL || fajta > KAJA_JOBBRA) {
      rossz("topol: object kind out of range!", shown);
      return false;
    }
    kerek* k = new (std::nothrow) kerek(xy[0], xy[1], tipus);
    if (!k) {
      hiba("You do not have enough memory to load this level!", shown);
      return false;
    }
    k->kajafajta = fajta;
    k->animacio = anim;
    t.kerektomb[i] = k;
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
    t.sptomb[i] = s;
    double xy[2];
    std::int32_t tav, vagas;
    if (!in.get(s->kepnev, SPNEVHOSSZ) || !in.get(s->texturanev, SPNEVHOSSZ) ||
        !in.get(s->maszknev, SPNEVHOSSZ) || !in.get(xy, 16) || !in.get(&tav, 4) || !in.get(&vagas, 4)) {
      rossz("topol: short read in pictures!", shown);
      return false;
    }
    // Names are compared and printed as C strings everywhere.
    s->kepnev[SPNEVHOSSZ - 1] = s->texturanev[SPNEVHOSSZ - 1] = s->maszknev[SPNEVHOSSZ - 1] = 0;
    if (tav < 1 || tav > 999 || vagas < VAGAS_NINCS || vagas > VAGAS_EG) {
      rossz("topol: picture distance or clipping out of range!", shown);
      return false;
    }
    s->r = {xy[0], xy[1]};
    s->tavolsag = tav;
    s->vagas = vagas;
  }
  return true;
}

// Reads a stored count; false when it is not a number in lo..hi.
static bool szam(olvaso& in, int lo, int hi, int& out) {
  double d;
  if (!in.get(&d, 8))
    return false;
  if (!(d >= lo && d < hi + 1.0))
    return false;
  out = int(d);
  return true;
}

static bool tabla_jo(topten& t) {
  if (t.meretben < 0 || t.meretben > MAXTOPTEN)
    return false;
  for (int i = 0; i < t.meretben; i++)
    if (t.idok[i] < 0)
      return false;
  for (int i = 0; i < MAXTOPTEN; i++)
    t.nevek1[i][TOPTENNEVHOSSZ - 1] = t.nevek2[i][TOPTENNEVHOSSZ - 1] = 0;
  return true;
}

void topol::olvas(const std::uint8_t* data, std::size_t size, const char* shown, bool belso) {
  clear();
  azonosito = hibas = lezart = toptenoffset = kerekekfejjellefele = 0;
  std::memset(&toptenek, 0, sizeof toptenek);
  fejlec = levfejlec{};
  if (!shown)
    shown = "";
  olvaso in{data, size};

  char magic[5];
  if (!in.get(magic, 5)) {
    rossz("topol: short read in magic!", shown);
    return;
  }
  int verzio = LEV_VERZIO;
  if (belso) {
    if (std::memcmp(magic, LEB_MAGIC, 3) != 0) {
      rossz("topol: not an internal level!", shown);
      return;
    }
    verzio = 0;
  } else {
    if (std::memcmp(magic, LEV_MAGIC, 3) != 0) {
      rossz("topol: no POT magic!", shown);
      return;
    }
    verzio = (magic[3] - '0') * 10 + (magic[4] - '0');
    if (verzio > LEV_VERZIO) {
      hiba("Level file's version is too new!: ", shown);
      return;
    }
    if (verzio != LEV_VERZIO && verzio != LEV_VERZIO_REGI) {
      hiba("Corrupt level file!: ", shown);
      return;
    }
  }
  fejlec.verzio = verzio;
  bool regi = verzio == LEV_VERZIO_REGI;

  if (!regi && !in.get(&fejlec.azon16, 2)) {
    rossz("topol: short read in header!", shown);
    return;
  }
  if (!in.get(&azonosito, 4) || !in.get(&fejlec.checksum, 8) || !in.get(&fejlec.integritas, 8) ||
      !in.get(&fejlec.topolertek, 8) || !in.get(&fejlec.zarertek, 8)) {
    rossz("topol: short read in header!", shown);
    return;
  }
  double integ = fejlec.integritas + fejlec.checksum;
  double top = fejlec.topolertek + fejlec.checksum;
  double zar = fejlec.zarertek + fejlec.checksum;
  if (!tartomanyban(integ, LEV_INTEG_MIN, LEV_INTEG_MAX)) {
    rossz("topol: integrity value implausible!", shown);
    return;
  }
  if (!tartomanyban(top, LEV_TOPOL_MIN, LEV_TOPOL_MAX)) {
    rossz("topol: topology value implausible!", shown);
    return;
  }
  if (!tartomanyban(zar, LEV_ZAR_MIN, LEV_ZAR_MAX)) {
    rossz("topol: locked value implausible!", shown);
    return;
  }
  hibas = top > LEV_TOPOL_HATAR;
  lezart = zar > LEV_ZAR_HATAR;

  bool nevek_ok;
  if (regi) {
    nevek_ok = in.get(levelname, LEV6_NEVHOSSZ);
    levelname[LEV6_NEVHOSSZ - 1] = 0;
    std::snprintf(lgrnev, sizeof lgrnev, "%s", "default");
    std::snprintf(foregroundname, sizeof foregroundname, "%s", "ground");
    std::snprintf(backgroundname, sizeof backgroundname, "%s", "sky");
  } else {
    nevek_ok = in.get(levelname, SZINTNEVHOSSZ) && in.get(lgrnev, LGRNEVHOSSZ) &&
               in.get(foregroundname, TEXTURANEVHOSSZ) && in.get(backgroundname, TEXTURANEVHOSSZ);
    levelname[SZINTNEVHOSSZ - 1] = lgrnev[LGRNEVHOSSZ - 1] = 0;
    foregroundname[TEXTURANEVHOSSZ - 1] = backgroundname[TEXTURANEVHOSSZ - 1] = 0;
  }
  if (!nevek_ok) {
    rossz("topol: short read in names!", shown);
    return;
  }
  if (regi) {
    if (size < std::size_t(LEV6_GYURUOFFSET)) {
      rossz("topol: version 6 file too short!", shown);
      return;
    }
    in.pos = LEV6_GYURUOFFSET;
  }

  int ngy, nk, nsp = 0;
  if (!szam(in, 1, MAXGYURU, ngy)) {
    rossz("topol: polygon count out of range!", shown);
    return;
  }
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
    toptenoffset = std::int32_t(in.pos);
    if (toptenoffset < LEV_MINTOPTENOFFSET) {
      rossz("topol: best-times offset too small!", shown);
      return;
    }
    std::int32_t jel;
    if (in.get(&jel, 4) && jel == LEV_TOPTENKEZD) {
      toptenblokk b;
      std::int32_t veg;
      if (in.get(&b, sizeof b) && in.get(&veg, 4) && veg == LEV_TOPTENVEG) {
        lev_titkosit(reinterpret_cast<std::uint8_t*>(&b), sizeof b);
        if (tabla_jo(b.single) && tabla_jo(b.multi)) {
          toptenek = b;
          fejlec.toptenvolt = true;
        }
      }
    }
  }

  double cs = checksum(!regi);
  if (!(std::fabs(cs - fejlec.checksum) <= LEV_CHECKSUMTURES)) {
    hiba("Corrupt .LEV file!: ", shown);
    return;
  }
}
