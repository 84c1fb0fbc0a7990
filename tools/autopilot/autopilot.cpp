// autopilot LEVEL [--seed N] [--budget SECONDS] [--jobs N] [--out BASE]: finds a ride that finishes a level.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/error.h"
#include "base/files.h"
#include "data/qopen.h"
#include "level/levformat.h"
#include "level/topol.h"
#include "pilot/pilotrec.h"
#include "pilot/pilotride.h"
#include "pilot/planner.h"
#include "platform/headless/headless.h"
#include "replay/recorder.h"
#include "toolrun.h"

namespace fs = std::filesystem;

namespace {

const char* const Usage =
    "usage: autopilot LEVEL [--seed N] [--budget SECONDS] [--jobs N] [--out BASE]\n"
    "  LEVEL  a level file, or an internal level: its number 1-55 or its name QWQUUnnn.LEV\n"
    "  --seed N          search seed (default 1)\n"
    "  --budget SECONDS  wall-clock time the search may take (default 60)\n"
    "  --jobs N          threads; 0 for every core (default 1)\n"
    "  --out BASE        writes BASE.keys and BASE.rec (default: the level's name, here)\n";

// Accepts a word only when all of it is a number within lo..hi, and leaves out untouched
// otherwise. An empty word needs its own test, because strtol then stops at the terminating zero
// just as it does after a good number; "12x" is refused because end stops at the x.
bool whole(const char* s, long lo, long hi, long& out) {
  char* end = nullptr;
  long v = std::strtol(s, &end, 10);
  if (!*s || *end || v < lo || v > hi)
    return false;
  out = v;
  return true;
}

// The internal level a word names: "7", "QWQUU007.LEV"; 0 for none.
int internal_of(const std::string& s) {
  long n;
  // The number is tried first; a word such as "0" or "7a" fails here and goes on to the lookup by
  // name.
  if (whole(s.c_str(), 1, INTERNALLEVELS, n))
    return (int)n;
  return level_internal_number(s.c_str());
}

std::string lower(std::string s) {
  // The cast matters where char is signed: tolower is undefined for negative values other than
  // EOF.
  for (char& c : s)
    c = (char)std::tolower((unsigned char)c);
  return s;
}

struct args {
  std::string level;
  std::uint32_t seed = 1;
  double budget = 60;
  int jobs = 1;
  std::string out;
};

// Options and the level may come in any order, and a repeated option overwrites the earlier value.
// A second level, an unknown option or a missing value gives false, which main turns into the
// usage text.
bool parse(int argc, char** argv, args& a) {
  for (int i = 1; i < argc; i++) {
    std::string w = argv[i];
    if (w == "--seed" || w == "--budget" || w == "--jobs" || w == "--out") {
      if (i + 1 >= argc)
        return false;
      // Taking the value here moves i past it, so a value that begins with '-' is not mistaken for
      // an option.
      const char* v = argv[++i];
      long n;
      if (w == "--seed") {
        if (!whole(v, 0, 0xffffffffL, n))
          return false;
        a.seed = (std::uint32_t)n;
      } else if (w == "--jobs") {
        if (!whole(v, 0, 1024, n))
          return false;
        a.jobs = (int)n;
      } else if (w == "--budget") {
        char* end = nullptr;
        double b = std::strtod(v, &end);
        // Written as a negated range so that "nan", which strtod accepts, is refused too: every
        // comparison with it is false.
        if (!*v || *end || !(b > 0 && b <= 1e6))
          return false;
        a.budget = b;
      } else {
        if (!*v)
          return false;
        a.out = v;
      }
    } else if (!w.empty() && w[0] == '-') {
      return false;
    } else if (a.level.empty()) {
      a.level = w;
    } else {
      return false;
    }
  }
  return !a.level.empty();
}

// Loads the level's bytes, checks them, searches for a ride, then rides the found script again
// before anything is written. The image stays in memory throughout, so search and check work on
// the same bytes.
int run(const args& a) {
  std::vector<std::uint8_t> image;
  std::string recname, base;
  int n = internal_of(a.level);
  std::error_code ec;
  // Output paths are fixed before the game directory may become the working one.
  fs::path here = fs::current_path(ec);
  // An existing file wins over an internal level: with a file called "7" in the current directory,
  // the word 7 means that file.
  if (n && !fs::exists(a.level, ec)) {
    const std::string entry = level_internal_entry(n);
    if (!tool_enter_game_dir())
      return 1;
    initqopen();
    std::FILE* f = qopen(entry.c_str(), "rb");
    if (!f)
      return tool_fault("the game's archive has no internal level %d", n);
    std::uint8_t buf[65536];
    std::size_t k;
    while ((k = std::fread(buf, 1, sizeof buf, f)) > 0)
      image.insert(image.end(), buf, buf + k);
    qclose(f);
    recname = level_internal_name(n);
    // Drops the extension: QWQUU007.LEV gives qwquu007.
    base = lower(recname.substr(0, 8));
  } else {
    std::string why;
    if (!tool_read(a.level, image, why, LEV_MAXSIZE))
      return tool_fault("%s", why.c_str());
    if (image.empty())
      return tool_fault("cannot read %s: an empty file", a.level.c_str());
    recname = fs::path(a.level).filename().string();
    base = fs::path(a.level).stem().string();
  }
  // Decided from the bytes, not from how the level was named, and passed alike to the topology
  // check, the search and the check ride.
  const bool belso = internal_image(image);
  {
    topol t(image.data(), image.size(), fs::path(a.level).filename().string().c_str(), belso);
    if (t.hibas)
      return tool_fault("%s has topology errors", a.level.c_str());
  }
  // A relative BASE lands under the starting directory even after the change to the game
  // directory; an absolute one replaces here altogether.
  fs::path out = a.out.empty() ? here / base : fs::absolute(here / a.out);

  planoptions o;
  o.seed = a.seed;
  o.budget = a.budget;
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of one thread.
  o.jobs = a.jobs ? a.jobs : (int)std::max(1u, std::thread::hardware_concurrency());
  // Starting at -1 lets a first report at 0 s through the 0.25 s limit, and afterwards tells
  // whether a progress line was printed that still needs its line end.
  double shown = -1;
  o.progress = [&](const planprogress& p) {
    if (p.elapsed - shown < 0.25)
      return;
    shown = p.elapsed;
    std::fprintf(stderr, "\rsearching: pass %d, beam %d, ride %6.2f s, food %d/%d, to go %7.2f, %5.1f s  ", p.pass,
                 p.width, p.ridetime / 0.4368, p.food, p.foods, p.remaining, p.elapsed);
    std::fflush(stderr);
  };
  planresult r = planride(image, belso, o);
  if (shown >= 0)
    std::fputc('\n', stderr);
  if (!r.finished) {
    std::printf("not finished: %s after %.1f s, %d passes\n", a.level.c_str(), r.elapsed, r.passes);
    // A status of its own, so that a script can tell an unsuccessful search from a finished ride
    // (0).
    return 3;
  }

  std::string script = "# The autopilot's ride of " + recname + " (seed " + std::to_string(a.seed) + ").\n";
  script += "# expect finished " + std::to_string(r.time) + "\n" + r.script;
  rideresult check;
  std::vector<std::uint8_t> rec;
  std::string fault;
  // A longer name only costs the recording: the check ride still runs, with null for both name and
  // buffer.
  const bool canrecord = recname.size() <= (std::size_t)RECMAXNAME;
  if (!rideandrecord(image, belso, script, canrecord ? recname.c_str() : nullptr, check, canrecord ? &rec : nullptr,
                     fault))
    return tool_fault("%s", fault.c_str());
  // The repeated ride must finish with exactly the planned time. Both files are written after this
  // test, so a mismatch leaves neither.
  if (check.outcome != rideoutcome::finished || check.ido != r.time)
    return tool_fault("the ride driver does not finish the planned ride the same way (time %d, planned %d)",
                      check.ido, r.time);
  // Appended rather than set as an extension, so a base such as "a.b" keeps its dot and gives
  // a.b.keys.
  std::string keys = out.string() + ".keys", recfile = out.string() + ".rec";
  if (!write_file_atomic(keys.c_str(), script.data(), script.size()))
    return tool_fault("cannot write %s", keys.c_str());
  if (canrecord && !write_file_atomic(recfile.c_str(), rec.data(), rec.size()))
    return tool_fault("cannot write %s", recfile.c_str());
  char t[32];
  int h = r.time;
  // Time is in hundredths: 7384 gives 1 minute, 73 % 60 = 13 seconds and 84, shown as 1:13.84.
  std::snprintf(t, sizeof t, "%d:%02d.%02d", h / 6000, h / 100 % 60, h % 100);
  std::printf("finished: %s in %s (%d hundredths), %.1f s of search, %d passes\n", a.level.c_str(), t, r.time,
              r.elapsed, r.passes);
  std::printf("key script: %s\n", keys.c_str());
  if (canrecord)
    std::printf("recording: %s\n", recfile.c_str());
  else
    std::printf("no recording: a REC file names its level in at most 12 characters\n");
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  tool_start("autopilot");
  args a;
  if (!parse(argc, argv, a))
    return tool_usage(Usage);
  headless h;
  Platform = &h;
  try {
    return run(a);
  } catch (const program_exit&) {
    return 1;
  }
}
