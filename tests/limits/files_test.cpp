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
#include "support/limitslevel.h"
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

// The level at every limit opens in the editor, goes through its Check Topology (whose
// boxes the log does not see) and is saved again whole and without the error flag.
TEST(limitslists, the_level_at_every_limit_is_opened_checked_and_saved_in_the_editor) {
  editor_up();
  std::filesystem::copy_file("lgr/default.lgr", std::string("lgr/") + LIMITS_LGRNAME + ".lgr");
  limits_level()->save("limits.lev");
  const std::int32_t before = topol("limits.lev").identifier;
  // Drawing so many parts pumps the messages all along: each step waits for it.
  const std::uint32_t drawn = 20000;
  edscript s;
  s.key(K_ENTER, drawn);                    // the only file
  s.row(6).wait(drawn).key(K_ENTER, drawn); // Check Topology, its answer
  s.row(4).wait(drawn);                     // Save
  s.leave(false);
  ASSERT_TRUE(run_editor()) << log_dump();
  EXPECT_TRUE(editor_boxes().empty()) << log_dump(); // nothing dropped from the level, no save refused
  EXPECT_EQ(strcasecmp(Pstate->editorfile, "limits.lev"), 0) << Pstate->editorfile;
  topol back("limits.lev");
  EXPECT_NE(back.identifier, before) << "saved again";
  EXPECT_EQ(back.hibas, 0);
  EXPECT_EQ(back.vertexcount(), LIMITS_VERTICES);
  int pictures = 0, objects = 0;
  for (const sp* p : back.pictures)
    pictures += p != nullptr;
  for (const kerek* k : back.objects)
    objects += k != nullptr;
  EXPECT_EQ(pictures, MAXSPRITE);
  EXPECT_EQ(objects, MAXKEREK);
  EXPECT_STREQ(back.levelname, LIMITS_LEVELNAME);
}

} // namespace
