// recinfo as a player runs it on replay files: what a good file holds, and each fault as one line.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/testsupport.h"

namespace fs = std::filesystem;

namespace {

// Runs the built recinfo through the shell and checks its report against numbers read straight
// from the replay's bytes. The runner sends both output streams to files in the working directory,
// then hands back their text and the exit status, or -1 if the command did not exit normally. One
// test works out frame and event counts from the file layout; the other damages a good replay in
// several ways and expects status 1 with nothing on standard output, then status 2 for a call
// without arguments.
int recinfo(const std::string& args, std::string& out, std::string& err) {
  std::string cmd = std::string(MOFL_GAMEDIR) + "/recinfo " + args + " >out.txt 2>err.txt";
  int rc = std::system(cmd.c_str());
  out = slurp("out.txt");
  err = slurp("err.txt");
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

std::int32_t get32(const std::string& b, std::size_t at) {
  // Copied bytewise because an offset such as 36 + 27 * n need not be aligned; the caller keeps at
  // + 4 within b.
  std::int32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

std::string demo(int k) { return slurp(std::string(MOFL_FILESDIR) + "/demor" + std::to_string(k) + ".rec"); }

TEST(recinfo, a_replay_file_tells_its_level_riders_frames_events_and_time) {
  const std::string one = demo(1), two = demo(3);
  ASSERT_GT(one.size(), 44u);
  spit("one.rec", one);
  spit("two.rec", two);
  std::string out, err;
  ASSERT_EQ(recinfo("one.rec", out, err), 0) << err;
  const std::int32_t n = get32(one, 0), m = get32(one, 36 + 27 * n);
  EXPECT_NE(out.find("level: QWQUU001.LEV\n"), std::string::npos) << out;
  EXPECT_NE(out.find("riders: 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("rider A: " + std::to_string(n) + " frames, " + std::to_string(m) + " events, 00:"),
            std::string::npos) << out;
  EXPECT_EQ(out.find("rider B"), std::string::npos) << out;
  EXPECT_NE(out.find("\ntime: 00:"), std::string::npos) << out;
  EXPECT_EQ(err, "");

  ASSERT_EQ(recinfo("two.rec", out, err), 0) << err;
  // A recording takes 44 bytes plus 27 a frame and 16 an event: 100 frames and 2 events make 2776,
  // the offset where the second rider's frame count starts.
  const std::size_t asize = 44 + 27 * (std::size_t)get32(two, 0) + 16 * (std::size_t)get32(two, 36 + 27 * get32(two, 0));
  const std::int32_t nb = get32(two, asize);
  EXPECT_NE(out.find("riders: 2\n"), std::string::npos) << out;
  EXPECT_NE(out.find("rider B: " + std::to_string(nb) + " frames, "), std::string::npos) << out;
}

TEST(recinfo, faults_are_one_line_on_standard_error_and_status_one) {
  const std::string good = demo(1);
  std::string v130 = good, v132 = good;
  std::int32_t v = 130;
  std::memcpy(&v130[4], &v, 4);
  v = 132;
  std::memcpy(&v132[4], &v, 4);
  struct row {
    const char* what;
    std::string content; // empty: no file at all
    const char* says;
  } rows[] = {
      {"missing", "", "cannot open"},
      {"shorter than a header", good.substr(0, 8), "too short"},
      {"cut inside the frames", good.substr(0, 200), "recinfo: "},
      {"version 130", v130, "Recorded file version is too old!"},
      {"version 132", v132, "Recorded file version is too new!"},
      {"one byte more", good + "x", "1 bytes after the last recording"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    fs::remove("f.rec");
    if (!r.content.empty())
      spit("f.rec", r.content);
    std::string out, err;
    EXPECT_EQ(recinfo("f.rec", out, err), 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err.compare(0, 9, "recinfo: "), 0) << err;
    EXPECT_NE(err.find(r.says), std::string::npos) << err;
    // True when the first line end is the last byte. An empty text would pass as well, since npos
    // equals size() - 1 there, but the prefix check above rules that out.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    EXPECT_FALSE(fs::exists("error.txt"));
  }
  std::string out, err;
  EXPECT_EQ(recinfo("", out, err), 2);
  EXPECT_NE(err.find("usage: recinfo FILE.rec"), std::string::npos);
}

} // namespace
