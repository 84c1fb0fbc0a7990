// recvideo as a player runs it: a driven ride's replay as MP4 and WebM, its pictures against the replay's own, and its refusals.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/frame.h"
#include "data/qopen.h"
#include "level/topol.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "play/load/loadlevel.h"
#include "play/replay/visszajatszo.h"
#include "replay/recorder.h"
#include "sim/driver.h"
#include "sim/motor.h"
#include "support/testsupport.h"

namespace fs = std::filesystem;

namespace {

// Drives a short ride in a scratch copy of the game directory, saves it as a replay and has
// recvideo turn that into videos. The files are then judged from outside: ffprobe gives codecs,
// sizes, rates and lengths, and ffmpeg gives the loudness and single decoded pictures. Those
// pictures are compared with what the game's own replay draws on the headless renderer at the same
// times. Each test calls gamedir and then drivenreplay, since the ride needs the data in place and
// the later steps read rec/drv.rec.
constexpr char LEVEL[] = "QWQUU001.LEV";

// The game directory's data in the scratch directory, so the tool finds it in the working directory.
void gamedir() {
  for (const char* d : {"lev", "lgr", "rec"}) {
    // A directory the game lacks is still created, here empty, so rec exists when the ride is
    // saved.
    fs::create_directory(d);
    fs::path from = fs::path(MOFL_GAMEDIR) / d;
    if (fs::exists(from))
      fs::copy(from, d, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  fs::copy_file(fs::path(MOFL_GAMEDIR) / "mofl.res", "mofl.res", fs::copy_options::overwrite_existing);
  initqopen();
  fizikaallandok();
  setresdd();
  mk_init();
  aktiv = true;
}

// About 1.6 s of the first internal level, throttle held, saved as rec/drv.rec.
void drivenreplay() {
  ASSERT_EQ(floadlevel_p(LEVEL), 1);
  make_recorders();
  keyscript keys;
  std::string why;
  // The limit is in the simulation's time: 0.7 / 0.4368 is about 1.6 s.
  ASSERT_TRUE(keys.parse("limit 0.7\n0 A g\n0.3 A gl\n0.35 A g\n", why)) << why;
  ridesettings s = scriptsettings(keys);
  Preca->setlevelname(LEVEL);
  Preca->setflagtag(0);
  ketmotoros = 0;
  recorderobserver fa(Preca);
  // The settings keep only the address, so the observer has to live until driveride returns.
  s.observers[0] = &fa;
  driveride(keys, s);
  Preca->finish();
  // The level's identifier goes into the file with the ride; the changed-level case below relies
  // on that by altering it.
  saverec("drv.rec", Ptop->identifier, 0);
}

int recvideo(const std::string& args, std::string& err) {
  std::string cmd = std::string(MOFL_GAMEDIR) + "/recvideo " + args + " >out.txt 2>err.txt";
  int rc = std::system(cmd.c_str());
  err = slurp("err.txt");
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// What ffprobe reads of a video: "video.width", "audio.codec_name", "duration", ...
std::map<std::string, std::string> probe(const std::string& file) {
  // With -count_frames the streams are really decoded, so nb_read_frames counts pictures that can
  // be shown, not a number taken from the header.
  std::string cmd = "ffprobe -v error -count_frames -show_entries "
                    "stream=codec_type,codec_name,width,height,r_frame_rate,nb_read_frames:format=duration "
                    "-of default=nw=1 '" + file + "' >probe.txt 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << slurp("probe.txt");
  std::map<std::string, std::string> out;
  std::istringstream in(slurp("probe.txt"));
  std::string line;
  std::map<std::string, std::string> stream; // the fields of the stream being read
  while (std::getline(in, line)) {
    std::size_t eq = line.find('=');
    if (eq == std::string::npos)
      continue;
    std::string k = line.substr(0, eq), v = line.substr(eq + 1);
    // An empty stream map means no stream is half read, so this duration belongs to the whole
    // file.
    if (k == "duration" && stream.empty()) {
      out["duration"] = v; // the format's, after the streams
      continue;
    }
    stream[k] = v;
    // The fields are held back until here because the key needs codec_type: width=640 in a video
    // stream becomes "video.width".
    if (k == "nb_read_frames") { // a stream's last field
      for (const auto& f : stream)
        out[stream["codec_type"] + "." + f.first] = f.second;
      stream.clear();
    }
  }
  return out;
}

// The loudest decoded sample, in dB below full scale.
double loudest(const std::string& file) {
  std::string cmd = "ffmpeg -hide_banner -nostats -i '" + file + "' -af volumedetect -f null - 2>vol.txt";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  std::string s = slurp("vol.txt");
  std::size_t at = s.find("max_volume: ");
  // The 12 skips the label itself. Without a reading the result is -1000, far below the -40 the
  // tests ask for, so a silent failure cannot pass as sound.
  return at == std::string::npos ? -1000 : std::atof(s.c_str() + at + 12);
}

// Frame n of the video as 640 x 480 RGB.
std::string videoframe(const std::string& file, int n) {
  // Frames count from 0. The backslash keeps the filter parser from taking the comma as the end of
  // the filter, and the quotes keep the shell from eating the backslash.
  std::string cmd = "ffmpeg -v error -y -i '" + file + "' -vf 'select=eq(n\\," + std::to_string(n) +
                    ")' -frames:v 1 -f rawvideo -pix_fmt rgb24 frame.rgb";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  return slurp("frame.rgb");
}

// The replay's own frames on the headless renderer at the given replay times (ms, multiples of 10).
std::vector<std::string> replayframes(const std::vector<int>& at) {
  // The hook below captures nothing, so the wanted times and the pictures are static; both are set
  // anew on each call.
  static std::vector<int> want;
  static std::vector<std::string> got;
  want = at;
  // A time the replay never reaches leaves its string empty, which the caller checks for.
  got.assign(at.size(), "");
  hl().autostep = 10;
  loadrec("drv.rec", false);
  Preca->rewind();
  Replayframehook = [](double) {
    const int ms = (int)std::lround(Replayclock.virtualms);
    for (std::size_t i = 0; i < want.size(); ++i)
      if (ms == want[i] && !hl().frames.empty()) {
        // The frame holds palette indexes; each is looked up in the frame's own table of three
        // bytes a colour, giving the same byte order as videoframe.
        const headless::frame& f = hl().frames.back();
        std::string& rgb = got[i];
        rgb.resize((std::size_t)SCREENW * SCREENH * 3);
        for (std::size_t p = 0; p < f.pixels.size(); ++p)
          for (int c = 0; c < 3; ++c)
            rgb[3 * p + c] = (char)f.rgb[3 * f.pixels[p] + c];
      }
    // Escape ends the replay once the last time is reached, so the list must not be empty and its
    // largest time must come last.
    if (ms >= want.back())
      hl().key_down(SC_ESC);
  };
  visszajatszo(LEVEL, 0);
  // Cleared so that a later replay does not write into these results.
  Replayframehook = nullptr;
  return got;
}

// The mean difference of a colour byte, from 0 to 255. Empty or unequally sized pictures give
// 1000, more than real pictures can reach, so an upper limit fails on them.
double meandiff(const std::string& a, const std::string& b) {
  if (a.size() != b.size() || a.empty())
    return 1000;
  double s = 0;
  // Through unsigned char, because a plain char may be signed and would turn a bright 200 into
  // -56.
  for (std::size_t i = 0; i < a.size(); ++i)
    s += std::abs((int)(unsigned char)a[i] - (int)(unsigned char)b[i]);
  return s / (double)a.size();
}

TEST(recvideo, a_driven_ride_becomes_mp4_and_webm_of_its_length_rate_size_and_sound) {
  gamedir();
  drivenreplay();
  const double length = recording_hundredths(*Preca) / 100.0;
  // Long enough for the part from 0.5 s to 1.0 s cut below.
  ASSERT_GT(length, 1.2);
  std::string err;

  // The whole replay at 30 frames a second, scale 1.
  ASSERT_EQ(recvideo("rec/drv.rec whole.mp4", err), 0) << err;
  auto p = probe("whole.mp4");
  EXPECT_EQ(p["video.codec_name"], "h264");
  EXPECT_EQ(p["video.width"] + "x" + p["video.height"], "640x480");
  EXPECT_EQ(p["video.r_frame_rate"], "30/1");
  // One frame of slack: 48 frames are 1.6 s, and a length that is no multiple of 1/30 s must be
  // rounded.
  EXPECT_NEAR(std::atoi(p["video.nb_read_frames"].c_str()) / 30.0, length, 1.0 / 30);
  EXPECT_EQ(p["audio.codec_name"], "aac");
  EXPECT_NEAR(std::atof(p["duration"].c_str()), length, 1.0 / 30 + 0.03); // the sound codec's last frame
  EXPECT_GT(loudest("whole.mp4"), -40.0) << "the motor is heard";

  // A part of it at 60 frames a second, scale 2: exactly from 0.5 s to 1.0 s.
  ASSERT_EQ(recvideo("rec/drv.rec part.webm --fps 60 --scale 2 --from 0.5 --to 1.0", err), 0) << err;
  p = probe("part.webm");
  EXPECT_EQ(p["video.codec_name"], "vp9");
  EXPECT_EQ(p["video.width"] + "x" + p["video.height"], "1280x960");
  EXPECT_EQ(p["video.r_frame_rate"], "60/1");
  // Half a second at 60 frames a second is exactly 30.
  EXPECT_EQ(p["video.nb_read_frames"], "30");
  EXPECT_EQ(p["audio.codec_name"], "opus");
  EXPECT_NEAR(std::atof(p["duration"].c_str()), 0.5, 1.0 / 60 + 0.01);
  EXPECT_GT(loudest("part.webm"), -40.0);

  // Scale 3 and the end time one frame further.
  ASSERT_EQ(recvideo("rec/drv.rec s3.mp4 --scale 3 --to 0.2", err), 0) << err;
  p = probe("s3.mp4");
  EXPECT_EQ(p["video.width"] + "x" + p["video.height"], "1920x1440");
  EXPECT_EQ(p["video.nb_read_frames"], "6");
  // A begun frame counts: 0.2 s * 30 is 6 frames, while 0.21 s * 30 is 6.3 and gives 7.
  ASSERT_EQ(recvideo("rec/drv.rec s1.mp4 --to 0.21", err), 0) << err;
  EXPECT_EQ(probe("s1.mp4")["video.nb_read_frames"], "7");
  EXPECT_FALSE(fs::exists("s1.mp4.part"));
}

TEST(recvideo, a_frame_of_the_video_is_the_replays_frame_at_that_time) {
  gamedir();
  drivenreplay();
  std::string err;
  ASSERT_EQ(recvideo("rec/drv.rec v.mp4 --to 1.0", err), 0) << err;
  // Frame 15 is 500 ms, frame 21 is 700 ms; the bike and the view move between them.
  const std::vector<std::string> ref = replayframes({500, 700});
  ASSERT_FALSE(ref[0].empty());
  ASSERT_FALSE(ref[1].empty());
  const std::string f15 = videoframe("v.mp4", 15), f21 = videoframe("v.mp4", 21);
  const double right = meandiff(f15, ref[0]), other = meandiff(f15, ref[1]);
  // The codec loses detail, so the pictures may differ by a few levels out of 255 but not match
  // exactly.
  EXPECT_LT(right, 4.0);
  // Without this a comparison too coarse to notice movement would pass the check above.
  EXPECT_GT(other, 2 * right) << "the frame at 700 ms is told from the one at 500 ms";
  EXPECT_LT(meandiff(f21, ref[1]), 4.0);
}

TEST(recvideo, a_damaged_replay_or_a_missing_or_changed_level_gives_its_message_and_no_file) {
  gamedir();
  drivenreplay();
  const std::string good = slurp("rec/drv.rec");
  ASSERT_GT(good.size(), 44u);
  std::string missing = good, changed = good;
  // Overwrites the level name at byte 20. It has 12 characters like the recorded name, so nothing
  // of the old one remains and no neighbouring field is touched.
  std::memcpy(&missing[20], "NOSUCH01.LEV", 12);
  changed[16] ^= 1; // the level identifier
  struct row {
    const char* what;
    std::string content;
    const char* out;
    const char* says;
  } rows[] = {
      {"cut inside the frames", good.substr(0, 200), "o.mp4", "recvideo: "},
      {"shorter than a header", good.substr(0, 8), "o.mp4", "too short for a replay file"},
      {"missing level", missing, "o.mp4", "Cannot find the lev file that corresponds to the record file!"},
      {"changed level", changed, "o.webm", "The level file has changed since the saving of the record file!"},
      {"not a video name", good, "o.avi", "the name must end in .mp4 or .webm"},
      {"nothing between the times", good, "o.mp4", "nothing to show"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    spit("f.rec", r.content);
    // This row's replay is intact; only the equal start and end times make it fail.
    std::string extra = std::strcmp(r.what, "nothing between the times") == 0 ? " --from 1.0 --to 1.0" : "";
    std::string err;
    EXPECT_EQ(recvideo(std::string("f.rec ") + r.out + extra, err), 1);
    EXPECT_NE(err.find(r.says), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    EXPECT_FALSE(fs::exists(r.out));
    EXPECT_FALSE(fs::exists(std::string(r.out) + ".part"));
  }
  std::string err;
  // Values outside the options' choices are a usage error, status 2, unlike the status 1 of the
  // rows above.
  EXPECT_EQ(recvideo("rec/drv.rec o.mp4 --fps 25", err), 2);
  EXPECT_EQ(recvideo("rec/drv.rec o.mp4 --scale 4", err), 2);
  EXPECT_NE(err.find("usage: recvideo FILE.rec"), std::string::npos);
  EXPECT_FALSE(fs::exists("o.mp4"));
}

} // namespace
