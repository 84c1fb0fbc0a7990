// A process saving state.dat over and over, killed at random moments: the file is always whole.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>

#include "base/files.h"
#include "state/state.h"
#include "support/testsupport.h"

namespace {

// Every save stamps one generation into all the best-times tables: a file mixed from two
// saves would show two.
void stamp(playerstate& s, std::int32_t gen) {
  for (toptenblokk& b : s.besttimes) {
    b.single.entries = 1;
    b.single.times[0] = gen;
    b.multi.entries = 1;
    b.multi.times[0] = gen;
  }
}

// Tells `ready` once it has read the file, so that the kills fall among the saves however
// slow the start of a process is.
[[noreturn]] void save_forever(int ready) {
  try {
    playerstate s("state.dat");
    (void)!::write(ready, "r", 1);
    for (std::int32_t gen = 1;; ++gen) {
      stamp(s, gen);
      s.sound = gen & 1;
      s.save();
    }
  } catch (...) {
  }
  ::_exit(3);
}

int temporaries_here() {
  int n = 0;
  for (auto& e : std::filesystem::directory_iterator("."))
    n += save_temporary_name(e.path().filename().c_str());
  return n;
}

} // namespace

TEST(killsave, state_dat_stays_readable_whenever_its_saver_is_killed) {
  {
    playerstate s;
    s.addplayer("Anna");
    stamp(s, 0);
    // A kill before the saver's first save finds this file, which must follow the same rule.
    s.sound = 0;
    s.save();
  }
  std::mt19937 rnd(20261221);
  std::uniform_int_distribution<int> wait_us(0, 15000);
  const int KILLS = 300;
  int left_temporary = 0, newest = 0;
  for (int i = 0; i < KILLS; ++i) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
      save_forever(ready[1]);
    ::close(ready[1]);
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1) << "the saver did not start";
    ::close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(wait_us(rnd)));
    ::kill(pid, SIGKILL);
    int st = 0;
    ASSERT_EQ(::waitpid(pid, &st, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == SIGKILL) << "the saver stopped by itself at kill " << i;

    SCOPED_TRACE("kill " + std::to_string(i));
    std::unique_ptr<playerstate> read;
    ASSERT_EQ(expect_stop([&] { read = std::make_unique<playerstate>("state.dat"); }), "<no stop>")
        << "state.dat is damaged";
    const playerstate& r = *read;
    ASSERT_TRUE(r.good());
    ASSERT_EQ(r.playercount, 1);
    ASSERT_STREQ(r.players[0].name, "Anna");
    const std::int32_t gen = r.besttimes[0].single.times[0];
    for (const toptenblokk& b : r.besttimes) {
      ASSERT_EQ(b.single.times[0], gen);
      ASSERT_EQ(b.multi.times[0], gen);
    }
    ASSERT_EQ(r.sound, gen & 1);
    newest = std::max<int>(newest, gen);
    // The start-up clean-up takes what the killed save left.
    int stale = temporaries_here();
    left_temporary += stale > 0;
    ASSERT_EQ(remove_stale_temporaries(""), stale);
    ASSERT_EQ(temporaries_here(), 0);
  }
  // Some kills must have come in the middle of a save.
  EXPECT_GT(left_temporary, 0);
  std::printf("%d kills, %d left a temporary file, %d saves at most before one\n", KILLS, left_temporary, newest);
}
