// The editor's Save and Save As on a disk that fails: the level file on the disk stays as it was, and the level maker is told.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "base/files.h"
#include "editor/editorfix.h"
#include "leveleditor/editor.h"
#include "state/state.h"
#include "support/testsupport.h"

namespace fs = std::filesystem;

namespace {

// Save names the file as the status line has it, Save As as typed.
const char* const SAVE_FAILED = "level|Could not write the level file:|lev/ONE.LEV|The file on the disk is left as it was.";
const char* const SAVEAS_FAILED = "level|Could not write the level file:|lev/one.lev|The file on the disk is left as it was.";

// A script that starts once the one before has sent the window to the background (its way
// of ending a lost run), and brings it to the front again.
edscript after(std::uint32_t last) {
  edscript s;
  s.t = std::max(s.t, last + 3100);
  hl().activate(s.t, true);
  s.wait(200);
  return s;
}

bool temporaries_in_lev() {
  for (auto& e : fs::directory_iterator("lev"))
    if (save_temporary_name(e.path().filename().c_str()))
      return true;
  return false;
}

} // namespace

TEST(editorsavefault, save_and_save_as_over_the_edited_file_keep_it_whole_and_say_so) {
  editor_up();
  edscript first;
  first.key(scan('s'), 300).text("one").key(K_ENTER, 300).leave();
  ASSERT_TRUE(run_editor());
  std::uint32_t last = first.t;
  const std::string old = slurp("lev/one.lev");
  ASSERT_FALSE(old.empty());

  struct fault {
    const char* what;
    std::size_t write_at;
    bool flush, rename;
  } faults[] = {{"first byte", 0, false, false},
                {"inside", 200, false, false},
                {"last byte", old.size() - 1, false, false},
                {"flush", std::size_t(-1), true, false},
                {"rename", std::size_t(-1), false, true}};
  for (const fault& f : faults) {
    SCOPED_TRACE(f.what);
    Editorlog.clear();
    edscript s = after(last);
    s.key(K_ENTER, 400);                                           // the start chooser: one
    s.key(scan('s'), 300).key(K_ENTER, 300);                       // Save, the box told
    s.row(3).wait(200).text("one").key(K_ENTER, 200).key(scan('y'), 300).key(K_ENTER, 300); // Save As, overwrite
    s.leave();
    last = s.t;
    Savefaults = {};
    Savefaults.name = "one.lev";
    Savefaults.write_at = f.write_at;
    Savefaults.flush = f.flush;
    Savefaults.rename = f.rename;
    bool ran = run_editor();
    Savefaults = {};
    ASSERT_TRUE(ran);
    EXPECT_EQ(logged(SAVE_FAILED), 1) << log_dump();
    EXPECT_EQ(logged(SAVEAS_FAILED), 1) << log_dump();
    EXPECT_EQ(slurp("lev/one.lev"), old);
    EXPECT_FALSE(temporaries_in_lev());
    EXPECT_STREQ(Pstate->editorfile, "ONE.LEV");
  }
}

TEST(editorsavefault, a_save_as_under_a_new_name_that_fails_leaves_no_file_and_keeps_the_edited_name) {
  editor_up();
  edscript first;
  first.key(scan('s'), 300).text("one").key(K_ENTER, 300).leave();
  ASSERT_TRUE(run_editor());
  Editorlog.clear();
  edscript s = after(first.t);
  s.key(K_ENTER, 400).row(3).wait(200).text("two").key(K_ENTER, 300).key(K_ENTER, 300).leave();
  Savefaults = {};
  Savefaults.name = "two.lev";
  Savefaults.write_at = 50;
  bool ran = run_editor();
  Savefaults = {};
  ASSERT_TRUE(ran);
  EXPECT_EQ(logged("level|Could not write the level file:|lev/two.lev|The file on the disk is left as it was."), 1)
      << log_dump();
  EXPECT_FALSE(fs::exists("lev/two.lev"));
  EXPECT_FALSE(temporaries_in_lev());
  EXPECT_STREQ(Pstate->editorfile, "ONE.LEV") << "a save that failed names nothing";
}
