// Writing and parsing the text form of a level; numbers are exact, names keep every byte.
#include "level/leveltext.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <sstream>

#include "level/levformat.h"
#include "level/topology.h"

namespace {

// Indexed by a kerek's tipus, so the order has to follow the KEREK_ values from KEREK_EXIT to
// KEREK_START. The writer looks names up here and the parser searches the same table, which keeps
// both directions in step.
const char* const FAJTANEV[] = {"", "exit", "food", "killer", "start"};
// Indexed by a picture's clipping value. The parser spells the same three letters out by hand, so
// a change here needs one there too.
const char VAGASBETU[] = {'U', 'G', 'S'};

// Shortest text that reads back as the same double.
std::string szam(double d) {
  char b[64];
#if __cpp_lib_to_chars >= 201611L
  auto r = std::to_chars(b, b + sizeof b, d);
  // to_chars writes no terminating zero, so the string is built from the end pointer it returns.
  return std::string(b, r.ptr);
#else
  // Libraries without floating-point to_chars: the least precision that round-trips.
  for (int p = 1; p <= 17; ++p) {
    // Seventeen significant digits are enough for any finite double, so the loop leaves a matching
    // text in b at the latest on its last pass. 0.5 already matches at p = 1.
    std::snprintf(b, sizeof b, "%.*g", p, d);
    if (std::strtod(b, nullptr) == d)
      break;
  }
  return b;
#endif
}

// A fixed text field up to its last nonzero byte, quoted, other bytes escaped.
std::string mezo(const char* p, int n) {
  int vege = n;
  // Only the zeros at the end are dropped. A zero with something after it stays and is escaped:
  // the six bytes a, b, 0, c, 0, 0 give vege = 4 and the text "ab\x00c".
  while (vege > 0 && p[vege - 1] == 0)
    vege--;
  std::string s = "\"";
  for (int i = 0; i < vege; i++) {
    // Without the cast a byte such as 0xe9 could be negative where char is signed, and would print
    // as ffffffe9 instead of e9.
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

// Tells whether the line form of a best-times table would lose nothing. It builds the table a
// reader would get from those lines and compares all bytes; a time left in slot 5 of a table with
// 2 entries makes them differ, and level_to_text then falls back to the raw form.
bool tabla_ures_resz(const topten& t) {
  // Entries beyond the count and name bytes after the terminator cannot be told in lines.
  topten m{};
  m.entries = t.entries;
  for (int i = 0; i < t.entries && i < MAXTOPTEN; i++) {
    m.times[i] = t.times[i];
    // Copies up to the terminator only, so the rest of the name stays zero in m and leftover bytes
    // in t show up in the comparison.
    std::snprintf(m.names1[i], TOPTENNAMESIZE, "%s", t.names1[i]);
    std::snprintf(m.names2[i], TOPTENNAMESIZE, "%s", t.names2[i]);
  }
  return std::memcmp(&m, &t, sizeof m) == 0;
}

} // namespace

std::string level_text_quote(const char* p, int n) { return mezo(p, n); }

// Writes the header lines, then polygons, objects and pictures in slot order, skipping null slots,
// and last the best times. As all six stored header values are written, level_from_text reports
// the result as exact and level_text_image builds it without making new ones.
std::string level_to_text(const topol& t, bool belso) {
  std::ostringstream o;
  o << "motoflux-level 1\n";
  o << "variant " << (belso ? "internal" : "lev") << "\n";
  o << "name " << mezo(t.levelname, LEVELNAMESIZE) << "\n";
  o << "lgr " << mezo(t.lgrname, LGRNAMESIZE) << "\n";
  o << "ground " << mezo(t.foregroundname, TEXTURENAMESIZE) << "\n";
  o << "sky " << mezo(t.backgroundname, TEXTURENAMESIZE) << "\n";
  // When the six header values are present, the parser works the lock out again from lockedvalue
  // and checksum, so this line decides only in texts without them.
  o << "locked " << (t.locked ? 1 : 0) << "\n";
  o << "# stored header values; without them a build makes new ones as saving does\n";
  o << "identifier " << t.identifier << "\n";
  o << "id16 " << t.header.id16 << "\n";
  o << "checksum " << szam(t.header.checksum) << "\n";
  o << "integrity " << szam(t.header.integrity) << "\n";
  o << "topologyvalue " << szam(t.header.topolvalue) << "\n";
  o << "lockedvalue " << szam(t.header.lockvalue) << "\n";
  for (const gyuru* g : t.polygons) {
    if (!g)
      continue;
    // Flag 0 is a plain polygon and 1 plain grass; any other value is written out, so that the
    // exact flag comes back when the text is parsed.
    if (!g->fu)
      o << "polygon\n";
    else if (g->fu == 1)
      o << "grass\n";
    else
      o << "grass " << g->fu << "\n";
    for (int i = 0; i < g->pontszam; i++)
      o << "  " << szam(g->vertices[i].x) << " " << szam(g->vertices[i].y) << "\n";
    o << "end\n";
  }
  for (const kerek* k : t.objects) {
    if (!k)
      continue;
    o << "object ";
    if (k->tipus >= KEREK_EXIT && k->tipus <= KEREK_START)
      o << FAJTANEV[k->tipus];
    else
      o << k->tipus;
    o << " " << szam(k->r.x) << " " << szam(k->r.y);
    // Zero is what the parser assumes when the word is absent, so zero values are left out.
    if (k->foodkind)
      o << " subtype " << k->foodkind;
    if (k->animation)
      o << " anim " << k->animation;
    o << "\n";
  }
  for (const sp* s : t.pictures) {
    if (!s)
      continue;
    o << "picture " << szam(s->r.x) << " " << szam(s->r.y) << " " << mezo(s->picturename, SPNAMESIZE) << " "
      << mezo(s->texturename, SPNAMESIZE) << " " << mezo(s->maskname, SPNAMESIZE) << " " << s->distance << " ";
    if (s->clipping >= CLIP_NONE && s->clipping <= CLIP_SKY)
      o << VAGASBETU[s->clipping];
    else
      o << s->clipping;
    o << "\n";
  }
  // The internal variant gets no best-times lines at all; parsing it leaves both tables zeroed.
  if (!belso) {
    if (!t.header.hadtopten) {
      o << "trailer none\n";
    } else if (tabla_ures_resz(t.besttimes.single) && tabla_ures_resz(t.besttimes.multi)) {
      for (int m = 0; m < 2; m++) {
        const topten& tt = m ? t.besttimes.multi : t.besttimes.single;
        // An empty table needs no block, since the parser starts with both tables zeroed. If both
        // are empty nothing is written, and the parser still takes the trailer as present.
        if (tt.entries == 0)
          continue;
        o << "besttimes " << (m ? "multi" : "single") << "\n";
        for (int i = 0; i < tt.entries; i++)
          o << "  " << tt.times[i] << " " << mezo(tt.names1[i], TOPTENNAMESIZE) << " "
            << mezo(tt.names2[i], TOPTENNAMESIZE) << "\n";
        o << "end\n";
      }
    } else {
      // Dumps both tables as they lie in memory, two hex digits per byte. The text therefore
      // depends on the layout of toptenblokk, and the parser accepts only a string of exactly
      // twice its size.
      o << "besttimes raw ";
      const auto* b = reinterpret_cast<const std::uint8_t*>(&t.besttimes);
      for (std::size_t i = 0; i < sizeof t.besttimes; i++) {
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

// One line split up. tok and idezett run in parallel: idezett[i] tells whether tok[i] stood in
// quotes, which nev needs to tell a name from a bare word. hiba is set only when feldarabol
// returns false.
struct sorbonto {
  std::vector<std::string> tok;
  std::vector<bool> idezett;
  std::string hiba;
};

// Value of a hex digit in either case, or -1 for any other character.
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
    // getline cuts at the newline only, so treating the carriage return as a blank lets texts with
    // Windows line ends through.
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
            // The length test comes first, so both digits are known to be on the line before they
            // are looked at.
            if (i + 2 > sor.size() || hexjegy(sor[i]) < 0 || hexjegy(sor[i + 1]) < 0) {
              s.hiba = "bad \\x escape";
              return false;
            }
            // For \xe9 this is 14 * 16 + 9 = 233, the inverse of what mezo writes.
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
      // Pushed even when nothing stood between the quotes, so an empty name still counts as a
      // token.
      s.tok.push_back(v);
      s.idezett.push_back(true);
    } else {
      std::size_t j = i;
      // A quote does not end a bare word: ab"c" becomes one unquoted token. A '#' does end it, and
      // the outer loop then stops there.
      while (j < sor.size() && sor[j] != ' ' && sor[j] != '\t' && sor[j] != '\r' && sor[j] != '#')
        j++;
      s.tok.push_back(sor.substr(i, j - i));
      s.idezett.push_back(false);
      i = j;
    }
  }
  return true;
}

// Reads a whole token as a finite double; anything left over after the number, as in "1e" or "2x",
// makes it fail.
bool valos(const std::string& s, double& d) {
  const char* b = s.data();
  const char* e = b + s.size();
  // from_chars does not take a leading plus sign, so it is skipped here.
  if (b != e && *b == '+')
    b++;
#if __cpp_lib_to_chars >= 201611L
  auto r = std::from_chars(b, e, d);
  // A level file with an infinity or NaN in it could never pass its checksum.
  return r.ec == std::errc() && r.ptr == e && std::isfinite(d);
#else
  // strtod also takes spaces and hex, which from_chars refuses.
  const char* q = (b != e && *b == '-') ? b + 1 : b;
  // After an optional minus a digit or a point must follow, which keeps out the "inf" and "nan"
  // that strtod would read.
  if (q == e || (!std::isdigit((unsigned char)*q) && *q != '.'))
    return false;
  for (; q != e; ++q)
    if (!std::isdigit((unsigned char)*q) && !std::strchr("+-.eE", *q))
      return false;
  std::string t(b, e);
  char* end = nullptr;
  d = std::strtod(t.c_str(), &end);
  // The end pointer must reach the end of the token, or only its first part was a number.
  return end == t.c_str() + t.size() && std::isfinite(d);
#endif
}

// A place in the level: the bounds of every level start at this distance, so nothing beyond
// it can be seen, and the geometry of points so far apart would overflow.
bool hely(double x, double y) { return std::fabs(x) < BOUNDS_START && std::fabs(y) < BOUNDS_START; }
// The text spells out the limit that hely compares against, so the two have to change together.
// The limit itself is already refused.
constexpr const char* MESSZE = "a coordinate lies between -1e11 and 1e11";

// Reads a whole token as a decimal integer of v's type. Overflow, a plus sign and trailing
// characters fail, and so does a minus sign when the type is unsigned, as for the seed.
template <class T>
bool egesz(const std::string& s, T& v) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

} // namespace

// Parses line by line into t, with two modes besides the normal one: inside a polygon (gyuruben)
// and inside a best-times block (tabla). Returns false at the first fault with its line number in
// uzenet; t then holds whatever was read before it. pontos tells the caller that the header values
// came from the text, and is set only on reaching the end.
bool level_from_text(const std::string& text, topol& t, bool& belso, bool& pontos, std::uint32_t& seed,
                     bool& vanseed, std::string& uzenet, leveltextlines* lines) {
  leveltextlines scratch;
  // Lets the rest of the code record line numbers without asking whether the caller wants them.
  leveltextlines& L = lines ? *lines : scratch;
  L = leveltextlines{};
  std::vector<int> pontsorok;
  t.clear();
  // The name fields are zeroed over their full size because mezo also writes bytes that lie after
  // a terminator; leftovers would appear in the next text.
  std::memset(t.levelname, 0, sizeof t.levelname);
  std::memset(t.lgrname, 0, sizeof t.lgrname);
  std::memset(t.foregroundname, 0, sizeof t.foregroundname);
  std::memset(t.backgroundname, 0, sizeof t.backgroundname);
  std::memset(&t.besttimes, 0, sizeof t.besttimes);
  t.identifier = t.hibas = t.locked = t.toptenoffset = t.kerekekfejjellefele = 0;
  t.header = levheader{};
  t.header.version = LEV_VERSION;
  // The trailer counts as present unless a "trailer none" line says otherwise.
  t.header.hadtopten = true;
  belso = false;
  vanseed = false;
  seed = 0;

  // Positions in fej, one for each stored header value, so that a partly given set can be refused
  // at the end.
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
  // Returns false so that callers can write "return rossz(...)". It sees lineno by reference and
  // so names the line being read.
  auto rossz = [&](const std::string& m) {
    uzenet = "line " + std::to_string(lineno) + ": " + m;
    return false;
  };
  // Copies a quoted token into a fixed field. One byte is kept for the terminator, so a field of
  // hossz bytes takes at most hossz - 1, and the rest is zeroed.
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

    // Tested before the keywords: inside a polygon every line that is not blank is a vertex or
    // "end", so a forgotten "end" shows up at the next statement.
    if (gyuruben) {
      if (w == "end") {
        if (pontok.size() < MINPONT || pontok.size() > MAXPONT)
          return rossz("a polygon needs 3 to 1000 vertices");
        gyuru* g = new (std::nothrow) gyuru(int(pontok.size()));
        if (!g || !g->vertices) {
          // t does not hold g yet, so it has to be freed here.
          delete g;
          return rossz("out of memory");
        }
        for (std::size_t i = 0; i < pontok.size(); i++)
          g->vertices[i] = pontok[i];
        g->fu = fu;
        // The slot is known to exist because the limit was checked when the polygon was opened,
        // and polygons cannot nest.
        t.polygons[ngy++] = g;
        // Added in step with t.polygons, so L.vertex[i][j] is the line of vertex j of polygon i.
        L.vertex.push_back(pontsorok);
        gyuruben = false;
        continue;
      }
      double x, y;
      if (n != 2 || !valos(s.tok[0], x) || !valos(s.tok[1], y))
        return rossz("expected a vertex \"x y\" or \"end\"");
      if (!hely(x, y))
        return rossz(MESSZE);
      if (pontok.size() >= MAXPONT)
        return rossz("a polygon needs 3 to 1000 vertices");
      pontok.push_back({x, y});
      pontsorok.push_back(lineno);
      continue;
    }
    if (tabla >= 0) {
      topten& tt = tabla ? t.besttimes.multi : t.besttimes.single;
      if (w == "end") {
        tabla = -1;
        continue;
      }
      std::int32_t ido;
      if (n != 3 || !egesz(s.tok[0], ido) || ido < 0)
        return rossz("expected a best time \"hundredths \"name\" \"name\"\"");
      if (tt.entries >= MAXTOPTEN)
        return rossz("a best-times table holds 10 entries");
      int i = tt.entries;
      if (!nev(s, 1, tt.names1[i], TOPTENNAMESIZE) || !nev(s, 2, tt.names2[i], TOPTENNAMESIZE))
        return false;
      tt.times[i] = ido;
      // Raised only after both names and the time are stored, so a refused line is not counted as
      // an entry.
      tt.entries++;
      continue;
    }

    if (w == "motoflux-level") {
      if (n != 2 || s.tok[1] != "1")
        return rossz("unknown text version");
      // Every other statement is refused until this is set; blank and comment lines may come
      // earlier, as they are skipped above.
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
      bool ok = w == "name"     ? nev(s, 1, t.levelname, LEVELNAMESIZE)
                : w == "lgr"    ? nev(s, 1, t.lgrname, LGRNAMESIZE)
                : w == "ground" ? nev(s, 1, t.foregroundname, TEXTURENAMESIZE)
                                : nev(s, 1, t.backgroundname, TEXTURENAMESIZE);
      if (!ok)
        return false;
      if (w != "name")
        (w == "lgr" ? L.lgr : w == "ground" ? L.ground : L.sky) = lineno;
    } else if (w == "locked") {
      if (n != 2 || (s.tok[1] != "0" && s.tok[1] != "1"))
        return rossz("locked is 0 or 1");
      t.locked = s.tok[1] == "1";
    } else if (w == "seed") {
      if (n != 2 || !egesz(s.tok[1], seed))
        return rossz("seed is an unsigned number");
      // The seed matters only to level_text_image, and there only when the text gives no stored
      // header values.
      vanseed = true;
    } else if (w == "identifier" || w == "id16") {
      // One such line is enough to demand all six at the end.
      fejlecsor = true;
      bool ok = n == 2 && (w == "identifier" ? egesz(s.tok[1], t.identifier) : egesz(s.tok[1], t.header.id16));
      if (!ok)
        return rossz(w + " needs an integer");
      fej[w == "identifier" ? ID : ID16] = true;
    } else if (w == "checksum" || w == "integrity" || w == "topologyvalue" || w == "lockedvalue") {
      fejlecsor = true;
      double* cel = w == "checksum"    ? &t.header.checksum
                    : w == "integrity" ? &t.header.integrity
                    : w == "topologyvalue" ? &t.header.topolvalue
                                           : &t.header.lockvalue;
      if (n != 2 || !valos(s.tok[1], *cel))
        return rossz(w + " needs a number");
      if (w == "checksum")
        L.checksum = lineno;
      fej[w == "checksum" ? CS : w == "integrity" ? INTEG : w == "topologyvalue" ? TOPV : ZARV] = true;
    } else if (w == "polygon" || w == "grass") {
      if (ngy >= MAXGYURU)
        return rossz("more than 300 polygons");
      // Gives 0 for "polygon" and 1 for "grass"; a number after "grass" replaces it just below.
      fu = w == "grass";
      if (n == 2 && w == "grass") {
        // Zero is refused because it is the flag of a plain polygon.
        if (!egesz(s.tok[1], fu) || fu == 0)
          return rossz("a grass flag is a nonzero integer");
      } else if (n != 1) {
        return rossz("unexpected words after " + w);
      }
      pontok.clear();
      pontsorok.clear();
      L.polygon.push_back(lineno);
      gyuruben = true;
    } else if (w == "object") {
      if (nk >= MAXKEREK)
        return rossz("more than 52 objects");
      if (n < 4)
        return rossz("expected \"object KIND x y [subtype N] [anim N]\"");
      // Stays 0 when no name in the table matches, which is reported as an unknown kind.
      int tipus = 0;
      for (int k = KEREK_EXIT; k <= KEREK_START; k++)
        if (s.tok[1] == FAJTANEV[k])
          tipus = k;
      double x, y;
      if (!tipus)
        return rossz("object kind is exit, food, killer or start");
      if (!valos(s.tok[2], x) || !valos(s.tok[3], y))
        return rossz("bad object position");
      if (!hely(x, y))
        return rossz(MESSZE);
      int fajta = 0, anim = 0;
      // Takes the optional words in pairs and in either order. In "object food 1 2 subtype 3 anim"
      // n is 7, so at i = 6 the value is missing and the line is refused before s.tok[7] is
      // touched.
      for (std::size_t i = 4; i < n; i += 2) {
        int* cel = s.tok[i] == "subtype" ? &fajta : s.tok[i] == "anim" ? &anim : nullptr;
        if (!cel || i + 1 >= n || !egesz(s.tok[i + 1], *cel))
          return rossz("expected \"subtype N\" or \"anim N\"");
      }
      // Checked for every kind of object, not just for food.
      if (fajta < FOOD_NORMAL || fajta > FOOD_RIGHT || anim < 0 || anim > MAXANIMATION)
        return rossz("subtype is 0 to 4, anim 0 to 8");
      kerek* k = new (std::nothrow) kerek(x, y, tipus);
      if (!k)
        return rossz("out of memory");
      k->foodkind = fajta;
      k->animation = anim;
      t.objects[nk++] = k;
      L.object.push_back(lineno);
    } else if (w == "picture") {
      if (nsp >= MAXSPRITE)
        return rossz("more than 5000 pictures");
      if (n != 8)
        return rossz("expected \"picture x y \"pic\" \"texture\" \"mask\" distance U|G|S\"");
      // Owned here until the line has passed all checks, so each early return frees it; release
      // hands it to t.pictures.
      auto p = std::make_unique<sp>();
      if (!valos(s.tok[1], p->r.x) || !valos(s.tok[2], p->r.y))
        return rossz("bad picture position");
      if (!hely(p->r.x, p->r.y))
        return rossz(MESSZE);
      if (!nev(s, 3, p->picturename, SPNAMESIZE) || !nev(s, 4, p->texturename, SPNAMESIZE) ||
          !nev(s, 5, p->maskname, SPNAMESIZE))
        return false;
      if (!egesz(s.tok[6], p->distance) || p->distance < 1 || p->distance > 999)
        return rossz("distance is 1 to 999");
      const std::string& v = s.tok[7];
      p->clipping = v == "U" ? CLIP_NONE : v == "G" ? CLIP_GROUND : v == "S" ? CLIP_SKY : -1;
      if (p->clipping < 0)
        return rossz("clipping is U, G or S");
      t.pictures[nsp++] = p.release();
      L.picture.push_back(lineno);
    } else if (w == "besttimes") {
      if (n == 2 && (s.tok[1] == "single" || s.tok[1] == "multi")) {
        // Becomes 0 or 1, which also switches the loop into best-times mode until "end".
        tabla = s.tok[1] == "multi";
        if ((tabla ? t.besttimes.multi : t.besttimes.single).entries)
          return rossz("this best-times table was given already");
      } else if (n == 3 && s.tok[1] == "raw" && s.tok[2].size() == 2 * sizeof(toptenblokk)) {
        // Overwrites both tables, including entries given earlier in the text. The size test above
        // keeps the digit indices within the token.
        auto* b = reinterpret_cast<std::uint8_t*>(&t.besttimes);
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
      t.header.hadtopten = false;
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
    // A mix of given and missing values is refused, since the four real numbers are used together
    // with the checksum and could not be completed one by one.
    for (bool b : fej)
      if (!b)
        return rossz("give all of identifier, id16, checksum, integrity, topologyvalue and lockedvalue, or none");
    pontos = true;
    // With stored values both flags follow from their sums with the checksum, compared with a
    // threshold. The second one replaces whatever the "locked" line said.
    t.hibas = t.header.topolvalue + t.header.checksum > LEV_TOPOL_THRESHOLD;
    t.locked = t.header.lockvalue + t.header.checksum > LEV_LOCK_THRESHOLD;
  }
  return true;
}

// Turns a text into the bytes of a level. With stored header values the parsed level is written
// out as it is; without them prepare_save has to make new ones first. out is set only on success,
// while belso is also changed by a failed parse.
bool level_text_image(const std::string& text, std::vector<std::uint8_t>& out, bool& belso,
                      std::string& uzenet) {
  auto t = std::make_unique<topol>();
  bool pontos, vanseed;
  std::uint32_t seed;
  if (!level_from_text(text, *t, belso, pontos, seed, vanseed, uzenet))
    return false;
  if (!pontos) {
    // Taken before prepare_save, which would otherwise leave nothing to restore from.
    toptenblokk times = t->besttimes;
    bool trailer = t->header.hadtopten;
    // A null seed means the text had no "seed" line.
    if (!t->prepare_save(vanseed ? &seed : nullptr)) {
      uzenet = "a locked level with topology errors cannot be built";
      return false;
    }
    // Saving clears the best times; a text that gives some means them.
    t->besttimes = times;
    t->header.hadtopten = trailer;
  }
  out = t->image(belso);
  return true;
}
