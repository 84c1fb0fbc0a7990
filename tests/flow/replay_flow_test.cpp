// Replays as a player meets them: after a ride, from the replay menu, at random, merged, refused, and the demo.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "level/topten.h"
#include "platform/sound/sound.h"
#include "play/replay/visszajatszo.h"
#include "replay/recorder.h"
#include "sim/motor.h"
#include "state/state.h"
#include "flowrun.h"

namespace {

constexpr int K_LALT = 56, K_LCTRL = 29;

// Saves a state with one player in both rider slots, so the scripts get past the player choice
// with Enter instead of typing a name. Call it before start(), because the forked child finds
// state.dat in the working directory.
void one_player() {
  playerstate st("state.dat");
  st.addplayer("anna");
  std::snprintf(st.playera, STATEPLAYERSIZE, "anna");
  std::snprintf(st.playerb, STATEPLAYERSIZE, "anna");
  st.save();
}

// Returned as bytes rather than text so that a test can patch single fields before put() writes
// the result out.
std::vector<unsigned char> demo(int k) {
  std::string s = slurp(std::string(MOFL_FILESDIR) + "/demor" + std::to_string(k) + ".rec");
  return std::vector<unsigned char>(s.begin(), s.end());
}

// The name comes without its extension. The rec directory must exist, so gamedir() goes first.
void put(const std::string& name, const std::vector<unsigned char>& b) {
  spit("rec/" + name + ".rec", std::string(b.begin(), b.end()));
}

// Copies the bytes because a field may lie at an unaligned offset, such as in the second half of a
// merged file. Nothing checks the range: the caller must leave four bytes from `at` on. The tests
// read the frame count at 0 and the merged mark at 8.
std::int32_t get32(const std::vector<unsigned char>& b, std::size_t at) {
  std::int32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// The screens from the first one that starts with `from` on.
std::vector<std::string> after(const std::vector<std::string>& v, const std::string& from) {
  // Compares prefixes only, so `from` may stop before a changing part such as the cursor row. With
  // no match the result is empty, which is why callers assert the size before they index it.
  for (std::size_t i = 0; i < v.size(); ++i)
    if (v[i].compare(0, from.size(), from) == 0)
      return std::vector<std::string>(v.begin() + (long)i, v.end());
  return {};
}

// Enter chosen with Left Alt and Left Ctrl held.
void altctrl_enter(script& s) {
  // Both modifiers go down 100 ms before Enter and come up 70 ms after its release, so they cover
  // the whole press. Events pushed directly leave s.t alone; it ends at Enter's press, and the
  // next key is timed from there.
  s.t += 1500;
  s.keys.push_back({s.t, headless::scripted::keydown, K_LALT});
  s.keys.push_back({s.t, headless::scripted::keydown, K_LCTRL});
  s.key(K_ENTER, 100);
  s.keys.push_back({s.t + 100, headless::scripted::keyup, K_LCTRL});
  s.keys.push_back({s.t + 100, headless::scripted::keyup, K_LALT});
}

const std::string REPLAYMENU = "Select replay file!|\\nRandomizer|";

// Every drawn replay frame: its time and the drawn bike A, one line each.
void log_poses() {
  // Runs in the child, whose memory the test cannot see, so the poses travel through a file.
  // Seventeen significant digits bring a double back exactly, which the 1e-9 comparison relies on.
  Replayframehook = [](double t) {
    if (std::FILE* f = std::fopen("poses.log", "a")) {
      std::fprintf(f, "%.17g %.17g %.17g %.17g %.17g %.17g %.17g\n", t, Bikea.body.r.x, Bikea.body.r.y,
                   Bikea.front.r.x, Bikea.front.r.y, Bikea.rear.r.x, Bikea.rear.r.y);
      std::fclose(f);
    }
  };
}

// The child logs every drawn pose and saves the same ride; the parent then loads that recording,
// interpolates it at each logged time and compares the two.
TEST(replayflow, replay_after_a_ride_shows_the_recorded_poses_pass_after_pass) {
  gamedir();
  one_player();
  script s;
  // One unit of simulation time is about 2289 virtual ms, so throttle(9) spans some 20.6 seconds,
  // with the key down for about 458 ms in every 1145.
  s.key(K_SPACE, 0).key(K_ENTER, 2000).key(K_ENTER).key(K_ENTER).throttle(9); // level 1, finished
  // Throttle presses left over after the finish are Up keys too and may already have moved the
  // cursor. Two more Ups bring it to the top row from either of the first two, and two Downs then
  // land on row 2.
  s.key(K_UP, 2000).key(K_UP).key(K_DOWN).key(K_DOWN).key(K_ENTER);            // "Replay"
  s.wait(40000).key(K_ESC);                                                   // two passes and more
  s.key(K_DOWN).key(K_ENTER).text("poses").key(K_ENTER, 300);                  // "Save play"
  s.key(K_ESC).key(K_ESC).key(K_ESC).key(K_ENTER);
  startresult r = start(s, log_poses);
  ASSERT_EQ(r.code, 0) << dump(r);
  std::vector<std::string> v = after(r.screens, "Level 1: ");
  ASSERT_GE(v.size(), 4u) << dump(r);
  EXPECT_GT(finish_time(v[0]), 0) << v[0];
  EXPECT_NE(v[1].find("|Replay|Save play|Best times|Save video|@2"), std::string::npos) << "back after the replay: " << v[1];
  EXPECT_EQ(v[2], "Please enter the filename:|_");

  // The saved ride is what the replay showed: every drawn pose is the recording's at its time.
  make_recorders();
  // This process never ran the game, so the recorders have to be made before a file can be loaded
  // into them.
  loadrec("poses.rec", false);
  const recorder& a = *Preca;
  ASSERT_GT(a.betoltve, 30);
  ASSERT_EQ(ketmotoros, 0);
  std::FILE* f = std::fopen("poses.log", "r");
  ASSERT_NE(f, nullptr);
  double t, bx, by, fx, fy, rx, ry, prev = -1, top = 0;
  int passes = 0, lines = 0;
  // Frame k belongs to time k / FRAMERATE, so with n frames the last one stands at (n - 1) /
  // FRAMERATE.
  const double last = (a.betoltve - 1) / FRAMERATE;
  while (std::fscanf(f, "%lf %lf %lf %lf %lf %lf %lf", &t, &bx, &by, &fx, &fy, &rx, &ry) == 7) {
    ++lines;
    // Time running backwards is the only sign of a new pass. prev starts at -1 so that the first
    // line is not taken for one, and a final pass cut off by Escape is not counted.
    if (t < prev) {
      EXPECT_GE(top, last) << "a pass runs to the last frame";
      EXPECT_LT(t, 0.05) << "the next pass starts from the beginning";
      ++passes;
      top = 0;
    }
    prev = t;
    top = std::max(top, t);
    // A drawn time falls between two recorded frames: at x = 12.25 the pose is 0.75 of frame 12
    // plus 0.25 of frame 13.
    double x = t * FRAMERATE;
    int i = (int)x, j = i + 1;
    double w = x - i, c = 1 - w;
    if (i >= a.betoltve - 1)
      i = a.betoltve - 1;
    // Past the end both indexes stop at the last frame. The weights still add up to 1, so the
    // expected pose stays there during the end wait.
    if (j >= a.betoltve - 1)
      j = a.betoltve - 1;
    double ex = c * a.bodyx[i] + w * a.bodyx[j], ey = c * a.bodyy[i] + w * a.bodyy[j];
    EXPECT_NEAR(bx, ex, 1e-9) << "t " << t;
    EXPECT_NEAR(by, ey, 1e-9) << "t " << t;
    // Wheel positions are recorded relative to the body in thousandths, hence the factor and the
    // added body position.
    EXPECT_NEAR(fx, ex + (c * a.frontdx[i] + w * a.frontdx[j]) * 0.001, 1e-9) << "t " << t;
    EXPECT_NEAR(ry, ey + (c * a.reardy[i] + w * a.reardy[j]) * 0.001, 1e-9) << "t " << t;
    if (lines > 100000)
      break;
  }
  std::fclose(f);
  EXPECT_GE(passes, 2) << lines << " frames";
  EXPECT_GT(lines, 3 * a.betoltve) << "about 100 drawn frames a second against 13 recorded";
}

// A ride given up at once records a moment: its passes are almost all the end wait, and a
// short Escape there must still end the replay.
TEST(replayflow, escape_leaves_the_replay_of_a_ride_given_up_at_once) {
  gamedir();
  one_player();
  script s;
  // Escape comes only 60 ms after the Enter that picks the level.
  s.key(K_SPACE, 0).key(K_ENTER, 2000).key(K_ENTER).key(K_ENTER).key(K_ESC, 60); // level 1, given up
  s.key(K_DOWN).key(K_DOWN).key(K_ENTER);                                          // "Replay"
  s.key(K_ESC, 3000);
  // Three Escapes lead from the after-ride menu through the level list and the main menu to the
  // quit question, where Enter takes "Yes". If the replay swallowed its Escape, the sequence would
  // end on another screen.
  s.key(K_ESC).key(K_ESC).key(K_ESC).key(K_ENTER);
  startresult r = start(s);
  ASSERT_EQ(r.code, 0) << dump(r);
  std::vector<std::string> v = after(r.screens, "Level 1: ");
  ASSERT_GE(v.size(), 2u) << dump(r);
  EXPECT_NE(v[0].find("You Failed to Finish!"), std::string::npos) << v[0];
  EXPECT_NE(v[1].find("|Replay|Save play|Best times|Save video|@2"), std::string::npos) << "back after the replay: " << v[1];
  EXPECT_EQ(v.back(), "Do you want to quit?|Yes|No|@0") << dump(r);
}

// The skip count's "Press a key" taken with an Escape held on while the next level loads:
// that ride runs until a new Escape, and its saved play holds all of it.
TEST(replayflow, an_escape_held_from_the_skip_screen_does_not_give_up_the_next_ride) {
  gamedir();
  one_player();
  script s;
  s.key(K_SPACE, 0).key(K_ENTER, 2000).key(K_ENTER).key(K_ENTER).key(K_ESC, 2000); // level 1, given up
  s.key(K_DOWN).key(K_ENTER);                                                      // "Skip level"
  s.t += 1500;
  // The hold is pushed without moving s.t, so the next Escape, 3000 ms on, comes 2200 ms after
  // this one's release.
  s.keys.push_back({s.t, headless::scripted::keydown, K_ESC});
  s.keys.push_back({s.t + 800, headless::scripted::keyup, K_ESC});
  s.key(K_ESC, 3000);                                                              // level 2, given up
  s.key(K_DOWN).key(K_DOWN).key(K_DOWN).key(K_ENTER).text("held").key(K_ENTER, 300); // "Save play"
  s.key(K_ESC).key(K_ESC).key(K_ESC).key(K_ENTER);
  startresult r = start(s);
  ASSERT_EQ(r.code, 0) << dump(r);
  std::vector<std::string> v = after(r.screens, "Number of skips allowed: 5");
  ASSERT_GE(v.size(), 4u) << dump(r);
  EXPECT_EQ(v[1], "Loading");
  EXPECT_EQ(v[2].find("Level 2: "), 0u) << v[2];
  EXPECT_EQ(v[3], "Please enter the filename:|_");
  make_recorders();
  loadrec("held.rec", false);
  // From the held Escape's release to the new one: well over two seconds of riding.
  EXPECT_GT(Preca->betoltve, (int)(2.0 * 0.4368 * FRAMERATE)) << "frames of the ride of level 2";
}

TEST(replayflow, the_replay_menu_plays_a_file_tells_its_time_and_refuses_what_does_not_fit) {
  gamedir();
  one_player();
  std::vector<unsigned char> good = demo(1), nolev = good, changed = good, badobj = good;
  // Frames take 27 bytes each, so 100 of them would put the first event at 40 + 2700 = 2740. The
  // four bytes before it hold the event count.
  const std::size_t n = (std::size_t)get32(good, 0), events = 40 + 27 * n;
  ASSERT_GT(get32(good, events - 4 + 0), 0) << "the demo has events";
  // The level name field is 16 bytes. Clearing it first keeps the 11 characters terminated
  // whatever name stood there.
  std::memset(nolev.data() + 20, 0, 16);
  std::memcpy(nolev.data() + 20, "nolevel.lev", 11);
  // Flipping a bit, unlike storing a constant, is certain to change the value.
  changed[16] ^= 1;
  std::int16_t far = 100;
  // Alters a field of the first event only. The level still matches, yet the same refusal as for
  // "changed" is expected.
  std::memcpy(badobj.data() + events + 8, &far, 2);
  put("good", good);
  put("nolev", nolev);
  put("changed", changed);
  put("badobj", badobj);

  script s;
  s.key(K_SPACE, 0).key(K_ENTER, 2000).key(K_DOWN).key(K_DOWN).key(K_ENTER); // "Replay"
  // The files are listed by name below the random row: badobj 1, changed 2, good 3, nolev 4. The
  // moves below count on that order.
  s.key(K_DOWN).key(K_DOWN).key(K_DOWN);
  altctrl_enter(s);
  s.key(K_SPACE);                                  // the time of "good"
  s.key(K_ENTER).wait(4000).key(K_ESC);            // "good" played until Escape
  s.key(K_UP).key(K_UP).key(K_ENTER).key(K_SPACE); // "badobj"
  s.key(K_DOWN).key(K_ENTER).key(K_SPACE);         // "changed"
  s.key(K_DOWN).key(K_DOWN).key(K_ENTER).key(K_SPACE); // "nolev"
  s.key(K_ESC).key(K_ESC).key(K_ENTER);
  startresult r = start(s);
  ASSERT_EQ(r.code, 0) << dump(r);

  make_recorders();
  loadrec("good.rec", false);
  char t[IDO2STRINGSIZE];
  // The expected time is worked out from the same file, so no figure is fixed here.
  ido2string(recording_hundredths(*Preca), t, false);
  const std::string rows = REPLAYMENU + "badobj|changed|good|nolev|\\nSave video|@";
  const std::string changedmsg = "message|The level file has changed since the|saving of the record file!|";
  std::vector<std::string> want = {
      std::string(MAINMENU) + "|@0",
      rows + "0",
      "Loading",
      std::string("message|good.REC|The time of this replay file is:|") + t + "    +- 0.01 sec",
      rows + "3",
      "Loading",
      "replay|good",
      rows + "3",
      "Loading",
      changedmsg + "badobj.REC|QWQUU001.LEV",
      rows + "1",
      "Loading",
      changedmsg + "changed.REC|QWQUU001.LEV",
      rows + "2",
      "Loading",
      "message|Cannot find the lev file that corresponds|to the record file!|nolev.REC|nolevel.lev",
      rows + "4",
      std::string(MAINMENU) + "|@2",
  };
  std::vector<std::string> got = r.screens;
  // Drops the quit screens after the expected ones. A run that stopped early stays shorter and
  // still fails the comparison.
  got.resize(std::min(got.size(), want.size()));
  EXPECT_EQ(got, want) << dump(r);
  EXPECT_GT(recording_hundredths(*Preca), 200) << t;
}

TEST(replayflow, merging_two_rides_writes_both_marked_and_plays_two_riders) {
  gamedir();
  one_player();
  std::vector<unsigned char> a = demo(1), b = demo(2);
  ASSERT_EQ(get32(a, 8), 0);
  ASSERT_EQ(get32(b, 8), 0);
  put("a", a);
  put("b", b);
  script s;
  s.key(K_SPACE, 0).key(K_ENTER, 2000);
  s.key(K_DOWN).key(K_DOWN).key(K_DOWN).key(K_ENTER); // "Merge Replays"
  s.key(K_ENTER);                                     // the random row means nothing here
  // The second chooser opens on the row just picked, so a single Down goes from a to b.
  s.key(K_DOWN).key(K_ENTER).key(K_DOWN).key(K_ENTER); // a, then b
  s.wait(14000).key(K_ESC).key(K_ESC); // past the end of the shorter recording
  s.key(K_ENTER).key(K_DOWN).key(K_DOWN).key(K_DOWN).key(K_ENTER).key(K_ESC); // again: "_merged" is no choice
  s.key(K_ESC).key(K_ENTER);
  startresult r = start(s, [] {
    Replayframehook = [](double t) {
      // The statics live in the forked child, so they start fresh for this run. Each motor's stop
      // is logged once, in order with the screens.
      static bool once = false, off[2] = {false, false};
      if (!once)
        Flowlog.push_back("riders|" + std::to_string(ketmotoros ? 2 : 1));
      once = true;
      // The first recording that is over stops its motor, the other sounds on.
      for (int p = 0; p < 2; ++p)
        if (!off[p] && !motorvoicestate(p).be) {
          off[p] = true;
          char l[64];
          std::snprintf(l, sizeof l, "motor %c off at %.4f, other %s", p ? 'B' : 'A', t,
                        motorvoicestate(1 - p).be ? "on" : "off");
          Flowlog.push_back(l);
        }
    };
  });
  ASSERT_EQ(r.code, 0) << dump(r);
  std::string m = slurp("rec/_merged.rec");
  ASSERT_EQ(m.size(), a.size() + b.size());
  EXPECT_EQ(get32(std::vector<unsigned char>(m.begin(), m.end()), 8), 1);
  EXPECT_EQ(get32(std::vector<unsigned char>(m.begin(), m.end()), a.size() + 8), 1);
  // The marks are the only bytes in which the merged file may differ from the two recordings
  // joined end to end.
  a[8] = b[8] = 1;
  EXPECT_EQ(m, std::string(a.begin(), a.end()) + std::string(b.begin(), b.end()));
  const std::string one = "Select replay 1|\\nRandomizer|a|b|@", two = "Select replay 2|\\nRandomizer|a|b|@";
  std::vector<std::string> want = {
      one + "0", one + "0", two + "1", "Loading", "replay|_merged", "riders|2", one + "2", std::string(MAINMENU) + "|@3",
      "Select replay 1|\\nRandomizer|a|b|_merged|@0", "Select replay 1|\\nRandomizer|a|b|_merged|@3",
      std::string(MAINMENU) + "|@3",
  };
  std::vector<std::string> got = after(r.screens, one);
  std::vector<std::string> motors;
  // When a motor stops depends on the recordings, so these lines are taken out before the screen
  // order is compared.
  for (auto i = got.begin(); i != got.end();)
    if (i->compare(0, 6, "motor ") == 0) {
      motors.push_back(*i);
      i = got.erase(i);
    } else
      ++i;
  got.resize(std::min(got.size(), want.size()));
  EXPECT_EQ(got, want) << dump(r);
  // Rider B's recording (the second file) is the shorter one.
  const double aend = (get32(a, 0) - 1) / FRAMERATE, bend = (get32(b, 0) - 1) / FRAMERATE;
  // The time window checked below has a meaning only if B ends before A.
  ASSERT_LT(bend, aend);
  ASSERT_FALSE(motors.empty()) << dump(r);
  double at = 0;
  ASSERT_EQ(std::sscanf(motors[0].c_str(), "motor B off at %lf, other on", &at), 1) << motors[0];
  // sscanf counts only the converted number and says nothing about text after it, so the ending
  // needs its own check.
  EXPECT_NE(motors[0].find("other on"), std::string::npos) << motors[0];
  EXPECT_GE(at, bend);
  EXPECT_LT(at, aend);
}

TEST(replayflow, the_random_row_never_picks_the_same_file_twice_running) {
  gamedir();
  one_player();
  // Three copies of one recording suffice, because picks are compared by name.
  for (const char* n : {"a", "b", "c"})
    put(n, demo(1));
  script s;
  s.key(K_SPACE, 0).key(K_ENTER, 2000).key(K_DOWN).key(K_DOWN).key(K_ENTER); // "Replay"
  s.key(K_ENTER).wait(80000).key(K_ESC);                                     // random replays
  s.key(K_ESC).key(K_ESC).key(K_ENTER);
  startresult r = start(s);
  ASSERT_EQ(r.code, 0) << dump(r);
  std::vector<std::string> picks;
  for (const std::string& l : r.screens)
    if (l.compare(0, 7, "replay|") == 0)
      picks.push_back(l.substr(7));
  ASSERT_GE(picks.size(), 5u) << dump(r);
  for (std::size_t i = 1; i < picks.size(); ++i)
    EXPECT_NE(picks[i], picks[i - 1]) << "pick " << i;
  std::vector<std::string> tail;
  // Searches backwards for the last random replay, so that tail[1] is the screen Escape led to.
  for (std::size_t i = r.screens.size(); i-- > 0;)
    if (r.screens[i].compare(0, 7, "replay|") == 0) {
      tail.assign(r.screens.begin() + (long)i, r.screens.end());
      break;
    }
  ASSERT_GE(tail.size(), 3u) << dump(r);
  EXPECT_EQ(tail[1], REPLAYMENU + "a|b|c|\\nSave video|@0") << "Escape ends the random replays, the chooser stays";
  EXPECT_EQ(tail[2], std::string(MAINMENU) + "|@2");
}

TEST(replayflow, the_demo_plays_with_sound_before_any_ride_and_returns_on_escape) {
  gamedir();
  one_player();
  script s;
  s.key(K_SPACE, 0).key(K_ENTER, 2000);
  // "Demo" is row 7 of the main menu, counted from 0.
  for (int i = 0; i < 7; ++i)
    s.key(K_DOWN, 300);
  s.key(K_ENTER).wait(30000).key(K_ESC); // "Demo": one recording and the start of the next
  s.key(K_ESC).key(K_ENTER);
  startresult r = start(s, [] {
    Replayframehook = [](double) {
      static std::size_t seen = 0;
      static bool heard = false;
      // `seen` is kept between frames, so each call looks only at samples added since the last
      // one, and the search ends at the first that is not silent.
      for (; seen < hl().sound.size() && !heard; ++seen)
        if (hl().sound[seen] != 0) {
          heard = true;
          Flowlog.push_back("heard");
        }
    };
  });
  ASSERT_EQ(r.code, 0) << dump(r);
  std::vector<std::string> v = after(r.screens, "Loading");
  ASSERT_GE(v.size(), 6u) << dump(r);
  EXPECT_EQ(v[1].compare(0, 10, "demo|demor"), 0) << v[1];
  EXPECT_NE(std::find(v.begin(), v.end(), "heard"), v.end()) << "the demo is heard: " << dump(r);
  std::vector<std::string> demos;
  for (const std::string& l : v)
    if (l.compare(0, 5, "demo|") == 0)
      demos.push_back(l);
  ASSERT_GE(demos.size(), 2u) << dump(r);
  EXPECT_NE(demos[0], demos[1]) << "the next demo is another one";
  // The last screen is the quit question, so the one before it shows where Escape left the demo.
  EXPECT_EQ(r.screens[r.screens.size() - 2], std::string(MAINMENU) + "|@7") << dump(r);
}

} // namespace
