// ridetrace as a user runs it: a saved level and a key script in, the same trace every run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include "level/topol.h"
#include "sim/driver.h"
#include "simfixture.h"
#include "support/testsupport.h"

static std::string futtat(const std::string& args, int& kod) {
  std::string cmd = std::string(MOFL_GAMEDIR) + "/ridetrace " + args + " > out.txt 2> err.txt";
  int st = std::system(cmd.c_str());
  kod = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return slurp("out.txt");
}

TEST(ridetrace, traces_a_saved_level_the_same_every_run) {
  std::filesystem::create_directory("lev");
  fixpalya p = sikpalya();
  p.targyak = {{0, 0.4, 4}, {-3, 0.6, 2}, {-8, 0.5, 1}};
  palya_telepit(p);
  // The save takes a bare name, yet the runs below read lev/trace.lev, so the lev directory has to
  // exist before this line.
  Ptop->save("trace.lev");
  ASSERT_EQ(Ptop->hibas, 0);
  // Each line replaces A's whole key set: throttle from 0, brake alone from 0.3, and throttle
  // again once the count passed to gombok reaches 90.
  spit("ride.keys", "# full throttle, a short brake\nlimit 10\n0 A g\n0.3 A b\n@90 A g\n");

  int kod;
  std::string egy = futtat("lev/trace.lev ride.keys", kod);
  ASSERT_EQ(kod, 0) << slurp("err.txt");
  EXPECT_EQ(futtat("lev/trace.lev ride.keys", kod), egy);
  EXPECT_EQ(egy.rfind("ridetrace lev/trace.lev players 1", 0), 0u);
  // The first step's dt is 1e-6, which shows as 9.9999999999999995e-07 at 17 significant digits.
  EXPECT_NE(egy.find("\nstep 0 t 0 dt 9.9999999999999995e-07\nA body "), std::string::npos);
  // Killers first, then food, then the exit: the food is slot 0, the exit slot 1.
  EXPECT_NE(egy.find(" A type 0 volume 0 object 0\n"), std::string::npos);
  // The trailing "step " requires another step line straight after the exit's touch event.
  EXPECT_NE(egy.find(" A type 0 volume 0 object 1\nstep "), std::string::npos);
  EXPECT_NE(egy.find(" type 4 volume 0.98999999999999999 object -1\n"), std::string::npos);

  // The trace ends as the driver's own ride of the same level does.
  keyscript sz;
  std::string h;
  ASSERT_TRUE(sz.parse(slurp("ride.keys"), h));
  ridesettings b;
  b.timelimit = sz.timelimit;
  palya_telepit(p);
  rideresult e = driveride(sz, b);
  ASSERT_EQ(e.outcome, rideoutcome::finished);
  char vart[128];
  // Printing t with %.17g keeps every bit of the double, so the program and the in-process ride
  // must agree exactly.
  std::snprintf(vart, sizeof vart, "end finished time %d t %.17g substeps %ld", e.ido, e.t, e.substeps);
  EXPECT_NE(egy.find(vart), std::string::npos) << egy.substr(egy.size() > 300 ? egy.size() - 300 : 0);
}

// The quiet trace is the full one without its step lines, the last states kept.
TEST(ridetrace, quiet_prints_events_and_the_end_state) {
  std::filesystem::create_directory("lev");
  fixpalya p = sikpalya();
  p.targyak = {{0, 0.4, 4}, {-3, 0.6, 2}, {-8, 0.5, 1}};
  palya_telepit(p);
  Ptop->save("quiet.lev");
  spit("quiet.keys", "players 2\nlimit 4\n0 A g\n0.3 A b\n@90 B g\n");
  int kod;
  std::string teljes = futtat("lev/quiet.lev quiet.keys", kod);
  ASSERT_EQ(kod, 0) << slurp("err.txt");
  std::string csendes = futtat("-q lev/quiet.lev quiet.keys", kod);
  ASSERT_EQ(kod, 0) << slurp("err.txt");

  // The expected quiet output is built from the full one: step lines are dropped, and each bike's
  // latest state line is held back until the end line, then written just before it.
  std::string vart, utolsoa, utolsob, sor;
  std::istringstream be(teljes);
  while (std::getline(be, sor)) {
    if (sor.rfind("step ", 0) == 0)
      continue;
    if (sor.rfind("A body ", 0) == 0)
      utolsoa = sor;
    else if (sor.rfind("B body ", 0) == 0)
      utolsob = sor;
    else if (sor.rfind("end ", 0) == 0)
      vart += utolsoa + "\n" + utolsob + "\n" + sor + "\n";
    else
      vart += sor + "\n";
  }
  // Without a B line in the full trace, the comparison would not cover the second player.
  ASSERT_FALSE(utolsob.empty());
  EXPECT_NE(vart.find("\nevent "), std::string::npos);
  EXPECT_EQ(csendes, vart);
  // Only a leading -q is the option.
  futtat("lev/quiet.lev quiet.keys -q", kod);
  EXPECT_NE(kod, 0);
  EXPECT_NE(slurp("err.txt").find("usage"), std::string::npos);
}

TEST(ridetrace, bad_input_is_a_message) {
  spit("bad.keys", "0 A gx\n");
  spit("bad.lev", "POT14 not a level");
  spit("ok.keys", "0 A g\n");
  // A wrong command line is 2; a fault of the files is 1.
  struct eset {
    const char* args;
    const char* uzenet;
    int vart;
  } esetek[] = {{"", "usage", 2},
                {"missing.lev ok.keys", "cannot read missing.lev", 1},
                {"bad.lev bad.keys", "line 1: keys are letters", 1},
                {"bad.lev ok.keys", "ridetrace: ", 1}};
  for (const eset& c : esetek) {
    int kod;
    futtat(c.args, kod);
    EXPECT_EQ(kod, c.vart) << c.args;
    EXPECT_NE(slurp("err.txt").find(c.uzenet), std::string::npos) << c.args << ": " << slurp("err.txt");
  }
}
