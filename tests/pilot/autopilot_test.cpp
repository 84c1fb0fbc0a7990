// The autopilot program as a level maker runs it: a level file in, a key script and a REC file out, faults as one line.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "pilotfixture.h"
#include "support/testsupport.h"

namespace fs = std::filesystem;

namespace {

// Drives the built autopilot through the shell and judges it by exit code, captured output and the
// files it leaves. run() overwrites out.txt and err.txt on each call, so a test reads them before
// the next one, and it gives -1 for a child that did not exit normally. One test replays the
// written keys in ridetrace; the other expects 2 for a bad command line and 1 for an unreadable
// level.
int run(const std::string& args) {
  std::string cmd = std::string(MOFL_GAMEDIR) + "/autopilot " + args + " >out.txt 2>err.txt";
  int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

} // namespace

TEST(autopilot_program, writes_a_script_the_ride_tracer_finishes_and_a_recording) {
  const auto img = image_of(turnback_text());
  spit("turn.lev", std::string(img.begin(), img.end()));
  fs::create_directory("outdir");
  ASSERT_EQ(run("turn.lev --seed 3 --jobs 2 --budget 120 --out outdir/ride"), 0) << slurp("err.txt");
  const std::string out = slurp("out.txt");
  // Searching backwards from position 0 can match only at the start, so rfind(...) == 0 is a
  // prefix test.
  EXPECT_EQ(out.rfind("finished: turn.lev in 0:", 0), 0u) << out;
  EXPECT_NE(slurp("err.txt").find("searching: pass 1"), std::string::npos);
  const std::string keys = slurp("outdir/ride.keys");
  const auto at = keys.find("# expect finished ");
  ASSERT_NE(at, std::string::npos);
  // The text searched for is 18 characters long, so atoi starts right at the time behind it.
  const int want = std::atoi(keys.c_str() + at + 18);
  EXPECT_NE(out.find("(" + std::to_string(want) + " hundredths)"), std::string::npos);
  EXPECT_GT(fs::file_size("outdir/ride.rec"), 1000u);

  // The shell returns the status of tail, not of ridetrace, so the last trace line has to prove
  // the finish.
  std::string cmd = std::string(MOFL_GAMEDIR) + "/ridetrace turn.lev outdir/ride.keys | tail -n 1 >trace.txt";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(slurp("trace.txt").rfind("end finished time " + std::to_string(want) + " ", 0), 0u) << slurp("trace.txt");
}

TEST(autopilot_program, refuses_bad_command_lines_and_unreadable_levels) {
  const auto img = image_of(turnback_text());
  spit("turn.lev", std::string(img.begin(), img.end()));
  for (const char* args : {"", "turn.lev turn.lev", "turn.lev --seed", "turn.lev --seed x", "turn.lev --jobs -1",
                           "turn.lev --jobs 1025", "turn.lev --budget 0", "turn.lev --frobnicate"}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(run(args), 2);
    EXPECT_EQ(slurp("err.txt").rfind("usage: autopilot LEVEL", 0), 0u);
  }
  spit("damaged.lev", std::string(img.begin(), img.begin() + 150));
  for (const char* level : {"missing.lev", "damaged.lev"}) {
    SCOPED_TRACE(level);
    EXPECT_EQ(run(level), 1);
    const std::string err = slurp("err.txt");
    EXPECT_EQ(err.rfind("autopilot: ", 0), 0u) << err;
    // The first line break must also be the last character: exactly one line. Empty text would
    // pass here (npos on both sides), but fails the prefix check above.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    EXPECT_FALSE(fs::exists("error.txt"));
  }
}
