// The test main: every test gets a fresh headless backend and an empty working directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "base/error.h"
#include "base/datadir.h"
#include "base/files.h"
#include "base/frame.h"
#include "support/testsupport.h"

namespace fs = std::filesystem;

// A listener gives each test a new headless platform, cleared globals and an empty working
// directory before its body runs, and removes that directory if the test passed. The helpers rely
// on this: they use relative paths, and a program stop is seen as a program_exit exception with
// its message in error.txt.
static std::unique_ptr<headless> Current;
static std::string Scratch;

// Test files register from constructors of static objects, which may run before this file's own
// statics are set up. A local static is built on first use, so the list is ready in time.
static std::vector<void (*)()>& resets() {
  static std::vector<void (*)()> r;
  return r;
}

void on_test_reset(void (*fn)()) { resets().push_back(fn); }

// Valid only once the first test has started; before that Current is null.
headless& hl() { return *Current; }
std::string scratch_dir() { return Scratch; }

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that is missing reads the same as an empty one.
  if (!in)
    return "";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void spit(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
}

// Only program_exit is caught; other exceptions reach the test framework. The marker for a normal
// return cannot be confused with an empty message.
std::string expect_stop(const std::function<void()>& f) {
  try {
    f();
  } catch (const program_exit&) {
    return slurp("error.txt");
  }
  return "<no stop>";
}

void at_write_faults(const char* name, std::size_t size, const std::string& before,
                          const std::function<void()>& save, const std::function<void(const std::string&)>& told) {
  fs::path file(name);
  fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
  const std::string base = file.filename().string();
  for (std::size_t at = 0; at <= size + 1; at += (at < 64 || at + 64 >= size) ? 1 : 499) {
    Savefaults = {};
    Savefaults.name = base.c_str();
    // Below size the value is the position at which writing fails, size itself stands for a
    // failing flush, and size + 1 for a failing rename.
    if (at < size)
      Savefaults.write_at = at;
    else if (at == size)
      Savefaults.flush = true;
    else
      Savefaults.rename = true;
    // A message from the previous round would otherwise pass for this round's.
    fs::remove("error.txt");
    std::string t = expect_stop(save);
    Savefaults = {};
    hibavolt = false;
    SCOPED_TRACE("fault at " + std::to_string(at) + " of " + std::to_string(size));
    // A fatal assertion inside told leaves only told, so the checks below still run.
    told(t);
    ASSERT_EQ(slurp(name), before);
    for (auto& e : fs::directory_iterator(dir))
      ASSERT_FALSE(save_temporary_name(e.path().filename().c_str())) << e.path();
  }
}

std::string expect_named_stop(const std::function<void()>& f) {
  std::error_code ec;
  bool had = fs::exists("message.inf", ec);
  spit("message.inf", "");
  std::string s = expect_stop(f);
  if (!had)
    fs::remove("message.inf", ec);
  return s;
}

// Null details are left out, each on its own, so the second can appear without the first.
std::string internal_stop(const char* text, const char* detail, const char* detail2) {
  std::string s = "<<message.inf accessed>>\r\n" + std::string(text) + "\r\n";
  for (const char* d : {detail, detail2})
    if (d)
      s += std::string(d) + "\r\n";
  return s;
}

int exit_code(const std::function<void()>& f) {
  try {
    f();
  } catch (const program_exit& e) {
    return e.code;
  }
  return -1;
}

int pump_until_exit(int pumps) {
  // With no exit within the given number of calls the result is -1.
  return exit_code([pumps] {
    for (int i = 0; i < pumps; ++i)
      uzenetek(0);
  });
}

class fresh_state : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo& info) override {
    Current = std::make_unique<headless>();
    // The new platform is set before the registered resets run, so they can already use it.
    Platform = Current.get();
    hibavolt = false;
    Savefaults = {};
    frame_reset();
    set_shared_datadir("");
    aktiv = true;
    for (auto fn : resets())
      fn();
    // The process id keeps test programs running at the same time out of each other's folders.
    fs::path base = fs::temp_directory_path() / ("mofltest-" + std::to_string(::getpid()));
    Scratch = (base / (std::string(info.test_suite_name()) + "." + info.name())).string();
    fs::remove_all(Scratch);
    fs::create_directories(Scratch);
    fs::current_path(Scratch);
  }
  void OnTestEnd(const testing::TestInfo& info) override {
    // The process steps out of the folder before it is deleted. A failed test's folder stays for
    // inspection.
    fs::current_path(fs::temp_directory_path());
    if (info.result() && info.result()->Passed())
      fs::remove_all(Scratch);
  }
};

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // The framework takes ownership of the listener and deletes it.
  testing::UnitTest::GetInstance()->listeners().Append(new fresh_state);
  return RUN_ALL_TESTS();
}
