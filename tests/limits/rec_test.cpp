// A ride recorded to 8981 frames and 3900 events (and past both) is saved, loaded and played back; one more in a file stops.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../render/viewfix.h"
#include "base/error.h"
#include "base/frame.h"
#include "config/settings.h"
#include "level/levelfix.h"
#include "play/load/loadlevel.h"
#include "play/replay/visszajatszo.h"
#include "play/ride/lejatszo.h"
#include "replay/recorder.h"
#include "sim/driver.h"
#include "sim/esemeny.h"
#include "support/testsupport.h"

namespace {

constexpr int K_PGUP = 201; // eight-fold replay speed

// The turn key pressed at every fourth frame, nothing else: the bike stands on the
// floor and turns about, and every turn is an event.
struct turner : keysource {
  ridekeys gombok(int, double t, long) override {
    ridekeys g;
    g.turn = int(t / 0.0144) % 2 ? 0x80 : 0;
    return g;
  }
};

// Every event the ride hands to the recorder, stored or not.
struct counting : recorderobserver {
  using recorderobserver::recorderobserver;
  std::vector<recevent> all;
  void esemenyjott(double t, int tipus, double hangero, int targy) override {
    all.push_back({t, std::int16_t(targy), std::uint8_t(tipus), 0, float(hangero)});
    recorderobserver::esemenyjott(t, tipus, hangero, targy);
  }
};

struct seen {
  int frames = 0;
  double last = -1;
};
seen Seen;

struct LimitsRec : testing::Test {
  void SetUp() override {
    viewfix::kornyezet();
    hl().autostep = 32;
    hl().keep_frames = false;
    replay_reset();
    settings_defaults();
    Seen = {};
  }
  void TearDown() override { replay_reset(); }
};

bool same_recording(const recorder& a, const recorder& b) {
  const int n = a.betoltve;
  auto eq = [n](const auto* x, const auto* y) { return std::memcmp(x, y, sizeof *x * std::size_t(n)) == 0; };
  return a.betoltve == b.betoltve && a.hangbetoltve == b.hangbetoltve && eq(a.bodyx, b.bodyx) &&
         eq(a.bodyy, b.bodyy) && eq(a.frontdx, b.frontdx) && eq(a.frontdy, b.frontdy) && eq(a.reardx, b.reardx) &&
         eq(a.reardy, b.reardy) && eq(a.riderdx, b.riderdx) && eq(a.riderdy, b.riderdy) &&
         eq(a.frontangle, b.frontangle) && eq(a.rearangle, b.rearangle) && eq(a.bodyangle, b.bodyangle) &&
         eq(a.motorhang, b.motorhang) && eq(a.utes, b.utes) && eq(a.jelzok, b.jelzok) &&
         std::memcmp(a.events, b.events, sizeof a.events[0] * std::size_t(a.hangbetoltve)) == 0;
}

TEST_F(LimitsRec, FullRecordingRecordsSavesLoadsAndPlays) {
  viewfix::szint_ir("rec.lev");
  ASSERT_EQ(floadlevel_p("rec.lev"), 1);
  Preca->setlevelname("rec.lev");
  Precb->setlevelname("rec.lev");
  Preca->setflagtag(0);
  ketmotoros = 0;

  // Five minutes of game time and more: the ride runs to its time limit of 300 units.
  turner keys;
  counting obs(Preca);
  ridesettings b;
  b.observers[0] = &obs;
  rideresult r = driveride(keys, b);
  Preca->finish();
  ASSERT_EQ(r.outcome, rideoutcome::timeout);
  ASSERT_GT(r.t, Darabszam / FRAMERATE); // a frame past the limit fell due

  // Frames and events past the limits are dropped without a message; the ride goes on.
  EXPECT_EQ(Preca->betoltve, Darabszam);
  EXPECT_EQ(Preca->hangbetoltve, Hangdarabszam);
  ASSERT_GT(obs.all.size(), std::size_t(Hangdarabszam));
  EXPECT_EQ(Preca->events[Hangdarabszam - 1].ido, obs.all[Hangdarabszam - 1].ido); // the first 3900 are kept
  EXPECT_LT(Preca->events[Hangdarabszam - 1].ido, obs.all[Hangdarabszam].ido);
  EXPECT_EQ(Preca->events[Hangdarabszam - 1].tipus, EVENT_TURN);
  EXPECT_FALSE(hibavolt);

  // Saved whole and read back the same.
  auto before = std::make_unique<recorder>(*Preca);
  saverec("limits.rec", Ptop->identifier, 0);
  EXPECT_EQ(std::filesystem::file_size("rec/limits.rec"), std::uintmax_t(recsize(Darabszam, Hangdarabszam)));
  Preca->setlevelname("other.lev"); // emptied: the load must fill it all again
  EXPECT_EQ(loadrec("limits.rec", false), Ptop->identifier);
  EXPECT_EQ(ketmotoros, 0);
  EXPECT_STREQ(Preca->levelname(), "rec.lev");
  EXPECT_TRUE(same_recording(*Preca, *before));

  // Played back at eight-fold speed to its last frame, every event handed out.
  hl().key_down((gamekey)K_PGUP);
  Preca->rewind();
  Replayframehook = [](double t) {
    Seen.frames++;
    Seen.last = t;
  };
  EXPECT_EQ(visszajatszo("rec.lev", 0), 0);
  Replayframehook = nullptr;
  hl().key_up((gamekey)K_PGUP);
  EXPECT_GT(Seen.frames, 500);
  EXPECT_GE(Seen.last, (Darabszam - 1) / FRAMERATE);
  EXPECT_LT(Seen.last, (Darabszam - 1) / FRAMERATE + 0.2); // and stopped there: a frame at eight-fold is 0.11
  EXPECT_EQ(Preca->eventcursor, Hangdarabszam);
  EXPECT_EQ(Preca->vege, 1);
}

// Recorder r at both limits, each frame and event telling its index (k marks the recorder).
void fill(recorder& r, float k) {
  r.setlevelname("rec.lev");
  r.betoltve = Darabszam;
  r.hangbetoltve = Hangdarabszam;
  for (int i = 0; i < Darabszam; ++i)
    r.bodyx[i] = r.bodyy[i] = float(i) / 100 + k;
  for (int i = 0; i < Hangdarabszam; ++i)
    r.events[i] = {i / 100.0 + k, -1, EVENT_BUMP, 0, 0.5f};
}

TEST_F(LimitsRec, OneMoreFrameOrEventInAFileStops) {
  // Files at both limits, one rider and two, made straight from full recorders.
  fill(*Preca, 0);
  fill(*Precb, 1000);
  ketmotoros = 0;
  saverec("one.rec", 4711, 0);
  ketmotoros = 1;
  saverec("two.rec", 4711, 0);
  const image_t one = olvas("rec/one.rec"), two = olvas("rec/two.rec");
  const std::size_t full = std::size_t(recsize(Darabszam, Hangdarabszam));
  ASSERT_EQ(one.size(), full);
  ASSERT_EQ(two.size(), 2 * full);
  const std::size_t eventcount = RECHEADER + std::size_t(RECFRAMESIZE) * Darabszam;
  ASSERT_EQ(vesz<std::int32_t>(one, eventcount), Hangdarabszam);
  ASSERT_EQ(vesz<std::int32_t>(two, full + eventcount), Hangdarabszam);

  struct row {
    const char* what;
    const image_t* file;
    std::size_t at;
    std::int32_t value;
    const char* stop; // null: it loads
  } rows[] = {
      {"one rider, 8981 frames, 3900 events", &one, 0, Darabszam, nullptr},
      {"8982 frames", &one, 0, Darabszam + 1, "recorder load-ban betoltve > Darabszam!"},
      {"3901 events", &one, eventcount, Hangdarabszam + 1, "rec load-ban hangbetoltve > Hangdarabszam!"},
      {"two riders at both limits", &two, full, Darabszam, nullptr},
      {"8982 frames of the second rider", &two, full, Darabszam + 1, "recorder load-ban betoltve > Darabszam!"},
      {"3901 events of the second rider", &two, full + eventcount, Hangdarabszam + 1,
       "rec load-ban hangbetoltve > Hangdarabszam!"},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.what);
    hibavolt = false;
    image_t k = *c.file;
    tesz(k, c.at, c.value);
    ir("rec/r.rec", k);
    if (c.stop) {
      EXPECT_EQ(expect_named_stop([] { loadrec("r.rec", false); }), internal_stop(c.stop));
      continue;
    }
    Preca->betoltve = Precb->betoltve = 0;
    EXPECT_EQ(loadrec("r.rec", false), 4711);
    const bool both = c.file == &two;
    EXPECT_EQ(ketmotoros, both ? 1 : 0);
    for (recorder* r : {Preca, Precb}) {
      if (r == Precb && !both)
        break;
      const float k = r == Preca ? 0 : 1000;
      EXPECT_EQ(r->betoltve, Darabszam);
      EXPECT_EQ(r->hangbetoltve, Hangdarabszam);
      EXPECT_EQ(r->events[Hangdarabszam - 1].ido, (Hangdarabszam - 1) / 100.0 + k);
      EXPECT_EQ(r->bodyx[Darabszam - 1], float(Darabszam - 1) / 100 + k);
    }
  }
}

} // namespace
