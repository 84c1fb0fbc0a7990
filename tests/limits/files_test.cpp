// The editor's file list at 999, 1000 and 1001 level files, as a level maker meets it at the editor's start.
#include <gtest/gtest.h>

#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "editor/editorfix.h"
#include "level/topol.h"
#include "leveleditor/editor.h"
#include "leveleditor/edlist.h"
#include "leveleditor/fileops.h"
#include "state/state.h"
#include "support/testsupport.h"

namespace {

const char* const FILESMESSAGE = "Number of files > 1000 in open dialog box!|Could not load all the files!";

// At editor entry the start-up chooser lists the files; the user pages to the last row,
// one step past it, and opens that file. A fresh editor for each count.
struct filecount {
  int files;
  bool message;
};
void PrintTo(const filecount& c, std::ostream* os) { *os << c.files << " files"; }
class editor_files : public testing::TestWithParam<filecount> {};

TEST_P(editor_files, lists_at_most_1000_and_says_so_from_the_1000th) {
  const filecount& r = GetParam();
  editor_up();
  {
    topol t;
    t.save("l0000.lev");
  }
  for (int i = 1; i < r.files; ++i) {
    char n[32];
    std::snprintf(n, sizeof n, "lev/l%04d.lev", i);
    std::filesystem::copy_file("lev/l0000.lev", n);
  }
  // The listing's own order decides which 1000 of 1001 are listed; the chooser shows them sorted.
  if (r.message)
    edscript().key(K_ENTER); // the message box, shown here too
  const std::vector<std::string> listed = read_file_list();
  ASSERT_EQ(int(listed.size()), std::min(r.files, MAXFILELIST));
  ASSERT_TRUE(std::is_sorted(listed.begin(), listed.end()));
  Editorlog.clear();

  edscript s;
  if (r.message)
    s.key(K_ENTER, 300);
  for (int i = 0; i < r.files / LISTPAGE + 1; ++i)
    s.key(K_PGDN, 20);
  s.key(208, 100).key(K_ENTER, 300).leave(false); // Down at the last row stays there
  ASSERT_TRUE(run_editor()) << log_dump();
  EXPECT_EQ(logged(FILESMESSAGE), r.message ? 1 : 0) << log_dump();
  // The name stays only when the file also loaded for editing.
  const std::string want = listed.back() + ".lev";
  EXPECT_EQ(strcasecmp(Pstate->editorfile, want.c_str()), 0) << Pstate->editorfile << " for " << want;
}

INSTANTIATE_TEST_SUITE_P(limits, editor_files,
                         testing::Values(filecount{999, false}, filecount{1000, true}, filecount{1001, true}),
                         [](const testing::TestParamInfo<filecount>& i) { return std::to_string(i.param.files); });

} // namespace
