// Replay playback on the headless backend: the clock and its keys, the turn animation, pause, backward, food, two riders, the level fit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "../render/viewfix.h"
#include "base/frame.h"
#include "config/settings.h"
#include "level/topol.h"
#include "play/load/loadlevel.h"
#include "play/replay/visszajatszo.h"
#include "play/ride/lejatszo.h"
#include "replay/recorder.h"
#include "support/testsupport.h"

namespace {

using namespace viewfix;

constexpr int GAZ_A = 200, GAZ_B = 76;
constexpr int K_SPACE = 57, K_LEFT = 203, K_DOWN = 208, K_PGDN = 209, K_UP = 200, K_RIGHT = 205, K_PGUP = 201;
constexpr double MSPERUNIT = 1.0 / (0.182 * 0.0024);

// Replay times of the frames drawn, with what the hook saw at each.
struct seen {
  double t;
  std::uint32_t now; // the virtual clock
  int foodactive;    // the watched object's active flag
};
std::vector<seen> Seen;
int Watched = -1;

void watch(double t) { Seen.push_back({t, hl().now, Watched >= 0 ? Ptop->objects[Watched]->aktiv : -1}); }

struct PlaybackTest : testing::Test {
  void SetUp() override {
    kornyezet();
    hl().autostep = 16;
    hl().keep_frames = false;
    replay_reset();
    settings_defaults();
    Seen.clear();
    Watched = -1;
  }
  void TearDown() override { replay_reset(); }

  // Rides lev/NAME with the throttle of A held from the start (B from gazb ms on).
  int ride(const char* name, int gazb = -1) {
    hl().at(hl().now, headless::scripted::keydown, GAZ_A);
    if (gazb >= 0)
      hl().at(hl().now + gazb, headless::scripted::keydown, GAZ_B);
    int ido = rideonce(name);
    hl().at(hl().now, headless::scripted::keyup, GAZ_A);
    hl().at(hl().now, headless::scripted::keyup, GAZ_B);
    uzenetek(0);
    return ido;
  }
  // One pass of the replay with the hook watching; the key script is relative to now.
  int replay(const char* name) {
    Preca->rewind();
    Precb->rewind();
    Replayframehook = watch;
    int r = visszajatszo(name, 0);
    Replayframehook = nullptr;
    return r;
  }
};

TEST_F(PlaybackTest, the_speed_keys_scale_the_clock_first_match_winning) {
  hl().autostep = 0;
  struct row {
    const char* what;
    std::vector<int> keys;
    double startms; // replay time before the reading
    double afterms; // after 40 ms of real time
    bool backward;
  };
  const row rows[] = {
      {"no key", {}, 100, 140, false},
      {"pause", {K_SPACE}, 100, 100, false},
      {"pause, backward not looked at", {K_SPACE, K_LEFT}, 100, 100, false},
      {"eight-fold", {K_PGUP}, 100, 420, false},
      {"quarter", {K_PGDN}, 100, 110, false},
      {"double", {K_UP}, 100, 180, false},
      {"half", {K_DOWN}, 100, 120, false},
      {"four-fold", {K_RIGHT}, 100, 260, false},
      {"eight-fold before quarter", {K_PGUP, K_PGDN}, 100, 420, false},
      {"quarter before double", {K_PGDN, K_UP}, 100, 110, false},
      {"double before half", {K_UP, K_DOWN}, 100, 180, false},
      {"half before four-fold", {K_DOWN, K_RIGHT}, 100, 120, false},
      {"backward", {K_LEFT}, 100, 60, true},
      {"backward and double", {K_LEFT, K_UP}, 100, 20, true},
      {"backward past the start stays at it", {K_LEFT}, 30, 0, true},
      {"backward at the start", {K_LEFT}, 0, 0, true},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.what);
    replayoranullaz();
    Replayclock.virtualms = c.startms;
    for (int k : c.keys)
      hl().key_down((gamekey)k);
    uzenetek(0);
    hl().advance(40);
    double u = replayoraallas();
    EXPECT_DOUBLE_EQ(u, c.afterms * 0.182);
    EXPECT_EQ(Replayclock.backward, c.backward);
    for (int k : c.keys)
      hl().key_up((gamekey)k);
    uzenetek(0);
  }
  // A key of 0 is no key: nothing held counts as it.
  Settings.replay_pause_key = 0;
  replayoranullaz();
  uzenetek(0);
  hl().advance(40);
  EXPECT_DOUBLE_EQ(replayoraallas(), 40 * 0.182);
}

TEST_F(PlaybackTest, the_turn_animation_survives_a_clock_that_runs_backwards) {
  struct row {
    const char* what;
    double start;  // the record's start before the turn at t = 10
    bool backward;
    double newstart, newchange;
  };
  const row rows[] = {
      {"a finished swing starts anew", 9.4, false, 10.0, 10.0},
      {"exactly half a unit after the last", 9.5, false, 10.0, 10.0},
      {"a swing in progress turns back from where it stood", 9.8, false, 9.7, 10.0},
      {"forward before the last turn", 10.2, false, 10.0, 10.0},
      {"backward before the last turn: the times stay", 10.2, true, 10.2, 3.0},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.what);
    turnanim a;
    a.direction = 0;
    a.start = c.start;
    a.changetime = 3.0;
    Replayclock.backward = c.backward;
    replayfordulasanim(a, 10.0, 1);
    EXPECT_EQ(a.direction, 1);
    EXPECT_DOUBLE_EQ(a.start, c.newstart);
    EXPECT_DOUBLE_EQ(a.changetime, c.newchange);
    EXPECT_GE(a.progress, 0.0);
    EXPECT_LE(a.progress, 1.0);
  }
  Replayclock.backward = false;
}

TEST_F(PlaybackTest, pause_freezes_the_replay_time_and_backward_at_the_start_keeps_it_at_zero) {
  szint_ir("cel.lev", [](topol& t) { t.objects[0]->r = vekt2(-3.0, 0.5); });
  ASSERT_GT(ride("cel.lev"), 0);
  const std::uint32_t t0 = hl().now;
  hl().key_down_at(t0, K_LEFT);   // backward from the start
  hl().key_up_at(t0 + 300, K_LEFT);
  hl().key_down_at(t0 + 700, K_SPACE); // pause, 500 ms
  hl().key_up_at(t0 + 1200, K_SPACE);
  ASSERT_EQ(replay("cel.lev"), 0);
  ASSERT_GT(Seen.size(), 50u);
  double atpause = -1;
  int paused = 0, still = 0;
  for (const seen& f : Seen) {
    if (f.now < t0 + 290) {
      EXPECT_EQ(f.t, 0.0) << "at " << f.now - t0;
      ++still;
    }
    if (f.now > t0 + 730 && f.now < t0 + 1190) {
      if (atpause < 0)
        atpause = f.t;
      EXPECT_EQ(f.t, atpause) << "at " << f.now - t0;
      ++paused;
    }
  }
  EXPECT_GT(still, 10);
  EXPECT_GT(paused, 20);
  // Replay time runs only while neither key acts: about (700 - 300) ms before the pause.
  EXPECT_NEAR(atpause, 400 / MSPERUNIT, 40 / MSPERUNIT);
  // After the pause it goes on from there, not from the real time that passed.
  for (const seen& f : Seen)
    if (f.now > t0 + 1260) {
      double ran = (f.now - (t0 + 1200.0)) / MSPERUNIT;
      EXPECT_NEAR(f.t, atpause + ran, 40 / MSPERUNIT) << "at " << f.now - t0;
      break;
    }
  // The pass ends at the last frame.
  EXPECT_GE(Seen.back().t, (Preca->betoltve - 1) / FRAMERATE);
  EXPECT_EQ(Ptop->kerekekfejjellefele, 0);
}

TEST_F(PlaybackTest, eaten_food_stays_eaten_when_the_replay_runs_backwards) {
  // Food on the way to the exit.
  szint_ir("kaja.lev", [](topol& t) {
    t.objects[0]->r = vekt2(-3.0, 0.5);
    t.objects[2] = new kerek(-1.5, 0.5, KEREK_FOOD);
  });
  ASSERT_GT(ride("kaja.lev"), 0);
  int food = -1;
  double eaten = -1;
  for (int i = 0; i < Preca->hangbetoltve; ++i)
    if (Preca->events[i].targy >= 0 && Ptop->objects[Preca->events[i].targy]->tipus == KEREK_FOOD) {
      food = Preca->events[i].targy;
      eaten = Preca->events[i].ido;
    }
  ASSERT_GE(food, 0) << "the ride ate the food";
  Watched = food;
  // Forward at eight-fold past the eating, then backward to the start, then on to the end.
  const std::uint32_t t0 = hl().now;
  std::uint32_t past = t0 + (std::uint32_t)(eaten * MSPERUNIT / 8) + 48;
  hl().key_down_at(t0, K_PGUP);
  hl().key_up_at(past, K_PGUP);
  hl().key_down_at(past, K_LEFT);
  hl().key_down_at(past, K_PGUP);
  hl().key_up_at(past + 1500, K_LEFT);
  hl().key_up_at(past + 1500, K_PGUP);
  ASSERT_EQ(replay("kaja.lev"), 0);
  bool before = false, after = false, back = false;
  double top = 0;
  for (const seen& s : Seen) {
    top = std::max(top, s.t);
    if (top < eaten - 0.02)
      before = before || s.foodactive == 1;
    if (top > eaten + 0.02) {
      after = true;
      EXPECT_EQ(s.foodactive, 0) << "at " << s.t << " after reaching " << top;
      back = back || s.t == 0.0;
    }
  }
  EXPECT_TRUE(before);
  EXPECT_TRUE(after);
  EXPECT_TRUE(back) << "the replay went back to its start";
}

TEST_F(PlaybackTest, a_two_rider_replay_ends_when_both_recordings_are_over) {
  szint_ir("ket.lev", [](topol& t) {
    t.objects[0]->r = vekt2(20.0, 0.5);
    t.objects[2] = new kerek(-1.5, 1.3, KEREK_KILLER);
  });
  Rideoptions.egyjatekos = 0;
  EXPECT_EQ(ride("ket.lev", 3000), -1);
  ASSERT_EQ(ketmotoros, 1);
  const double aend = (Preca->betoltve - 1) / FRAMERATE, bend = (Precb->betoltve - 1) / FRAMERATE;
  ASSERT_GT(bend, aend + 0.3);
  // B hides his view during the first pass.
  const int view = Rideoptions.gombok[1].view;
  hl().key_down_at(hl().now + 200, (gamekey)view);
  hl().key_up_at(hl().now + 300, (gamekey)view);
  ASSERT_EQ(replay("ket.lev"), 0);
  EXPECT_GT(Seen.back().t, aend + 0.3) << "A's end is not the end";
  EXPECT_GE(Seen.back().t, bend);
  EXPECT_LT(Seen.back().t, bend + 0.05);
  EXPECT_EQ(Replaylatszik[0], 1);
  EXPECT_EQ(Replaylatszik[1], 0) << "the pass leaves its view-shown flags";

  // A repeated pass starts from them and leaves them as they were; a first pass starts shown.
  for (int ismetles : {1, 0}) {
    Preca->rewind();
    Precb->rewind();
    ASSERT_EQ(visszajatszo("ket.lev", ismetles), 0);
    EXPECT_EQ(Replaylatszik[1], ismetles ? 0 : 1) << ismetles;
  }
}

TEST_F(PlaybackTest, a_recorded_touch_must_name_an_object_of_the_level) {
  szint_ir("fit.lev");
  ASSERT_EQ(floadlevel_p("fit.lev"), 1);
  int n = 0;
  while (Ptop->objects[n])
    ++n;
  ASSERT_EQ(n, 2);
  struct row {
    int targy;
    bool inb;
    bool fits;
  };
  const row rows[] = {{-1, false, true}, {0, false, true},      {n - 1, false, true}, {n, false, false},
                      {MAXKEREK - 1, false, false}, {n - 1, true, true}, {n, true, false}};
  for (const row& c : rows) {
    SCOPED_TRACE(std::to_string(c.targy) + (c.inb ? " in B" : " in A"));
    for (recorder* r : {Preca, Precb}) {
      r->setlevelname("fit.lev");
      r->betoltve = 1;
      r->storeevent(0.5, 4, 0.99, -1);
    }
    ketmotoros = 1;
    (c.inb ? Precb : Preca)->storeevent(1.0, 0, 0.0, c.targy);
    EXPECT_EQ(replay_fits_level(*Ptop), c.fits);
    ketmotoros = 0;
    EXPECT_EQ(replay_fits_level(*Ptop), c.inb ? true : c.fits) << "B counts only in a two-rider recording";
  }
}

} // namespace

namespace {

TEST_F(PlaybackTest, escape_ends_a_pass_and_only_then_rewrites_the_frame_rate) {
  szint_ir("cel.lev", [](topol& t) { t.objects[0]->r = vekt2(-3.0, 0.5); });
  ASSERT_GT(ride("cel.lev"), 0);
  spit("f_rate.inf", "old");
  ASSERT_EQ(replay("cel.lev"), 0);
  EXPECT_EQ(slurp("f_rate.inf"), "old") << "the natural end leaves it";
  hl().key_down_at(hl().now + 500, 1);
  hl().key_up_at(hl().now + 540, 1);
  EXPECT_EQ(replay("cel.lev"), -1);
  std::string s = slurp("f_rate.inf");
  EXPECT_NEAR(std::atoi(s.c_str()), 62, 3) << s; // 16 ms a frame
  EXPECT_NEAR(Seen.back().t, 500 / MSPERUNIT, 0.02) << "it stopped at the Escape";
  EXPECT_EQ(Ptop->kerekekfejjellefele, 0);
}

} // namespace
