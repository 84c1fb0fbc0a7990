// The ride loop on the headless backend: finish, Escape, two players with A dying first, the rotation swap, sound.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../render/viewfix.h"
#include "config/settings.h"
#include "data/qopen.h"
#include "play/load/loadlevel.h"
#include "level/topol.h"
#include "render/view.h"
#include "platform/sound/sound.h"
#include "replay/recorder.h"
#include "sim/driver.h"
#include "sim/esemeny.h"
#include "play/ride/lejatszo.h"
#include "support/testsupport.h"

namespace {

using namespace viewfix;

constexpr int GAZ_A = 200, GAZ_B = 76;

// Throttle held from the start, nothing else.
struct gazforras : keysource {
  ridekeys gombok(int jatekos, double t, long) override {
    ridekeys g;
    g.gaz = jatekos == 0 ? 0x80 : 0;
    return g;
  }
};

struct RideTest : testing::Test {
  void SetUp() override {
    kornyezet();
    hl().autostep = 16; // about sixty frames a second of virtual time
    hl().keep_frames = false;
  }
};

TEST_F(RideTest, FinishedRideReturnsItsTimeAndFillsTheRecorders) {
  // The exit a short ride ahead of the start (the bike rides toward -x).
  szint_ir("cel.lev", [](topol& t) { t.objects[0]->r = vekt2(0.5, 0.5); });
  // The reference: the same ride on the headless driver.
  ASSERT_EQ(floadlevel_p("cel.lev"), 1);
  gazforras g;
  ridesettings b;
  rideresult r = driveride(g, b);
  ASSERT_EQ(r.outcome, rideoutcome::finished) << r.t << " " << r.substeps << " " << Bikea.body.r.x << "," << Bikea.body.r.y << " fej " << Bikea.head.x << "," << Bikea.head.y << " lovas " << Bikea.rider.x << "," << Bikea.rider.y;

  hl().at(0, headless::scripted::keydown, GAZ_A);
  int ido = rideonce("cel.lev");
  EXPECT_EQ(in_ride, 0);
  EXPECT_NEAR(ido, r.ido, 3);
  EXPECT_EQ(abeert, 1);
  EXPECT_EQ(elsohalott, 0);
  EXPECT_EQ(ketmotoros, 0);
  // About 30 frames per time unit, and the touch of the exit at the finish time.
  const double t = ido / HUNDREDTHSPERUNIT;
  EXPECT_NEAR(Preca->betoltve, t * FRAMERATE, 3);
  bool celerintes = false;
  for (int i = 0; i < Preca->hangbetoltve; i++) {
    const recevent& e = Preca->events[i];
    if (e.targy >= 0 && Ptop->objects[e.targy]->tipus == KEREK_EXIT && hundredths(e.ido) == ido)
      celerintes = true;
  }
  EXPECT_TRUE(celerintes);
  EXPECT_EQ(Ptop->kerekekfejjellefele, 0); // the objects are back as the level had them
  EXPECT_FALSE(hl().frames.empty() && hl().keep_frames);
}

TEST_F(RideTest, SharedKeysEscapeAndTheFrameRate) {
  szint_ir("esc.lev");
  hl().at(100, headless::scripted::keydown, 12); // smaller view
  hl().at(200, headless::scripted::keydown, 23); // screenshot, held: one shot only
  hl().at(500, headless::scripted::keydown, 1);
  EXPECT_EQ(rideonce("esc.lev"), -1);
  EXPECT_EQ(slurp("f_rate.inf"), "");
  EXPECT_EQ(elsohalott, 0);
  EXPECT_DOUBLE_EQ(Screensize, VIEWMAX / VIEWSTEP);
  EXPECT_TRUE(std::filesystem::exists("snap00.pcx"));
  EXPECT_FALSE(std::filesystem::exists("snap01.pcx"));
  EXPECT_EQ(Ptop->kerekekfejjellefele, 0);
  hl().at(hl().now, headless::scripted::keyup, 12);
  hl().at(hl().now, headless::scripted::keyup, 23);

  spit("f_rate.inf", "old");
  hl().at(hl().now, headless::scripted::keyup, 1);
  hl().at(hl().now + 600, headless::scripted::keydown, 1);
  EXPECT_EQ(rideonce("esc.lev"), -1);
  std::string s = slurp("f_rate.inf");
  ASSERT_FALSE(s.empty());
  EXPECT_NE(s, "old");
  // 16 ms per frame is 62 frames a second, give or take the first frame.
  EXPECT_NEAR(std::atoi(s.c_str()), 62, 3);
}

TEST_F(RideTest, TwoPlayersWithADyingFirst) {
  // A killer on the way left, the exit far to the right: A rides into the
  // killer at once, B a second later.
  szint_ir("ket.lev", [](topol& t) {
    t.objects[0]->r = vekt2(20.0, 0.5);
    t.objects[2] = new kerek(-1.5, 1.3, KEREK_KILLER);
  });
  Rideoptions.egyjatekos = 0;
  hl().at(0, headless::scripted::keydown, GAZ_A);
  hl().at(1500, headless::scripted::keydown, GAZ_B);
  EXPECT_EQ(rideonce("ket.lev"), -1);
  EXPECT_EQ(elsohalott, 1);
  EXPECT_EQ(abeert, 0);
  EXPECT_EQ(ketmotoros, 1);
  EXPECT_GT(Precb->betoltve, Preca->betoltve); // B lived longer
}

TEST_F(RideTest, RotationSwapComesFromTheStartUpFlagOnly) {
  szint_ir("volt.lev");
  struct eset {
    bool csere, jelfajl;
    int tipus; // the volt the Right key gives
  };
  for (eset e : {eset{false, false, EVENT_VOLTCW}, eset{true, false, EVENT_VOLTCCW},
                 eset{false, true, EVENT_VOLTCW}}) {
    if (e.jelfajl)
      spit("fordit.inf", "");
    Rotationswap = e.csere;
    hl().at(hl().now, headless::scripted::keydown, 205);
    hl().at(hl().now + 300, headless::scripted::keydown, 1);
    EXPECT_EQ(rideonce("volt.lev"), -1);
    hl().at(hl().now, headless::scripted::keyup, 205);
    hl().at(hl().now, headless::scripted::keyup, 1);
    int elso = -1;
    for (int i = 0; i < Preca->hangbetoltve && elso < 0; i++) {
      const recevent& v = Preca->events[i];
      if (v.targy < 0 && (v.tipus == EVENT_VOLTCW || v.tipus == EVENT_VOLTCCW))
        elso = v.tipus;
    }
    EXPECT_EQ(elso, e.tipus) << e.csere << e.jelfajl;
  }
}

TEST_F(RideTest, RideWithSoundMixesTheMotorAndEndsMuted) {
  const std::string res = std::string(MOFL_GAMEDIR) + "/mofl.res";
  if (!std::filesystem::exists(res))
    GTEST_SKIP() << "no game data at " << res << " (build the gamedata target)";
  std::filesystem::copy_file(res, "mofl.res");
  qopen_reset();
  initqopen();
  sound_reset();
  Rideoptions.sound = 1;
  szint_ir("hang.lev", [](topol& t) { t.objects[0]->r = vekt2(0.5, 0.5); });
  hl().at(0, headless::scripted::keydown, GAZ_A);
  EXPECT_GT(rideonce("hang.lev"), 0);
  EXPECT_TRUE(Soundstarted);
  EXPECT_TRUE(Soundmuted);
  EXPECT_FALSE(motorvoicestate(0).be);
  bool szolt = false;
  for (std::int16_t x : hl().sound)
    szolt = szolt || x != 0;
  EXPECT_TRUE(szolt);

  // Sound switched off between rides: the started output plays only silence.
  Rideoptions.sound = 0;
  hl().sound_clear(); // the throttle is still held from the first ride
  EXPECT_GT(rideonce("hang.lev"), 0);
  EXPECT_FALSE(hl().sound.empty());
  szolt = false;
  for (std::int16_t x : hl().sound)
    szolt = szolt || x != 0;
  EXPECT_FALSE(szolt);
  sound_reset();
}

} // namespace
