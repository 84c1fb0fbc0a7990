// levtool: prints what a level file holds, writes it as text, and builds level files from text.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/files.h"
#include "level/leveltext.h"
#include "level/topol.h"
#include "level/topology.h"
#include "platform/headless/headless.h"
#include "toolrun.h"

namespace fs = std::filesystem;

namespace {

bool beolvas(const std::string& path, std::vector<std::uint8_t>& out, std::string& hiba) {
  if (tool_read(path, out))
    return true;
  hiba = "cannot read " + path;
  return false;
}

bool belso_kep(const std::vector<std::uint8_t>& k) { return k.size() >= 3 && std::memcmp(k.data(), "@@^", 3) == 0; }

const char* fajtaszoveg(const topolfault& h) {
  switch (h.fajta) {
  case topolfaultkind::nincs: return "Everything seems to be all right.";
  case topolfaultkind::manyvertices: return "Error: The number of vertices must be less than 5000!";
  case topolfaultkind::metszes: return "Error: Two lines are intersecting each others!";
  case topolfaultkind::kivul: return "Error: An object is outside the level borders!";
  case topolfaultkind::startinground: return "Error: The start object is inside ground!";
  }
  return "";
}


void tablat_ir(const char* cim, const topten& t) {
  std::printf("best times, %s: %d\n", cim, t.entries);
  char ido[IDO2STRINGSIZE];
  for (int i = 0; i < t.entries; i++) {
    ido2string(t.times[i], ido, true);
    std::string a = level_text_quote(t.names1[i], TOPTENNAMESIZE);
    if (t.names2[i][0])
      std::printf("  %2d. %s  %s, %s\n", i + 1, ido, a.c_str(), level_text_quote(t.names2[i], TOPTENNAMESIZE).c_str());
    else
      std::printf("  %2d. %s  %s\n", i + 1, ido, a.c_str());
  }
}

// Reads a level file into the model; null (with the message printed) when it cannot be read.
std::unique_ptr<topol> szintbe(const std::string& path, bool& belso) {
  std::vector<std::uint8_t> k;
  std::string hiba;
  if (!beolvas(path, k, hiba)) {
    tool_fault("%s", hiba.c_str());
    return nullptr;
  }
  belso = belso_kep(k);
  std::string shown = fs::path(path).filename().string();
  return std::make_unique<topol>(k.data(), k.size(), shown.c_str(), belso);
}

int info(const std::string& path) {
  bool belso = false;
  auto t = szintbe(path, belso);
  if (!t)
    return 1;
  std::printf("file: %s\n", path.c_str());
  if (belso)
    std::printf("variant: internal level\n");
  else
    std::printf("variant: level file, version %d\n", t->header.version);
  std::printf("identifier: %d (2-byte field %u)\n", t->identifier, unsigned(t->header.id16));
  std::printf("checksum: %.17g (computed %.17g)\n", t->header.checksum, t->checksum(t->header.version != 6));
  const levheader& f = t->header;
  std::printf("stored values: integrity %.17g, topology %.17g, locked %.17g\n", f.integrity, f.topolvalue,
              f.lockvalue);
  std::printf("topology error flag: %d\nlocked flag: %d\n", t->hibas, t->locked);
  std::printf("level name: %s\nlgr: %s\nground: %s\nsky: %s\n",
              level_text_quote(t->levelname, LEVELNAMESIZE).c_str(), level_text_quote(t->lgrname, LGRNAMESIZE).c_str(),
              level_text_quote(t->foregroundname, TEXTURENAMESIZE).c_str(),
              level_text_quote(t->backgroundname, TEXTURENAMESIZE).c_str());
  int ngy = 0, nfu = 0, nk[5] = {}, nkep = 0;
  for (const gyuru* g : t->polygons)
    if (g) {
      ngy++;
      nfu += g->fu != 0;
    }
  for (const kerek* o : t->objects)
    if (o)
      nk[o->tipus]++;
  for (const sp* s : t->pictures)
    nkep += s != nullptr;
  std::printf("polygons: %d (grass %d), vertices: %d\n", ngy, nfu, t->vertexcount());
  std::printf("objects: %d (exit %d, food %d, killer %d, start %d)\n", nk[1] + nk[2] + nk[3] + nk[4], nk[1], nk[2],
              nk[3], nk[4]);
  std::printf("pictures: %d\n", nkep);
  if (!belso) {
    if (t->header.hadtopten)
      std::printf("best-times trailer: at offset %d\n", t->toptenoffset);
    else
      std::printf("best-times trailer: none (would go at offset %d)\n", t->toptenoffset);
    tablat_ir("single player", t->besttimes.single);
    tablat_ir("multiplayer", t->besttimes.multi);
  }
  topolfault h;
  int r = topolcheck(*t, nullptr, &h);
  std::printf("topology: %s\n", fajtaszoveg(h));
  if (h.fajta == topolfaultkind::manyvertices)
    std::printf("  There are %d vertices now in the level.\n", h.vertexcount);
  else if (h.fajta == topolfaultkind::metszes)
    std::printf("  at (%.17g, %.17g): edge %d of polygon %d crosses polygon %d\n", h.hely.x, h.hely.y, h.el, h.gyuru,
                h.masik);
  else if (r)
    std::printf("  object %d at (%.17g, %.17g)\n", h.kerek, h.hely.x, h.hely.y);
  return 0;
}

int szoveg(const std::string& path, const std::string* ki) {
  bool belso = false;
  auto t = szintbe(path, belso);
  if (!t)
    return 1;
  std::string s = level_to_text(*t, belso);
  if (!ki) {
    std::fwrite(s.data(), 1, s.size(), stdout);
    return 0;
  }
  if (!write_file_atomic(ki->c_str(), s.data(), s.size()))
    return tool_fault("cannot write %s", ki->c_str());
  return 0;
}

int epit(const std::string& be, const std::string& ki, bool belso_kell) {
  std::vector<std::uint8_t> k;
  std::string hiba;
  if (!beolvas(be, k, hiba))
    return tool_fault("%s", hiba.c_str());
  std::string text(k.begin(), k.end());
  std::vector<std::uint8_t> kep;
  bool belso;
  if (!level_text_image(text, kep, belso, hiba))
    return tool_fault("%s: %s", be.c_str(), hiba.c_str());
  if (belso != belso_kell) {
    return tool_fault("%s: the text says \"variant %s\"; use %s", be.c_str(), belso ? "internal" : "lev",
                      belso ? "build-internal" : "build");
  }
  // What the game would say about the result, before it is written.
  std::string shown = fs::path(ki).filename().string();
  topol proba(kep.data(), kep.size(), shown.c_str(), belso);
  if (!write_file_atomic(ki.c_str(), kep.data(), kep.size()))
    return tool_fault("cannot write %s", ki.c_str());
  if (proba.hibas)
    tool_fault("note: %s carries the topology-error flag and cannot be played", ki.c_str());
  return 0;
}

int hasznalat() {
  return tool_usage("usage: levtool info FILE\n"
                    "       levtool text FILE [OUT.txt]\n"
                    "       levtool build TEXT OUT.lev\n"
                    "       levtool build-internal TEXT OUT\n");
}

} // namespace

int main(int argc, char** argv) {
  tool_start("levtool");
  if (argc < 3)
    return hasznalat();
  std::string cmd = argv[1];
  std::vector<std::string> args(argv + 2, argv + argc);
  bool ok = (cmd == "info" && args.size() == 1) || (cmd == "text" && (args.size() == 1 || args.size() == 2)) ||
            ((cmd == "build" || cmd == "build-internal") && args.size() == 2);
  if (!ok)
    return hasznalat();

  // The headless backend turns the error stops into an exception that only
  // this main catches; the level code needs nothing else of a platform.
  static headless plat;
  Platform = &plat;
  try {
    if (cmd == "info")
      return info(args[0]);
    if (cmd == "text")
      return szoveg(args[0], args.size() == 2 ? &args[1] : nullptr);
    return epit(args[0], args[1], cmd == "build-internal");
  } catch (const program_exit&) {
    return 1; // the stop has told its fault
  }
}
