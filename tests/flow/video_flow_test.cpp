// "Save video" as a player meets it: after a ride and in the replay chooser, with its progress screen and refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "state/state.h"
#include "flowrun.h"

namespace {

void one_player() {
  playerstate st("state.dat");
  st.addplayer("anna");
  std::snprintf(st.playera, STATEPLAYERSIZE, "anna");
  std::snprintf(st.playerb, STATEPLAYERSIZE, "anna");
  st.save();
}

// The index of the first screen from `from` on that starts with `head`, or -1.
long find(const std::vector<std::string>& v, const std::string& head, long from = 0) {
  for (long i = from < 0 ? 0 : from; i < (long)v.size(); ++i)
    if (v[(std::size_t)i].compare(0, head.size(), head) == 0)
      return i;
  return -1;
}

// What ffprobe says of the video's streams, "h264 640 480|aac" and so on.
std::string streams(const std::string& file) {
  std::string cmd = "ffprobe -v error -show_entries stream=codec_name,width,height -of csv=p=0 '" + file +
                    "' >probe.txt 2>&1";
  if (std::system(cmd.c_str()) != 0)
    return "unreadable: " + slurp("probe.txt");
  return slurp("probe.txt");
}

TEST(videoflow, save_video_after_a_ride_and_from_the_replay_chooser) {
  gamedir();
  one_player();
  // A replay whose level is nowhere, as the chooser's refusal.
  std::string demo = slurp(std::string(MOFL_FILESDIR) + "/demor1.rec");
  ASSERT_GT(demo.size(), 44u);
  std::memset(&demo[20], 0, 16);
  std::memcpy(&demo[20], "nolevel.lev", 11);
  spit("rec/nolev.rec", demo);

  script s;
  s.key(K_SPACE, 0).key(K_ENTER, 2000).key(K_ENTER).key(K_ENTER); // player, "Play", level 1
  s.key(K_ESC, 1500);                                              // give up the ride
  s.key(K_DOWN).key(K_DOWN).key(K_DOWN).key(K_ENTER).text("r1").key(K_ENTER, 300); // "Save play"
  s.key(K_DOWN).key(K_DOWN).key(K_ENTER).text("clip").key(K_ENTER, 300);        // "Save video"
  s.key(K_ENTER, 3000);                                            // the saved message
  s.key(K_ESC).key(K_ESC);                                         // to the main menu
  s.key(K_DOWN).key(K_DOWN).key(K_ENTER);                          // "Replay"
  s.key(K_DOWN).key(K_DOWN).key(K_DOWN).key(K_ENTER);              // "Save video"
  s.key(K_UP).key(K_ENTER);                                        // r1
  s.key(K_ENTER, 3000);                                            // the saved message
  s.key(K_DOWN).key(K_ENTER);                                      // "Save video" again
  s.key(K_UP).key(K_UP).key(K_ENTER);                              // nolev
  s.key(K_ENTER);                                                  // its refusal
  s.key(K_ESC).key(K_ESC).key(K_ENTER);                            // quit
  startresult r = start(s);
  ASSERT_EQ(r.code, 0) << dump(r);

  const auto& v = r.screens;
  long after = find(v, "Level 1: First Ride|");
  ASSERT_GE(after, 0) << dump(r);
  EXPECT_EQ(v[(std::size_t)after].substr(0, v[(std::size_t)after].find("|+")),
            "Level 1: First Ride|Play again|Skip level|Replay|Save play|Best times|Save video|@0");
  long prog = find(v, "Saving video|rec/clip.mp4|[", after);
  ASSERT_GT(prog, after) << dump(r);
  EXPECT_EQ(v[(std::size_t)prog], "Saving video|rec/clip.mp4|[..............................]|0%|Esc: stop");
  long saved = find(v, "message|The video is saved as|rec/clip.mp4", prog);
  EXPECT_GT(saved, prog) << dump(r);
  EXPECT_EQ(streams("rec/clip.mp4"), "h264,640,480\naac\n");

  const std::string chooser = "Select replay file!|\\nRandomizer|nolev|r1|\\nSave video|@";
  long ch = find(v, chooser, saved);
  ASSERT_GT(ch, saved) << dump(r);
  long pick = find(v, "Select replay for video!|\\nRandomizer|nolev|r1|\\nSave video|@3", ch);
  ASSERT_GT(pick, ch) << dump(r);
  long saved2 = find(v, "message|The video is saved as|rec/r1.mp4", pick);
  EXPECT_GT(saved2, pick) << dump(r);
  EXPECT_EQ(streams("rec/r1.mp4"), "h264,640,480\naac\n");
  long refused = find(v, "message|Cannot find the lev file that corresponds|to the record file!|nolev.REC|nolevel.lev",
                      saved2);
  EXPECT_GT(refused, saved2) << dump(r);
  EXPECT_FALSE(std::filesystem::exists("rec/nolev.mp4"));
  EXPECT_FALSE(std::filesystem::exists("rec/nolev.mp4.part"));
}

} // namespace
