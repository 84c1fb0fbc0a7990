// Level saves and best-times saves that fail part way: in the game's writer and in levtool as a real process.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "base/error.h"
#include "base/files.h"
#include "level/levelfix.h"
#include "support/testsupport.h"

namespace fs = std::filesystem;

namespace {

std::string Told;

// Only the boxes that wait for the user; "Checking Topology, please wait!" passes by.
void tell(const char* const* lines, int n, bool nowait) {
  if (nowait)
    return;
  for (int i = 0; i < n; ++i)
    Told += std::string(Told.empty() ? "" : "|") + lines[i];
}

struct told_here {
  told_here() {
    Told.clear();
    Levelmessage = tell;
  }
  ~told_here() { Levelmessage = nullptr; }
};

// The playable small level with the food moved, so that a save differs from the last.
std::unique_ptr<topol> level_with_food_at(double x) {
  auto t = kis_szint();
  t->objects[2]->r.x = x;
  return t;
}

} // namespace

TEST(levelsavefault, the_level_writer_keeps_the_old_file_whole_and_tells_the_user) {
  told_here hook;
  fs::create_directories("lev");
  level_with_food_at(0)->save("a.lev");
  const std::string old = slurp("lev/a.lev");
  ASSERT_FALSE(old.empty());
  ASSERT_TRUE(Told.empty()) << Told;
  auto t = level_with_food_at(1);
  const std::size_t size = old.size(); // the food moved: the same parts, the same length

  // The editor's save: a dialog, and the program goes on.
  bool ok = true;
  at_write_faults("lev/a.lev", size, old, [&] { ok = t->save_reporting("a.lev"); }, [&](const std::string& s) {
    ASSERT_EQ(s, "<no stop>");
    ASSERT_FALSE(ok);
    ASSERT_EQ(Told, "Could not write the level file:|lev/a.lev|The file on the disk is left as it was.");
    Told.clear();
  });
  // The plain save of the level model: the internal-error stop.
  at_write_faults("lev/a.lev", size, old, [&] { t->save("a.lev"); },
                  [](const std::string& s) { ASSERT_EQ(s, "Sorry, internal error.\r\n"); });

  ASSERT_TRUE(t->save_reporting("a.lev"));
  EXPECT_EQ(slurp("lev/a.lev").size(), size);
  EXPECT_EQ(topol("a.lev").objects[2]->r.x, 1) << "the new file is complete";
}

TEST(levelsavefault, best_times_written_into_a_level_file_keep_the_old_times_on_a_failure) {
  fs::create_directories("lev");
  level_with_food_at(0)->save("t.lev");
  auto t = std::make_unique<topol>("t.lev");
  t->besttimes.single.entries = 1;
  t->besttimes.single.times[0] = 1234;
  std::snprintf(t->besttimes.single.names1[0], TOPTENNAMESIZE, "%s", "Anna");
  t->save_topten("t.lev");
  const std::string old = slurp("lev/t.lev");
  t->besttimes.single.entries = 2;
  t->besttimes.single.times[1] = 1500;
  std::snprintf(t->besttimes.single.names1[1], TOPTENNAMESIZE, "%s", "Bob");
  at_write_faults("lev/t.lev", old.size(), old, [&] { t->save_topten("t.lev"); },
                  [](const std::string& s) { ASSERT_EQ(s, "Could not write file:\r\nlev/t.lev\r\n"); });
  EXPECT_EQ(topol("t.lev").besttimes.single.entries, 1);
  t->save_topten("t.lev");
  topol back("t.lev");
  EXPECT_EQ(back.besttimes.single.entries, 2) << "the new file is complete";
  EXPECT_EQ(back.besttimes.single.times[1], 1500);
}

namespace {

// levtool run as a process whose files may grow to at most `limit` bytes (none: no limit),
// as on a disk that fills up; its exit status, its standard error in err.
int levtool_limited(const std::vector<std::string>& args, rlim_t limit, std::string& err) {
  int pipefd[2];
  if (::pipe(pipefd) != 0)
    return -1;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipefd[0]);
    ::dup2(pipefd[1], 2);
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    // Past the limit a write fails with EFBIG instead of killing the writer.
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit r{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &r);
    std::string tool = std::string(MOFL_GAMEDIR) + "/levtool";
    std::vector<char*> argv{tool.data()};
    std::vector<std::string> own = args;
    for (std::string& a : own)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(tool.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(pipefd[1]);
  err.clear();
  char buf[4096];
  ssize_t n;
  while ((n = ::read(pipefd[0], buf, sizeof buf)) > 0)
    err.append(buf, (std::size_t)n);
  ::close(pipefd[0]);
  int st = 0;
  ::waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// levtool's writes cut off at every byte position of the new file (every one of the first
// and last 64, every 97th between); each leaves the old file and no temporary.
void levtool_at_every_byte(const std::vector<std::string>& args, const std::string& out, const std::string& fresh) {
  const std::string old = slurp(out);
  ASSERT_TRUE(old != fresh) << "the new file must differ from the old";
  std::string err;
  for (std::size_t at = 0; at < fresh.size(); at += (at < 64 || at + 64 >= fresh.size()) ? 1 : 97) {
    SCOPED_TRACE("limit " + std::to_string(at) + " of " + std::to_string(fresh.size()));
    ASSERT_EQ(levtool_limited(args, at, err), 1);
    ASSERT_EQ(err, "levtool: cannot write " + out + "\n");
    ASSERT_EQ(slurp(out), old);
    for (auto& e : fs::directory_iterator("."))
      ASSERT_FALSE(save_temporary_name(e.path().filename().c_str())) << e.path();
  }
  EXPECT_EQ(levtool_limited(args, fresh.size(), err), 0) << err;
  EXPECT_EQ(slurp(out), fresh) << "the new file is complete";
}

} // namespace

TEST(levelsavefault, levtool_writing_text_or_a_level_on_a_full_disk_keeps_the_old_file) {
  fs::create_directories("lev");
  level_with_food_at(0)->save("a.lev");
  level_with_food_at(1)->save("b.lev");
  std::string err;
  ASSERT_EQ(levtool_limited({"text", "lev/a.lev", "a.txt"}, RLIM_INFINITY, err), 0) << err;
  ASSERT_EQ(levtool_limited({"text", "lev/b.lev", "b.txt"}, RLIM_INFINITY, err), 0) << err;
  // build: the level image from the text over an older level.
  ASSERT_EQ(levtool_limited({"build", "a.txt", "old.lev"}, RLIM_INFINITY, err), 0) << err;
  ASSERT_EQ(levtool_limited({"build", "b.txt", "new.lev"}, RLIM_INFINITY, err), 0) << err;
  levtool_at_every_byte({"build", "b.txt", "old.lev"}, "old.lev", slurp("new.lev"));

  levtool_at_every_byte({"text", "lev/b.lev", "a.txt"}, "a.txt", slurp("b.txt"));
}
