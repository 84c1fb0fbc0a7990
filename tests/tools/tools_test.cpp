// The level makers' tools as a level maker runs them: a level by its path from anywhere, a fault as one line.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "base/error.h"
#include "base/frame.h"
#include "support/testsupport.h"
#include "tooltest.h"

namespace fs = std::filesystem;

namespace {

// Every file below dir, by its path relative to dir.
std::set<std::string> files_below(const fs::path& dir) {
  std::set<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    out.insert(fs::relative(e.path(), dir).string());
  return out;
}

TEST(tools, levels_by_path_from_anywhere_and_faults_as_one_line) {
  const fs::path here = scratch_dir();
  fs::create_directories(here / "elsewhere");
  fs::create_directories(here / "levels");
  fs::create_directories(here / "log");
  fs::create_directories(here / "out");
  const std::string good = slurp(std::string(MOFL_GAMEDIR) + "/lev/hills.lev");
  ASSERT_GT(good.size(), 400u);
  spit("levels/good.lev", good);
  spit("levels/damaged.lev", good.substr(0, 150)); // ends inside the first polygon
  spit("levels/ride.keys", "limit 1\n0 A g\n");
  const std::set<std::string> game_before = files_below(MOFL_GAMEDIR);

  struct tool {
    const char* name;
    std::string args; // @ stands for the level
    std::string made; // what a good run leaves: a file under out/, or a line start on standard output
  } tools[] = {
      {"levtool", "info @", "variant: level file"},
      {"levtool", "text @", "motoflux-level 1"},
      {"ridetrace", "@ ../levels/ride.keys", "end "},
      {"ridepng", "@ ../levels/ride.keys ../out/frames every 1000000", "frames/frame00000.png"},
      {"levelpic", "@ ../out/pic.png 0 -5 64 48", "pic.png"},
  };
  for (const tool& t : tools) {
    for (const char* level : {"missing", "damaged", "good"}) {
      std::string args = t.args;
      args.replace(args.find('@'), 1, std::string("../levels/") + level + ".lev");
      SCOPED_TRACE(std::string(t.name) + " " + args);
      int rc = run_in(here / "elsewhere", std::string(t.name) + " " + args);
      std::string out = slurp("log/out"), err = slurp("log/err");
      if (level == std::string("good")) {
        EXPECT_EQ(rc, 0) << err;
        EXPECT_EQ(err, "");
        if (t.made.find('/') != std::string::npos || t.made.ends_with(".png"))
          EXPECT_TRUE(fs::exists(here / "out" / t.made));
        else
          EXPECT_TRUE(out.starts_with(t.made) || out.find("\n" + t.made) != std::string::npos) << out;
        continue;
      }
      EXPECT_EQ(rc, 1);
      EXPECT_TRUE(err.starts_with(std::string(t.name) + ": ")) << err;
      EXPECT_NE(err.find(std::string(level) + ".lev"), std::string::npos) << err;
      ASSERT_FALSE(err.empty());
      EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    }
    // A wrong command line: the usage, status 2.
    EXPECT_EQ(run_in(here / "elsewhere", t.name), 2) << t.name;
    EXPECT_TRUE(slurp("log/err").starts_with(std::string("usage: ") + t.name)) << slurp("log/err");
  }
  EXPECT_TRUE(files_below(here / "elsewhere").empty());
  EXPECT_EQ(files_below(here / "levels"), (std::set<std::string>{"damaged.lev", "good.lev", "ride.keys"}));
  EXPECT_EQ(files_below(MOFL_GAMEDIR), game_before);
}

void line_hook(const char* line) {
  spit("line.txt", slurp("line.txt") + line + "|");
}

// Restores the game's report however the test ends.
struct hooked {
  hooked() { Errorline = line_hook; }
  ~hooked() { Errorline = nullptr; }
};

TEST(tools, a_stop_in_a_tool_is_one_line_with_the_details_and_no_error_txt) {
  {
    hooked h;
    // Blanks and line ends inside the texts do not break the line; a second report adds nothing.
    EXPECT_EQ(exit_code([] {
                try {
                  belsohiba("topol: short read!\r\n", "  damaged.lev ");
                } catch (const program_exit&) {
                  hiba("second");
                  throw;
                }
              }),
              0);
  }
  EXPECT_EQ(slurp("line.txt"), "topol: short read! damaged.lev|");
  EXPECT_FALSE(fs::exists("error.txt"));
  EXPECT_FALSE(fs::exists("error_b.txt"));
  EXPECT_TRUE(hl().message_boxes.empty());

  // Without the hook the game's report is as it was.
  hibavolt = false;
  frame_reset();
  EXPECT_EQ(expect_stop([] { hiba("Cannot find file:", "lgr/x.lgr"); }), "Cannot find file:\r\nlgr/x.lgr\r\n");
  EXPECT_FALSE(hl().message_boxes.empty());
}

} // namespace

TEST(tools, hostile_files_are_refused_with_one_line_naming_file_and_reason) {
  const fs::path here = scratch_dir();
  fs::create_directories(here / "in/dir.lev");
  fs::create_directories(here / "out");
  ASSERT_EQ(::mkfifo((here / "in/pipe.lev").c_str(), 0644), 0);
  const std::size_t levmax = 8u << 20, textmax = std::size_t(64) << 20, keysmax = 1u << 20;
  // Sparse files: a limit at its value and one past.
  auto sized = [&](const char* name, std::size_t n) {
    fs::path p = here / "in" / name;
    spit(p.string(), "");
    fs::resize_file(p, n);
    return p.string();
  };
  const std::string levat = sized("at.lev", levmax), levpast = sized("past.lev", levmax + 1);
  const std::string textpast = sized("past.txt", textmax + 1);
  const std::string keysat = sized("at.keys", keysmax), keyspast = sized("past.keys", keysmax + 1);
  spit("in/ok.keys", "limit 1\n0 A g\n");
  const std::string dir = (here / "in/dir.lev").string(), pipe = (here / "in/pipe.lev").string();
  const std::string ok = (here / "in/ok.keys").string(), hills = std::string(MOFL_GAMEDIR) + "/lev/hills.lev";
  struct row {
    std::string cmd, file, reason;  // reason empty: not refused for what the file is (its own reader's message)
  } rows[] = {
      {"levtool info " + dir, dir, "a directory"},
      {"levtool info " + pipe, pipe, "a pipe"},
      {"levtool info /dev/zero", "/dev/zero", "a device"},
      {"levtool text " + textpast + " out/x.txt", textpast, "longer than 67108864 bytes"},
      {"levtool build " + dir + " out/x.lev", dir, "a directory"},
      {"levelpic /dev/zero out/p.png", "/dev/zero", "a device"},
      {"levelpic " + levpast + " out/p.png", levpast, "longer than 8388608 bytes"},
      {"levelpic " + levat + " out/p.png", levat, ""},
      {"ridetrace " + levpast + " " + ok, levpast, "longer than 8388608 bytes"},
      {"ridetrace " + pipe + " " + ok, pipe, "a pipe"},
      {"ridetrace " + hills + " " + keyspast, keyspast, "longer than 1048576 bytes"},
      {"ridetrace " + hills + " " + dir, dir, "a directory"},
      {"ridetrace " + hills + " " + keysat, keysat, ""},
      {"ridepng " + dir + " " + ok + " out/f every 1000", dir, "a directory"},
      {"ridepng " + hills + " /dev/zero out/f every 1000", "/dev/zero", "a device"},
      {"recinfo " + dir, dir, "a directory"},
      {"recinfo " + pipe, pipe, "a pipe"},
      {"recinfo /dev/zero", "/dev/zero", "a device"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.cmd);
    // A tool that waited on the pipe would be stopped by the timeout and fail below.
    std::string sh = "cd '" + here.string() + "' && timeout 60 " + MOFL_GAMEDIR + "/" + r.cmd + " >log/out 2>log/err";
    fs::create_directories(here / "log");
    int st = std::system(sh.c_str());
    int rc = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    const std::string err = slurp("log/err");
    EXPECT_NE(rc, 0);
    EXPECT_NE(rc, 124) << "it waited";
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    EXPECT_NE(err.find(r.file), std::string::npos) << err;
    EXPECT_EQ(err.find("internal error"), std::string::npos) << err;
    if (!r.reason.empty())
      EXPECT_NE(err.find(r.reason), std::string::npos) << err;
    else
      EXPECT_EQ(err.find("longer than"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists("error.txt"));
  }
  EXPECT_TRUE(fs::is_directory(dir));
  EXPECT_TRUE(fs::is_fifo(pipe));
}
