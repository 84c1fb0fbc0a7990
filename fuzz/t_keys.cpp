// Target: a key script file read as the ride tools read it, then asked for keys as a ride asks.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "fuzz.h"
#include "sim/driver.h"

static bool same(const ridekeys& a, const ridekeys& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

static void run(const std::uint8_t* data, std::size_t size) {
  put_file("fuzz.keys", data, size);
  keyscript walk, fresh;
  std::string why;
  if (!walk.fromfile("fuzz.keys", why))
    return;
  if (!fresh.fromfile("fuzz.keys", why) || why.size())
    std::abort(); // the same file read twice must read the same
  scriptsettings(walk);
  // A ride's moments go forward; the keys found on the way must be those found by a
  // script asked for that moment alone (its cursors start over when time goes back).
  long step = 0;
  for (double t = 0; t < 200; t = t * 1.7 + 0.37, step = step * 3 + 7)
    for (int p = 0; p < 2; ++p) {
      ridekeys a = walk.gombok(p, t, step);
      fresh.gombok(p, -1.0, -1);
      if (!same(a, fresh.gombok(p, t, step)))
        std::abort();
    }
  walk.gombok(0, NAN, 5);
  walk.gombok(2, 1.0, 1);
}

static bytes text(const std::string& s) { return bytes(s.begin(), s.end()); }

static void seeds(std::vector<bytes>& out) {
  out.push_back(text("# every kind of line\nplayers 2\nflagtag 1\nframe 4\nlimit 120.5\n"
                     "0 A g\n0.5 B gb\n@12 A rl\n@3 B tncv\n1e1 A -\n@400 B g # a comment\n\r\n"));
  out.push_back(text("players 1\n@0 A g\n2 A b\n1 A t\n@5 A gr\n"));
  std::string dir = std::string(MOFL_SOURCE_DIR) + "/tests/rides/internal/";
  for (const char* n : {"01.keys", "17.keys"})
    add_built(out, std::filesystem::exists(dir + n) ? dir + n : "");
}

const fuzztarget Fuzztarget{"keys", run, seeds};
