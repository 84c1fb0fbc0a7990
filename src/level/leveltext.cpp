// Writing and parsing the text form of a level; numbers are exact, names keep every byte.
#include "level/leveltext.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <sstream>

#include "level/levformat.h"
#include "level/topology.h"

namespace {

const char* const FAJTANEV[] = {"", "exit", "food", "killer", "start"};
const char VAGASBETU[] = {'U', 'G', 'S'};

std::string szam(double d) {
  char b[64];
  auto r = std::to_chars(b, b + sizeof b, d);
  return std::string(b, r.ptr);
}

// A fixed text field up to its last nonzero byte, quoted, other bytes escaped.
std::string mezo(const char* p, int n) {
  int vege = n;
  while (vege > 0 && p[vege - 1] == 0)
    vege--;
  std::string s = "\"";
  for (int i = 0; i < vege; i++) {
    unsigned char c = (unsigned char)p[i];
    if (c == '"' || c == '\\') {
      s += '\\';
      s += char(c);
    } else if (c < 0x20 || c >= 0x7f) {
      char b[8];
      std::snprintf(b, sizeof b, "\\x%02x", c);
      s += b;
    } else {
      s += char(c);
    }
  }
  return s + "\"";
}

bool tabla_ures_resz(const topten& t) {
  // Entries beyond the count and name bytes after the terminator cannot be told in lines.
  topten m{};
  m.meretben = t.meretben;
  for (int i = 0; i < t.meretben && i < MAXTOPTEN; i++) {
    m.idok[i] = t.idok[i];
    std::snprintf(m.nevek1[i], TOPTENNEVHOSSZ, "%s", t.nevek1[i]);
    std::snprintf(m.nevek2[i], TOPTENNEVHOSSZ, "%s", t.nevek2[i]);
  }
  return std::memcmp(&m, &t, sizeof m) == 0;
}

} // namespace

std::string level_text_quote(const char* p, int n) { return mezo(p, n); }

std::string level_to_text(const topol& t, bool belso) {
  std::ostringstream o;
  o << "motoflux-level 1\n";
  o << "variant " << (belso ? "internal" : "lev") << "\n";
  o << "name " << mezo(t.levelname, SZINTNEVHOSSZ) << "\n";
  o << "lgr " << mezo(t.lgrnev, LGRNEVHOSSZ) << "\n";
  o << "ground " << mezo(t.foregroundname, TEXTURANEVHOSSZ) << "\n";
  o << "sky " << mezo(t.backgroundname, TEXTURANEVHOSSZ) << "\n";
  o << "locked " << (t.lezart ? 1 : 0) << "\n";
  o << "# stored header values; without them a build makes new ones as saving does\n";
  o << "identifier " << t.azonosito << "\n";
  o << "id16 " << t.fejlec.azon16 << "\n";
  o << "checksum " << szam(t.fejlec.checksum) << "\n";
  o << "integrity " << szam(t.fejlec.integritas) << "\n";
  o << "topologyvalue " << szam(t.fejlec.topolertek) << "\n";
  o << "lockedvalue " << szam(t.fejlec.zarertek) << "\n";
  for (const gyuru* g : t.ptomb) {
    if (!g)
      continue;
    if (!g->fu)
      o << "polygon\n";
    else if (g->fu == 1)
      o << "grass\n";
    else
      o << "grass " << g->fu << "\n";
    for (int i = 0; i < g->pontszam; i++)
      o << "  " << szam(g->ponttomb[i].x) << " " << szam(g->ponttomb[i].y) << "\n";
    o << "end\n";
  }
  for (const kerek* k : t.kerektomb) {
    if (!k)
      continue;
    o << "object ";
    if (k->tipus >= KEREK_CEL && k->tipus <= KEREK_KEZDO)
      o << FAJTANEV[k->tipus];
    else
      o << k->tipus;
    o << " " << szam(k->r.x) << " " << szam(k->r.y);
    if (k->kajafajta)
      o << " subtype " << k->kajafajta;
    if (k->animacio)
      o << " anim " << k->animacio;
    o << "\n";
  }
  for (const sp* s : t.sptomb) {
    if (!s)
      continue;
    o << "picture " << szam(s->r.x) << " " << szam(s->r.y) << " " << mezo(s->kepnev, SPNEVHOSSZ) << " "
      << mezo(s->texturanev, SPNEVHOSSZ) << " " << mezo(s->maszknev, SPNEVHOSSZ) << " " << s->tavolsag << " ";
    if (s->vagas >= VAGAS_NINCS && s->vagas <= VAGAS_EG)
      o << VAGASBETU[s->vagas];
    else
      o << s->vagas;
    o << "\n";
  }
  if (!belso) {
    if (!t.fejlec.toptenvolt) {
      o << "trailer none\n";
    } else if (tabla_ures_resz(t.toptenek.single) && tabla_ures_resz(t.toptenek.multi)) {
      for (int m = 0; m < 2; m++) {
        const topten& tt = m ? t.toptenek.multi : t.toptenek.single;
        if (tt.meretben == 0)
          continue;
        o << "besttimes " << (m ? "multi" : "single") << "\n";
        for (int i = 0; i < tt.meretben; i++)
          o << "  " << tt.idok[i] << " " << mezo(tt.nevek1[i], TOPTENNEVHOSSZ) << " "
            << mezo(tt.nevek2[i], TOPTENNEVHOSSZ) << "\n";
        o << "end\n";
      }
    } else {
      o << "besttimes raw ";
      const auto* b = reinterpret_cast<const std::uint8_t*>(&t.toptenek);
      for (std::size_t i = 0; i < sizeof t.toptenek; i++) {
        char h[4];
        std::snprintf(h, sizeof h, "%02x", b[i]);
        o << h;
      }
      o << "\n";
    }
  }
  return o.str();
}

namespace {

struct sorbonto {
  std::vector<std::string> tok;
  std::vector<bool> idezett;
  std::string hiba;
};

int hexjegy(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Splits a line into words and quoted strings; '#' outside quotes ends it.
bool feldarabol(const std::string& sor, sorbonto& s) {
  std::size_t i = 0;
  while (i < sor.size()) {
    char c = sor[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      i++;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      std::string v;
      i++;
      for (;;) {
        if (i >= sor.size()) {
          s.hiba = "unterminated string";
          return false;
        }
        char d = sor[i++];
        if (d == '"')
          break;
        if (d == '\\') {
          if (i >= sor.size()) {
            s.hiba = "bad escape";
            return false;
          }
          char e = sor[i++];
          if (e == 'x') {
            if (i + 2 > sor.size() || hexjegy(sor[i]) < 0 || hexjegy(sor[i + 1]) < 0) {
              s.hiba = "bad \\x escape";
              return false;
            }
            v += char(hexjegy(sor[i]) * 16 + hexjegy(sor[i + 1]));
            i += 2;
          } else if (e == '"' || e == '\\') {
            v += e;
          } else {
            s.hiba = "bad escape";
            return false;
          }
        } else {
          v += d;
        }
      }
      s.tok.push_back(v);
      s.idezett.push_back(true);
    } else {
      std::size_t j = i;
      while (j < sor.size() && sor[j] != ' ' && sor[j] != '\t' && sor[j] != '\r' && sor[j] != '#')
        j++;
      s.tok.push_back(sor.substr(i, j - i));
      s.idezett.push_back(false);
      i = j;
    }
  }
  return true;
}

bool valos(const std::string& s, double& d) {
  const char* b = s.data();
  const char* e = b + s.size();
  if (b != e && *b == '+')
    b++;
  auto r = std::from_chars(b, e, d);
  // A level file with an infinity or NaN in it could never pass its checksum.
  return r.ec == std::errc() && r.ptr == e && std::isfinite(d);
}

template <class T>
bool egesz(const std::string& s, T& v) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

} // namespace

bool level_from_text(const std::string& text, topol& t, bool& belso, bool& pontos, std::uint32_t& seed,
                     bool& vanseed, std::string& uzenet) {
  t.clear();
  std::memset(t.levelname, 0, sizeof t.levelname);
  std::memset(t.lgrnev, 0, sizeof t.lgrnev);
  std::memset(t.foregroundname, 0, sizeof t.foregroundname);
  std::memset(t.backgroundname, 0, sizeof t.backgroundname);
  std::memset(&t.toptenek, 0, sizeof t.toptenek);
  t.azonosito = t.hibas = t.lezart = t.toptenoffset = t.kerekekfejjellefele = 0;
  t.fejlec = levfejlec{};
  t.fejlec.verzio = LEV_VERZIO;
  t.fejlec.toptenvolt = true;
  belso = false;
  vanseed = false;
  seed = 0;

  enum { ID, ID16, CS, INTEG, TOPV, ZARV, NFEJ };
  bool fej[NFEJ] = {};
  bool fejlecsor = false;
  int ngy = 0, nk = 0, nsp = 0;
  std::vector<vekt2> pontok;
  int fu = 0;
  bool gyuruben = false;
  int tabla = -1; // 0 single, 1 multi while inside a besttimes block
  bool vanfajl = false;

  std::istringstream in(text);
  std::string sor;
  int lineno = 0;
  auto rossz = [&](const std::string& m) {
    uzenet = "line " + std::to_string(lineno) + ": " + m;
    return false;
  };
  auto nev = [&](const sorbonto& s, std::size_t i, char* cel, int hossz) {
    if (i >= s.tok.size() || !s.idezett[i])
      return rossz("expected a quoted name");
    if ((int)s.tok[i].size() > hossz - 1)
      return rossz("name longer than " + std::to_string(hossz - 1) + " bytes");
    std::memset(cel, 0, hossz);
    std::memcpy(cel, s.tok[i].data(), s.tok[i].size());
    return true;
  };

  while (std::getline(in, sor)) {
    lineno++;
    sorbonto s;
    if (!feldarabol(sor, s))
      return rossz(s.hiba);
    if (s.tok.empty())
      continue;
    const std::string& w = s.tok[0];
    std::size_t n = s.tok.size();

    if (gyuruben) {
      if (w == "end") {
        if (pontok.size() < MINPONT || pontok.size() > MAXPONT)
          return rossz("a polygon needs 3 to 1000 vertices");
        gyuru* g = new (std::nothrow) gyuru(int(pontok.size()));
        if (!g || !g->ponttomb) {
          delete g;
          return rossz("out of memory");
        }
        for (std::size_t i = 0; i < pontok.size(); i++)
          g->ponttomb[i] = pontok[i];
        g->fu = fu;
        t.ptomb[ngy++] = g;
        gyuruben = false;
        continue;
      }
      double x, y;
      if (n != 2 || !valos(s.tok[0], x) || !valos(s.tok[1], y))
        return rossz("expected a vertex \"x y\" or \"end\"");
      if (pontok.size() >= MAXPONT)
        return rossz("a polygon needs 3 to 1000 vertices");
      pontok.push_back({x, y});
      continue;
    }
    if (tabla >= 0) {
      topten& tt = tabla ? t.toptenek.multi : t.toptenek.single;
      if (w == "end") {
        tabla = -1;
        continue;
      }
      std::int32_t ido;
      if (n != 3 || !egesz(s.tok[0], ido) || ido < 0)
        return rossz("expected a best time \"hundredths \"name\" \"name\"\"");
      if (tt.meretben >= MAXTOPTEN)
        return rossz("a best-times table holds 10 entries");
      int i = tt.meretben;
      if (!nev(s, 1, tt.nevek1[i], TOPTENNEVHOSSZ) || !nev(s, 2, tt.nevek2[i], TOPTENNEVHOSSZ))
        return false;
      tt.idok[i] = ido;
      tt.meretben++;
      continue;
    }

    if (w == "motoflux-level") {
      if (n != 2 || s.tok[1] != "1")
        return rossz("unknown text version");
      vanfajl = true;
    } else if (!vanfajl) {
      return rossz("the text must start with \"motoflux-level 1\"");
    } else if (w == "variant") {
      if (n != 2 || (s.tok[1] != "lev" && s.tok[1] != "internal"))
        return rossz("variant is \"lev\" or \"internal\"");
      belso = s.tok[1] == "internal";
    } else if (w == "name" || w == "lgr" || w == "ground" || w == "sky") {
      if (n != 2)
        return rossz("expected one quoted name");
      bool ok = w == "name"     ? nev(s, 1, t.levelname, SZINTNEVHOSSZ)
                : w == "lgr"    ? nev(s, 1, t.lgrnev, LGRNEVHOSSZ)
                : w == "ground" ? nev(s, 1, t.foregroundname, TEXTURANEVHOSSZ)
                                : nev(s, 1, t.backgroundname, TEXTURANEVHOSSZ);
      if (!ok)
        return false;
    } else if (w == "locked") {
      if (n != 2 || (s.tok[1] != "0" && s.tok[1] != "1"))
        return rossz("locked is 0 or 1");
      t.lezart = s.tok[1] == "1";
    } else if (w == "seed") {
      if (n != 2 || !egesz(s.tok[1], seed))
        return rossz("seed is an unsigned number");
      vanseed = true;
    } else if (w == "identifier" || w == "id16") {
      fejlecsor = true;
      bool ok = n == 2 && (w == "identifier" ? egesz(s.tok[1], t.azonosito) : egesz(s.tok[1], t.fejlec.azon16));
      if (!ok)
        return rossz(w + " needs an integer");
      fej[w == "identifier" ? ID : ID16] = true;
    } else if (w == "checksum" || w == "integrity" || w == "topologyvalue" || w == "lockedvalue") {
      fejlecsor = true;
      double* cel = w == "checksum"    ? &t.fejlec.checksum
                    : w == "integrity" ? &t.fejlec.integritas
                    : w == "topologyvalue" ? &t.fejlec.topolertek
                                           : &t.fejlec.zarertek;
      if (n != 2 || !valos(s.tok[1], *cel))
        return rossz(w + " needs a number");
      fej[w == "checksum" ? CS : w == "integrity" ? INTEG : w == "topologyvalue" ? TOPV : ZARV] = true;
    } else if (w == "polygon" || w == "grass") {
      if (ngy >= MAXGYURU)
        return rossz("more than 300 polygons");
      fu = w == "grass";
      if (n == 2 && w == "grass") {
        if (!egesz(s.tok[1], fu) || fu == 0)
          return rossz("a grass flag is a nonzero integer");
      } else if (n != 1) {
        return rossz("unexpected words after " + w);
      }
      pontok.clear();
      gyuruben = true;
    } else if (w == "object") {
      if (nk >= MAXKEREK)
        return rossz("more than 52 objects");
      if (n < 4)
        return rossz("expected \"object KIND x y [subtype N] [anim N]\"");
      int tipus = 0;
      for (int k = KEREK_CEL; k <= KEREK_KEZDO; k++)
        if (s.tok[1] == FAJTANEV[k])
          tipus = k;
      double x, y;
      if (!tipus)
        return rossz("object kind is exit, food, killer or start");
      if (!valos(s.tok[2], x) || !valos(s.tok[3], y))
        return rossz("bad object position");
      int fajta = 0, anim = 0;
      for (std::size_t i = 4; i < n; i += 2) {
        int* cel = s.tok[i] == "subtype" ? &fajta : s.tok[i] == "anim" ? &anim : nullptr;
        if (!cel || i + 1 >= n || !egesz(s.tok[i + 1], *cel))
          return rossz("expected \"subtype N\" or \"anim N\"");
      }
      if (fajta < KAJA_NORMAL || fajta > KAJA_JOBBRA || anim < 0 || anim > MAXANIMACIO)
        return rossz("subtype is 0 to 4, anim 0 to 8");
      kerek* k = new (std::nothrow) kerek(x, y, tipus);
      if (!k)
        return rossz("out of memory");
      k->kajafajta = fajta;
      k->animacio = anim;
      t.kerektomb[nk++] = k;
    } else if (w == "picture") {
      if (nsp >= MAXSPRITE)
        return rossz("more than 5000 pictures");
      if (n != 8)
        return rossz("expected \"picture x y \"pic\" \"texture\" \"mask\" distance U|G|S\"");
      auto p = std::make_unique<sp>();
      if (!valos(s.tok[1], p->r.x) || !valos(s.tok[2], p->r.y))
        return rossz("bad picture position");
      if (!nev(s, 3, p->kepnev, SPNEVHOSSZ) || !nev(s, 4, p->texturanev, SPNEVHOSSZ) ||
          !nev(s, 5, p->maszknev, SPNEVHOSSZ))
        return false;
      if (!egesz(s.tok[6], p->tavolsag) || p->tavolsag < 1 || p->tavolsag > 999)
        return rossz("distance is 1 to 999");
      const std::string& v = s.tok[7];
      p->vagas = v == "U" ? VAGAS_NINCS : v == "G" ? VAGAS_FOLD : v == "S" ? VAGAS_EG : -1;
      if (p->vagas < 0)
        return rossz("clipping is U, G or S");
      t.sptomb[nsp++] = p.release();
    } else if (w == "besttimes") {
      if (n == 2 && (s.tok[1] == "single" || s.tok[1] == "multi")) {
        tabla = s.tok[1] == "multi";
        if ((tabla ? t.toptenek.multi : t.toptenek.single).meretben)
          return rossz("this best-times table was given already");
      } else if (n == 3 && s.tok[1] == "raw" && s.tok[2].size() == 2 * sizeof(toptenblokk)) {
        auto* b = reinterpret_cast<std::uint8_t*>(&t.toptenek);
        for (std::size_t i = 0; i < sizeof(toptenblokk); i++) {
          int hi = hexjegy(s.tok[2][2 * i]), lo = hexjegy(s.tok[2][2 * i + 1]);
          if (hi < 0 || lo < 0)
            return rossz("bad hex digit");
          b[i] = std::uint8_t(hi * 16 + lo);
        }
      } else {
        return rossz("expected \"besttimes single|multi\" or \"besttimes raw HEX\" (1376 digits)");
      }
    } else if (w == "trailer") {
      if (n != 2 || s.tok[1] != "none")
        return rossz("expected \"trailer none\"");
      t.fejlec.toptenvolt = false;
    } else {
      return rossz("unknown word \"" + w + "\"");
    }
  }
  lineno++;
  if (gyuruben)
    return rossz("polygon without \"end\"");
  if (tabla >= 0)
    return rossz("best-times table without \"end\"");
  if (!vanfajl)
    return rossz("the text must start with \"motoflux-level 1\"");
  if (ngy < 1 || nk < 1)
    return rossz("a level needs at least one polygon and one object");
  pontos = false;
  if (fejlecsor) {
    for (bool b : fej)
      if (!b)
        return rossz("give all of identifier, id16, checksum, integrity, topologyvalue and lockedvalue, or none");
    pontos = true;
    t.hibas = t.fejlec.topolertek + t.fejlec.checksum > LEV_TOPOL_HATAR;
    t.lezart = t.fejlec.zarertek + t.fejlec.checksum > LEV_ZAR_HATAR;
  }
  return true;
}

bool level_text_image(const std::string& text, std::vector<std::uint8_t>& out, bool& belso,
                      std::string& uzenet) {
  auto t = std::make_unique<topol>();
  bool pontos, vanseed;
  std::uint32_t seed;
  if (!level_from_text(text, *t, belso, pontos, seed, vanseed, uzenet))
    return false;
  if (!pontos) {
    toptenblokk idok = t->toptenek;
    bool trailer = t->fejlec.toptenvolt;
    if (!t->prepare_save(vanseed ? &seed : nullptr)) {
      uzenet = "a locked level with topology errors cannot be built";
      return false;
    }
    // Saving clears the best times; a text that gives some means them.
    t->toptenek = idok;
    t->fejlec.toptenvolt = trailer;
  }
  out = t->image(belso);
  return true;
}
