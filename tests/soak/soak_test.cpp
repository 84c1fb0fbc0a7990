// Soak: every internal level's committed ride again and again, one and two players, each recorded, saved, loaded and played back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define MOFL_LSAN 1
#endif

#include "data/qopen.h"
#include "level/topol.h"
#include "replay/recorder.h"
#include "sim/driver.h"
#include "sim/motor.h"
#include "sim/world.h"
#include "support/testsupport.h"

#ifdef MOFL_LSAN
// A small quarantine, so that freed memory comes back to the allocator within a round
// and the resident size shows what is really kept.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16:detect_leaks=1"; }
#endif

namespace fs = std::filesystem;

namespace {

const bool Registered = (on_test_reset([] { qopen_reset(); }), true);

long resident_kb() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  long size = 0, resident = 0;
  if (f) {
    if (std::fscanf(f, "%ld %ld", &size, &resident) != 2)
      resident = 0;
    std::fclose(f);
  }
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

long env_long(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atol(v) : fallback;
}

// The same keys for both riders: each A line again for B.
std::string two_player(const std::string& one) {
  std::istringstream in(one);
  std::string out = "players 2\n", line;
  while (std::getline(in, line)) {
    out += line + "\n";
    std::size_t a = line.find(" A ");
    if (a != std::string::npos && line[0] != '#')
      out += line.substr(0, a) + " B " + line.substr(a + 3) + "\n";
  }
  return out;
}

// Plays a loaded recording to its end as the replay does: every frame's pose, every event.
long play_back(recorder& r) {
  r.rewind();
  motor m{};
  motorout ki;
  int tipus, targy;
  double hangero;
  long frames = 0;
  // Past the last frame the recording says it has ended; a frame more proves it does.
  for (long k = 0; k <= r.betoltve + 1; ++k) {
    double t = k / FRAMERATE;
    if (!r.recall(m, t, ki))
      break;
    while (r.nextevent(t, tipus, hangero, targy)) {
    }
    if (!std::isfinite(m.body.r.x) || !std::isfinite(m.body.r.y))
      ADD_FAILURE() << "a replayed pose is not finite at t = " << t;
    ++frames;
  }
  return frames;
}

struct ride {
  int level;
  bool two;
  std::string keys;
  int want; // the finish time the script was recorded with
};

// One ride of a level with its recording, then the file made of it played back.
void ride_and_replay(const ride& d) {
  const std::string entry = level_internal_entry(d.level);
  SCOPED_TRACE(entry + (d.two ? ", two players" : ", one player"));
  topol level(entry.c_str(), true);
  ASSERT_FALSE(level.hibas);
  world w;
  setlevel(w, &level);
  keyscript keys;
  std::string fault;
  ASSERT_TRUE(keys.parse(d.keys, fault)) << fault;
  ridesettings b = scriptsettings(keys);
  recorderobserver ra(Preca), rb(Precb);
  Preca->setlevelname(entry.c_str());
  Precb->setlevelname(entry.c_str());
  Preca->betoltve = Preca->hangbetoltve = 0;
  Precb->betoltve = Precb->hangbetoltve = 0;
  b.observers[0] = &ra;
  if (d.two)
    b.observers[1] = &rb;
  rideresult r = driveride(w, keys, b);
  EXPECT_EQ(r.outcome, rideoutcome::finished);
  EXPECT_EQ(r.ido, d.want);
  Preca->finish();
  if (d.two)
    Precb->finish();
  const int frames[2] = {Preca->betoltve, Precb->betoltve};
  const int events[2] = {Preca->hangbetoltve, Precb->hangbetoltve};
  const int times[2] = {recording_hundredths(*Preca), d.two ? recording_hundredths(*Precb) : 0};
  // Rider A rides as alone and finishes at the script's time; B shares the level's food
  // and objects with A, so its ride may take another course.
  EXPECT_EQ(times[0], d.want);
  ketmotoros = d.two;
  saverec("soak.rec", level.identifier, 0);
  Preca->betoltve = Precb->betoltve = 0;
  ketmotoros = 0;
  EXPECT_EQ(loadrec("soak.rec", false), level.identifier);
  ASSERT_EQ(ketmotoros, d.two ? 1 : 0);
  for (int k = 0; k < (d.two ? 2 : 1); ++k) {
    recorder& rec = k ? *Precb : *Preca;
    EXPECT_EQ(rec.betoltve, frames[k]);
    EXPECT_EQ(rec.hangbetoltve, events[k]);
    EXPECT_EQ(recording_hundredths(rec), times[k]) << "rider " << k;
    EXPECT_GE(play_back(rec), frames[k] - 1);
  }
  ketmotoros = 0;
  fs::remove("rec/soak.rec");
}

std::vector<ride> all_rides() {
  std::vector<ride> out;
  for (int n = 1; n <= INTERNALLEVELS; ++n) {
    char file[64];
    std::snprintf(file, sizeof file, "%s/tests/rides/internal/%02d.keys", MOFL_SOURCE_DIR, n);
    std::string text = slurp(file);
    std::size_t at = text.find("# expect finished ");
    if (text.empty() || at == std::string::npos) {
      ADD_FAILURE() << "no ride with a finish time in " << file;
      continue;
    }
    int want = std::atoi(text.c_str() + at + 18);
    out.push_back({n, false, text, want});
    out.push_back({n, true, two_player(text), want});
  }
  return out;
}

} // namespace

// One round by default; MOFL_SOAK_SECONDS makes it go on round after round until that
// time is spent (MOFL_SOAK_ROUNDS caps the rounds), as tests/soak/soak.sh runs it.
TEST(soak, every_internal_ride_recorded_and_replayed_round_after_round) {
  const long seconds = env_long("MOFL_SOAK_SECONDS", 0);
  const long maxrounds = env_long("MOFL_SOAK_ROUNDS", seconds > 0 ? 1000000 : 1);
  fs::create_symlink(fs::path(MOFL_GAMEDIR) / "mofl.res", "mofl.res");
  fs::create_directory("rec");
  initqopen();
  make_recorders();
  const std::vector<ride> rides = all_rides();
  ASSERT_EQ(rides.size(), 2u * INTERNALLEVELS);

  using clock = std::chrono::steady_clock;
  const auto start = clock::now();
  std::vector<long> rss;
  for (long round = 1; round <= maxrounds; ++round) {
    for (const ride& d : rides) {
      ride_and_replay(d);
      if (testing::Test::HasFatalFailure())
        return;
    }
#ifdef MOFL_LSAN
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "leaks after round " << round;
#endif
    rss.push_back(resident_kb());
    double spent = std::chrono::duration<double>(clock::now() - start).count();
    std::printf("soak round %ld: %zu rides, %.1f s, resident %ld kB\n", round, rides.size(), spent, rss.back());
    std::fflush(stdout);
    if (testing::Test::HasFailure() || spent >= seconds)
      break;
  }
  // The first round fills the allocator's pools and the quarantine; after it the resident
  // size may wander by the noise of the allocator, never climb with the rounds.
  if (rss.size() >= 3) {
    const long tolerance_kb = env_long("MOFL_SOAK_TOLERANCE_KB", 4096);
    long low = rss[1], high = rss[1];
    for (std::size_t i = 1; i < rss.size(); ++i)
      low = std::min(low, rss[i]), high = std::max(high, rss[i]);
    std::printf("soak: %zu rounds, resident after the first from %ld to %ld kB (spread %ld kB, tolerance %ld kB)\n",
                rss.size(), low, high, high - low, tolerance_kb);
    EXPECT_LE(rss.back() - rss[1], tolerance_kb) << "resident memory grew with the rounds";
  }
}
