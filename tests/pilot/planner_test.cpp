// The planner finishes small levels from scratch, deterministically, and its script rides the same in the driver.
#include <gtest/gtest.h>

#include <filesystem>

#include "level/topol.h"
#include "pilot/pilotrec.h"
#include "pilot/planner.h"
#include "pilotfixture.h"
#include "replay/recorder.h"
#include "support/testsupport.h"

TEST(planner, finishes_a_small_level_from_scratch_the_same_with_any_jobs) {
  const auto img = image_of(turnback_text());
  planoptions o;
  o.budget = 120; // a ceiling only: the search stops at its first finish
  o.jobs = 1;
  int reports = 0;
  o.progress = [&](const planprogress& p) {
    reports++;
    EXPECT_EQ(p.foods, 1);
  };
  planresult one = planride(img, false, o);
  ASSERT_TRUE(one.finished);
  EXPECT_GT(reports, 0);
  EXPECT_GT(one.time, 0);
  o.jobs = 3;
  o.progress = nullptr;
  planresult three = planride(img, false, o);
  ASSERT_TRUE(three.finished);
  EXPECT_EQ(three.script, one.script);
  EXPECT_EQ(three.time, one.time);
  // The ride turns around (the food is behind the start) and back again.
  EXPECT_NE(one.script.find(" A t\n"), std::string::npos);

  rideresult r;
  std::string fault;
  ASSERT_TRUE(rideandrecord(img, false, one.script, nullptr, r, nullptr, fault)) << fault;
  EXPECT_EQ(r.outcome, rideoutcome::finished);
  EXPECT_EQ(r.ido, one.time);
  EXPECT_EQ(r.substeps, one.substeps);
}

TEST(planner, gives_up_on_an_exit_it_cannot_reach) {
  // The exit sits in an air pocket inside a floating block of ground, closed all round.
  std::string text = wall_text();
  text.replace(text.find("object start"), std::string::npos,
               "polygon\n  4 -9\n  12 -9\n  12 -5\n  4 -5\nend\n"
               "polygon\n  6 -8\n  10 -8\n  10 -6\n  6 -6\nend\n"
               "object start 8 -0.8\nobject exit 8 -7\n");
  const auto img = image_of(text);
  planoptions o;
  o.budget = 2;
  o.jobs = 2;
  planresult r = planride(img, false, o);
  EXPECT_FALSE(r.finished);
  EXPECT_EQ(r.script, "");
  EXPECT_GE(r.passes, 1);
}

TEST(planner, recording_of_a_ride_reads_back_as_a_replay) {
  const auto img = image_of(turnback_text());
  const std::string script = "limit 1.5\n@0 A g\n@100 A -\n";
  rideresult r;
  std::vector<std::uint8_t> rec;
  std::string fault;
  ASSERT_TRUE(rideandrecord(img, false, script, "turn.lev", r, &rec, fault)) << fault;
  EXPECT_EQ(r.outcome, rideoutcome::timeout);
  std::filesystem::create_directory("rec");
  spit("rec/turn.rec", std::string(rec.begin(), rec.end()));
  make_recorders();
  topol level(img.data(), img.size(), "t", false);
  EXPECT_EQ(loadrec("turn.rec", false), level.identifier);
  EXPECT_STREQ(Preca->levelname(), "turn.lev");
  EXPECT_NEAR(Preca->betoltve, 1.5 * FRAMERATE, 2);

  // Twelve characters name a level; thirteen do not; a bad script is told.
  EXPECT_TRUE(rideandrecord(img, false, script, "abcdefgh.lev", r, &rec, fault)) << fault;
  EXPECT_FALSE(rideandrecord(img, false, script, "abcdefghi.lev", r, &rec, fault));
  EXPECT_NE(fault.find("12 characters"), std::string::npos);
  EXPECT_FALSE(rideandrecord(img, false, "0 C g\n", nullptr, r, nullptr, fault));
  EXPECT_NE(fault.find("line 1"), std::string::npos);
}
