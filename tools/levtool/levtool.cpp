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
#include "gfx/lgr/lgrfile.h"
#include "gfx/pic8.h"
#include "level/leveltext.h"
#include "level/topol.h"
#include "level/topology.h"
#include "platform/headless/headless.h"
#include "play/load/levelcheck.h"
#include "toolrun.h"

namespace fs = std::filesystem;

namespace {

// Inspects, checks, converts and builds level files, one command per run. main picks the command
// by its name and argument count and runs it on a headless platform, so an error stop inside the
// level code comes back as an exit code. A file is read whole into a byte vector, and its leading
// bytes tell an internal level, an ordinary level and a text apart. check and the build commands
// both end in report, which judges the level against a graphics set. Sets are found by relative
// path, so the game directory is entered first, once the user's own files have been read or
// written.
bool beolvas(const std::string& path, std::vector<std::uint8_t>& out, std::string& hiba) {
  return tool_read(path, out, hiba);
}

// The first three bytes alone decide. The size test comes first so that memcmp never reads past
// the end of a shorter file, which counts as not internal.
bool belso_kep(const std::vector<std::uint8_t>& k) { return k.size() >= 3 && std::memcmp(k.data(), "@@^", 3) == 0; }

const char* fajtaszoveg(const topolfault& h) {
  switch (h.fajta) {
  case topolfaultkind::nincs: return "Everything seems to be all right.";
  case topolfaultkind::manyvertices: return "Error: The number of vertices must be less than 5000!";
  case topolfaultkind::metszes: return "Error: Two lines are intersecting each others!";
  case topolfaultkind::kivul: return "Error: An object is outside the level borders!";
  case topolfaultkind::startinground: return "Error: The start object is inside ground!";
  }
  // Reached only by a value outside the kinds listed above.
  return "";
}


// Rows are numbered from 1 while the arrays count from 0. An empty second name marks an entry with
// one rider, so the comma and the second name are left out.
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
    // The message goes through "%s" because it can hold a path, and a percent sign in it must not
    // be taken as a format.
    tool_fault("%s", hiba.c_str());
    return nullptr;
  }
  // Set only once the file has been read; when null is returned the caller's value is untouched.
  belso = belso_kep(k);
  std::string shown = fs::path(path).filename().string();
  // Null stands for a failed read only. Contents the level reader refuses with an error stop
  // unwind to main instead of returning here.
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
  // The stored checksum stands beside one computed from the loaded level, and the argument is
  // false for version 6 only. Seventeen significant digits are enough to tell any two different
  // doubles apart, so a difference in the last bit still shows.
  std::printf("checksum: %.17g (computed %.17g)\n", t->header.checksum, t->checksum(t->header.version != 6));
  const levheader& f = t->header;
  std::printf("stored values: integrity %.17g, topology %.17g, locked %.17g\n", f.integrity, f.topolvalue,
              f.lockvalue);
  std::printf("topology error flag: %d\nlocked flag: %d\n", t->hibas, t->locked);
  std::printf("level name: %s\nlgr: %s\nground: %s\nsky: %s\n",
              level_text_quote(t->levelname, LEVELNAMESIZE).c_str(), level_text_quote(t->lgrname, LGRNAMESIZE).c_str(),
              level_text_quote(t->foregroundname, TEXTURENAMESIZE).c_str(),
              level_text_quote(t->backgroundname, TEXTURENAMESIZE).c_str());
  // Slots in the three lists can be null and are skipped. nk is indexed directly by an object's
  // tipus, so that must stay within 0 to 4; slot 0 is not part of the printed total.
  int ngy = 0, nfu = 0, nk[5] = {}, nkep = 0;
  for (const gyuru* g : t->polygons)
    if (g) {
      ngy++;
      // The comparison adds 1 or 0, so nfu counts the polygons whose fu is set and can't exceed
      // ngy.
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
  // Each kind of fault fills different fields of h, so the kind picks what is printed. The first
  // two branches take the vertex count and the crossing; what remains are the faults about one
  // object, outside the borders or a start inside ground, which h.kerek and h.hely locate.
  if (h.fajta == topolfaultkind::manyvertices)
    std::printf("  There are %d vertices now in the level.\n", h.vertexcount);
  else if (h.fajta == topolfaultkind::metszes)
    std::printf("  at (%.17g, %.17g): edge %d of polygon %d crosses polygon %d\n", h.hely.x, h.hely.y, h.el, h.gyuru,
                h.masik);
  else if (r)
    std::printf("  object %d at (%.17g, %.17g)\n", h.kerek, h.hely.x, h.hely.y);
  // A topology fault does not change the exit code: info describes the level, and check is the
  // command whose exit code gives a verdict.
  return 0;
}

int szoveg(const std::string& path, const std::string* ki) {
  bool belso = false;
  auto t = szintbe(path, belso);
  if (!t)
    return 1;
  std::string s = level_to_text(*t, belso);
  if (!ki) {
    // Written by length, not as a C string, so a zero byte in the text would not cut it short.
    std::fwrite(s.data(), 1, s.size(), stdout);
    return 0;
  }
  if (!write_file_atomic(ki->c_str(), s.data(), s.size()))
    return tool_fault("cannot write %s", ki->c_str());
  return 0;
}

// A level to check: read from a level file or from its text, with where its parts stand.
struct checked {
  std::unique_ptr<topol> t;
  // stored is set by the text parser alone, so it stays false for a level file; report hands it on
  // to level_faults.
  bool text = false, stored = false, belso = false;
  // Filled only when the level came from text. report passes null in its place otherwise, and the
  // fault lines then carry no text positions.
  leveltextlines lines;
};

// Whatever starts with neither level header counts as text, an empty file included. A level file
// with a damaged first byte therefore ends up in the text parser, and the fault told is the
// parser's.
bool is_text(const std::vector<std::uint8_t>& k) {
  return !belso_kep(k) && !(k.size() >= 3 && std::memcmp(k.data(), "POT", 3) == 0);
}

// Reads path as a level or a text; false with the fault told.
bool read_checked(const std::string& path, checked& c) {
  std::vector<std::uint8_t> k;
  std::string hiba;
  if (!beolvas(path, k, hiba)) {
    tool_fault("%s", hiba.c_str());
    return false;
  }
  c.text = is_text(k);
  if (!c.text) {
    c.belso = belso_kep(k);
    std::string shown = fs::path(path).filename().string();
    c.t = std::make_unique<topol>(k.data(), k.size(), shown.c_str(), c.belso);
    return true;
  }
  // The parser fills an empty level in place, whereas the branch above builds the level straight
  // from the bytes.
  c.t = std::make_unique<topol>();
  // The parser hands these two back, but checking has no use for them.
  std::uint32_t seed;
  bool vanseed;
  if (!level_from_text(std::string(k.begin(), k.end()), *c.t, c.belso, c.stored, seed, vanseed, hiba, &c.lines)) {
    tool_fault("%s: %s", path.c_str(), hiba.c_str());
    return false;
  }
  return true;
}

// The set to check with: the one asked for, else the one the game would draw with.
std::unique_ptr<lgrfile> check_set(const topol& t, const std::string* asked) {
  std::string name = asked ? *asked : level_set_name(t);
  if (name.empty()) {
    tool_fault("no lgr/default.lgr in the game directory");
    return nullptr;
  }
  // Relative to the current directory, so tool_enter_game_dir must have succeeded before this is
  // called.
  std::string path = "lgr/" + name + ".lgr";
  // A name may have at most 8 characters: "default" with 7 passes, a name of 9 is refused before
  // the disk is looked at. The same three tests guard lgrlist.
  if (name.size() > 8 || !plain_name(name.c_str()) || !file_exists_ci(path.c_str())) {
    tool_fault("no graphics set %s in lgr/", name.c_str());
    return nullptr;
  }
  return std::make_unique<lgrfile>(name.c_str());
}

bool Reported = false; // the last report printed a line

// Prints the faults of c, each "shown: fault" on out; outname: the level file the game
// would list (empty: not a listed file). Returns the number of errors, -1 on a fault of
// the tool itself.
int report(checked& c, const std::string& shown, const std::string& outname, const std::string* asked,
           std::FILE* out) {
  auto set = check_set(*c.t, asked);
  if (!set)
    return -1;
  std::vector<levelfault> faults = level_faults(*c.t, set.get(), c.stored);
  if (!outname.empty()) {
    std::string why = level_name_unlisted(outname);
    // Put in front of the others, so a fault of the file name is the first line printed.
    if (!why.empty()) {
      levelfault f;
      f.text = "the file name " + outname + ": " + why;
      faults.insert(faults.begin(), f);
    }
  }
  int errors = 0;
  // Set for any fault, counted as an error or not. check needs this to tell a level with remarks
  // only from one with nothing to say, since both give 0 errors.
  Reported = !faults.empty();
  // Empties stdout before writing to out, which is stderr for the build commands, so that the two
  // streams keep their order on one terminal.
  std::fflush(stdout);
  for (const levelfault& f : faults) {
    // A fault whose error is zero is printed but leaves the count alone. Two errors and one such
    // remark give three lines and a return value of 2.
    errors += f.error;
    std::fprintf(out, "%s: %s\n", shown.c_str(), levelfault_line(f, c.text ? &c.lines : nullptr).c_str());
  }
  return errors;
}

int check(const std::string& path, const std::string* asked) {
  std::error_code ec;
  // Taken before tool_enter_game_dir, while a relative path still means what the user typed.
  // Messages from report show the path as given.
  std::string abs = fs::absolute(path, ec).string();
  checked c;
  if (!read_checked(abs, c))
    return 1;
  if (!tool_enter_game_dir())
    return 1;
  std::string name = fs::path(path).filename().string();
  // An empty name skips the listing test: a text has no level file name yet, and an internal level
  // is not judged as a listed file.
  int errors = report(c, path, c.text || c.belso ? "" : name, asked, stdout);
  if (errors < 0)
    return 1;
  // Three outcomes: errors give exit code 1, remarks alone are printed and give 0, and a level
  // with no faults at all gets the "playable" line and 0.
  if (errors == 0 && !Reported)
    std::printf("%s: playable\n", path.c_str());
  return errors ? 1 : 0;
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
  // The text states its own variant and the command must agree. A text marked internal given to
  // build is refused here, before anything is written, and the message names the command to use.
  if (belso != belso_kell) {
    return tool_fault("%s: the text says \"variant %s\"; use %s", be.c_str(), belso ? "internal" : "lev",
                      belso ? "build-internal" : "build");
  }
  // What the game would say about the result, before it is written.
  std::string shown = fs::path(ki).filename().string();
  // Built only for the reading itself, as nothing uses proba later. An error stop in the
  // constructor unwinds to main, and the output file is then left untouched.
  topol proba(kep.data(), kep.size(), shown.c_str(), belso);
  // Has to come before tool_enter_game_dir, because ki can be relative to the directory the user
  // started in.
  if (!write_file_atomic(ki.c_str(), kep.data(), kep.size()))
    return tool_fault("cannot write %s", ki.c_str());
  // The check sees the text as written, so its vertex numbers and lines are the text's.
  checked c;
  std::error_code ec;
  std::string abs = fs::absolute(be, ec).string();
  if (!read_checked(abs, c) || !tool_enter_game_dir())
    return 1;
  int errors = report(c, be, belso ? "" : shown, nullptr, stderr);
  if (errors < 0)
    return 1;
  // The file stays on disk although the command reports failure, so a script has to look at the
  // exit code and not at whether the output exists.
  if (errors)
    return tool_fault("%s was written but cannot be played", ki.c_str());
  return 0;
}

int lgrlist(const std::string& name) {
  if (!tool_enter_game_dir())
    return 1;
  std::string path = "lgr/" + name + ".lgr";
  if (name.size() > 8 || !plain_name(name.c_str()) || !file_exists_ci(path.c_str()))
    return tool_fault("no graphics set %s in lgr/", name.c_str());
  lgrfile l(name.c_str());
  const char* const CLIP = "UGS";
  // Clipping 0, 1 and 2 become U, G and S, the letters shown for CLIP in the picture heading; any
  // other value prints as a question mark.
  auto clip = [&](int c) { return c >= 0 && c <= 2 ? CLIP[c] : '?'; };
  // Pixels to level units: a picture 120 pixels wide prints as 2.500.
  const double unit = 1.0 / 48;
  std::printf("graphics set %s: sizes in pixels and in level units (48 pixels a unit); a placed\n"
              "picture's position is its upper-left corner\n", l.nev);
  std::printf("pictures: %d  (picture X Y \"NAME\" \"\" \"\" DISTANCE CLIP)\n", l.picturecount);
  for (int i = 0; i < l.picturecount; ++i) {
    const lgrpicture& p = l.kepek[i];
    std::printf("  %-10s %4d x %-4d %7.3f x %-7.3f distance %3d  clipping %c\n",
                level_text_quote(p.nev, LGRNAMESLOT).c_str(), p.xsize, p.ysize, p.xsize * unit, p.ysize * unit,
                p.distance, clip(p.clipping));
  }
  std::printf("textures: %d  (ground \"NAME\", sky \"NAME\", or picture X Y \"\" \"NAME\" \"MASK\" ...)\n",
              l.texturecount);
  for (int i = 0; i < l.texturecount; ++i) {
    const lgrtexture& t = l.textures[i];
    // A texture's width is its period, not the width of its picture. One without a picture is
    // listed with height 0.
    std::printf("  %-10s %4d x %-4d %7.3f x %-7.3f distance %3d  clipping %c%s\n",
                level_text_quote(t.nev, LGRNAMESLOT).c_str(), t.period, t.kep ? t.kep->ysize : 0, t.period * unit,
                (t.kep ? t.kep->ysize : 0) * unit, t.distance, clip(t.clipping),
                t.fu ? "  (the grass fill, not for levels)" : "");
  }
  std::printf("masks: %d  (the shape a texture is drawn through)\n", l.maskcount);
  for (int i = 0; i < l.maskcount; ++i) {
    const lgrmask& m = l.masks[i];
    std::printf("  %-10s %4d x %-4d %7.3f x %.3f\n", level_text_quote(m.nev, LGRNAMESLOT).c_str(), m.xsize,
                m.ysize, m.xsize * unit, m.ysize * unit);
  }
  // Each up is added as a number, which makes the sum a count as long as up is 0 or 1; the down
  // pieces are the rest.
  int up = 0;
  for (int i = 0; i < l.grasscount; ++i)
    up += l.grasses[i].up;
  std::printf("grass: %s, %d pieces (%d up, %d down)\n", l.grassdrawable ? "drawn" : "not drawn", l.grasscount, up,
              l.grasscount - up);
  std::printf("food animations: %d (object food X Y anim 0 to %d)\n", l.foodcount, l.foodcount - 1);
  return 0;
}

int hasznalat() {
  return tool_usage("usage: levtool info FILE\n"
                    "       levtool text FILE [OUT.txt]\n"
                    "       levtool check FILE [--lgr SET]\n"
                    "       levtool build TEXT OUT.lev\n"
                    "       levtool build-internal TEXT OUT\n"
                    "       levtool lgr [SET]\n");
}

} // namespace

int main(int argc, char** argv) {
  tool_start("levtool");
  if (argc < 2)
    return hasznalat();
  std::string cmd = argv[1];
  std::vector<std::string> args(argv + 2, argv + argc);
  std::string asked;
  bool vanlgr = false;
  // Recognised only in this position, after FILE. The option is cut off so that the count test
  // below sees the same single argument as a plain check.
  if (cmd == "check" && args.size() == 3 && args[1] == "--lgr") {
    asked = args[2];
    vanlgr = true;
    args.resize(1);
  }
  // Settles the argument count for every command, so the calls below can index args without
  // testing it again. A new command needs a line here as well as in the dispatch.
  bool ok = (cmd == "info" && args.size() == 1) || (cmd == "text" && (args.size() == 1 || args.size() == 2)) ||
            ((cmd == "build" || cmd == "build-internal") && args.size() == 2) ||
            (cmd == "check" && args.size() == 1) || (cmd == "lgr" && args.size() <= 1);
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
    if (cmd == "check")
      return check(args[0], vanlgr ? &asked : nullptr);
    if (cmd == "lgr")
      return lgrlist(args.empty() ? "default" : args[0]);
    // Only build and build-internal get this far.
    return epit(args[0], args[1], cmd == "build-internal");
  } catch (const program_exit&) {
    return 1; // the stop has told its fault
  }
}
