// The save routine's word to the backend: every whole-file write that lands, and only those.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/files.h"
#include "support/testsupport.h"

namespace {
struct listening : headless {
  std::vector<std::string> saved;
  void file_saved(const char* path) override { saved.push_back(path); }
};
} // namespace

TEST(savehook, names_each_file_that_was_written_and_none_that_failed) {
  listening l;
  platform* before = Platform;
  Platform = &l;
  std::filesystem::create_directory("rec");
  spit("state.dat", "old");
  struct {
    const char* path;
    savefaults fault;
    const char* told; // nullptr: nothing
  } cases[] = {
      {"rec/a.rec", {}, "rec/a.rec"},
      {"STATE.DAT", {}, "state.dat"}, // the file it replaces, found without regard to case
      {"state.dat", {.rename = true}, nullptr},
      {"state.dat", {.create = true}, nullptr},
      {"state.dat", {.write_at = 1}, nullptr},
      {"nodir/x.lev", {}, nullptr},
  };
  for (const auto& c : cases) {
    l.saved.clear();
    Savefaults = c.fault;
    bool ok = write_file_atomic(c.path, "new", 3);
    Savefaults = {};
    EXPECT_EQ(ok, c.told != nullptr) << c.path;
    EXPECT_EQ(l.saved, c.told ? std::vector<std::string>{c.told} : std::vector<std::string>{}) << c.path;
  }
  Platform = before;
}
