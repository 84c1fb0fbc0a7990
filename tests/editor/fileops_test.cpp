// The editor's file commands: the file list, Save As with its questions, Save Locked, Save and Play.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "editor/editorfix.h"
#include "level/topol.h"
#include "leveleditor/editor.h"
#include "leveleditor/fileops.h"
#include "state/state.h"
#include "support/testsupport.h"

namespace fs = std::filesystem;

namespace {

// Drives the editor's file commands and checks three things afterwards: the boxes in the log, the
// files in lev/, and the name kept in Pstate->editorfile. The list tests call read_file_list
// directly on empty files, since names are enough there, while the others run the whole editor
// from a script. A script is queued in full before run_editor, so a box that fails to open, or
// opens unasked, shifts the meaning of the keys after it.
void touch(const std::string& path) { spit(path, ""); }

// A level of the data builder's kind, written as the editor would find it.
void sample_level(const char* name) {
  topol t;
  t.save(name);
}

// Screen points clicked in the Save As box; the two buttons differ only in y.
constexpr int SAVE_X = 320, SAVE_Y = 281, LOCKED_X = 320, LOCKED_Y = 348;

} // namespace

TEST(editorfiles, the_file_list_is_sorted_case_blind_capitals_first_and_skips_long_names) {
  editor_up();
  for (const char* n : {"b.lev", "A.lev", "a.lev", "ab.lev", "B1.lev", "toolongname.lev", "x.txt", "_z.lev"})
    touch(std::string("lev/") + n);
  // '_' is 95, above 'Z' at 90 but below 'a' at 97, so "_z" comes last when names are compared as
  // capitals. The eleven letters of "toolongname" and the .txt file drop out.
  EXPECT_EQ(read_file_list(), std::vector<std::string>({"A", "a", "ab", "b", "B1", "_z"}));
  EXPECT_TRUE(Editorlog.empty());
}

TEST(editorfiles, the_file_list_stops_at_its_thousandth_name_with_the_message) {
  editor_up();
  struct row {
    int files, listed;
    bool message;
  } rows[] = {{999, 999, false}, {1000, 1000, true}, {1001, 1000, true}};
  // Carried over between rows, so the second and third row add one file each to the 999 already
  // there.
  int made = 0;
  for (const row& r : rows) {
    for (; made < r.files; ++made) {
      char n[32];
      std::snprintf(n, sizeof n, "lev/l%04d.lev", made);
      touch(n);
    }
    Editorlog.clear();
    // Queued before the call because the message box waits for a key inside read_file_list.
    edscript().key(K_ENTER);
    std::vector<std::string> names = read_file_list();
    EXPECT_EQ(int(names.size()), r.listed) << r.files;
    EXPECT_EQ(logged("Number of files > 1000 in open dialog box!|Could not load all the files!"), r.message ? 1 : 0);
    EXPECT_EQ(names.front(), "l0000");
  }
}

TEST(editorfiles, the_start_chooser_opens_the_chosen_file_and_escape_starts_an_unnamed_level) {
  editor_up();
  for (const char* n : {"alpha.lev", "beta.lev", "delta.lev", "gamma.lev", "omega.lev"})
    sample_level(n);
  edscript s;
  // The chooser lists the names sorted, so the fifth is omega although the files were written in
  // another order.
  s.key(K_PGDN, 200).key(K_ENTER, 300).leave();
  ASSERT_TRUE(run_editor());
  EXPECT_STREQ(Pstate->editorfile, "OMEGA.LEV") << "Page Down on five names selects the last";
  // Made after the first run, so its clock starts from where that run stopped.
  edscript e;
  e.key(K_ESC, 300).leave();
  ASSERT_TRUE(run_editor());
  EXPECT_STREQ(Pstate->editorfile, "");
}

TEST(editorfiles, save_as_asks_before_overwriting_and_save_locked_keeps_the_edited_name) {
  editor_up();
  edscript s;
  // Five Save As boxes are opened in this script, one by the key and four by row 3, which gives
  // the five "saveas|locked" entries expected below.
  s.key(scan('s'), 300).text("one").key(K_ENTER, 300);                 // new file: no question
  s.row(3).wait(200).text("one").key(K_ENTER, 200).key(scan('n'), 300); // Enter, then "No"
  s.row(3).wait(200).text("one").click(SAVE_X, SAVE_Y).wait(200).key(scan('n'), 300).key(K_ESC, 300);
  // "one" is the name being edited, so the locked save is refused with a message, which Enter
  // closes.
  s.row(3).wait(200).text("one").click(LOCKED_X, LOCKED_Y).wait(200).key(K_ENTER, 300).key(K_ESC, 300);
  // Ten letters are typed and eight are kept, giving "lockedfi". The warning needs its own "y"
  // before the file is written.
  s.row(3).wait(200).text("lockedfile").click(LOCKED_X, LOCKED_Y).wait(200).key(scan('y'), 300);
  s.leave();
  ASSERT_TRUE(run_editor());
  const char* exists = "File exists, overwrite?|one.lev|GOMBOK|Yes|No";
  EXPECT_EQ(editor_boxes(), std::vector<std::string>({
                           "saveas|locked",
                           "saveas|locked", exists,
                           "saveas|locked", exists,
                           "saveas|locked", "You must give a name that is different from the name of the edited file!",
                           "saveas|locked",
                           "WARNING: The file you save will be locked. You won't be able to load it into the "
                           "editor!|You should save a locked file only if you want to give it to somebody|and don't "
                           "want him/her to modify your level file.|It is recommended that you save and keep the "
                           "original (not locked) file|in case you want to modify it.|After saving the file, the name "
                           "of the content of the editor will remain the original.||Do you want to "
                           "continue?|GOMBOK|Yes|No",
                       }))
      << log_dump();
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator("lev"))
    files.push_back(e.path().filename().string());
  // A directory is read in no fixed order, so the names are sorted before comparing.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, std::vector<std::string>({"lockedfi.lev", "one.lev"})) << "the ninth letter was not taken";
  EXPECT_EQ(topol("lockedfi.lev").locked, 1);
  EXPECT_EQ(topol("one.lev").locked, 0);
  // The locked save came last, yet the editor still holds the name of the plain one.
  EXPECT_STREQ(Pstate->editorfile, "ONE.LEV");
}

TEST(editorfiles, save_and_play_of_an_unnamed_level_offers_save_as_without_locking_and_a_cancel_does_not_ride) {
  editor_up();
  edscript s;
  s.key(scan('p'), 300).key(K_ESC, 300);       // the key
  s.row(5).wait(300).key(K_ESC, 300);          // the button
  s.key(scan('s'), 300).text("run").key(K_ENTER, 300);
  // The ride gets 500 + 1500 on the clock before Escape ends it.
  s.key(scan('p'), 500).wait(1500).key(K_ESC, 2000); // saved and unchanged: the ride, left with Escape
  s.leave();
  ASSERT_TRUE(run_editor());
  std::vector<std::string> boxes = editor_boxes();
  // Rides are logged among the boxes too, so there are more than three entries here.
  ASSERT_GE(boxes.size(), 3u) << log_dump();
  EXPECT_EQ(boxes[0], "saveas");
  EXPECT_EQ(boxes[1], "saveas");
  EXPECT_EQ(boxes[2], "saveas|locked");
  // One entry in the whole log shows that neither of the two cancelled boxes led to a ride.
  EXPECT_EQ(logged("ride|"), 1) << log_dump();
  EXPECT_EQ(logged("ride|RUN.LEV"), 1);
}

// The loader takes "QWQUUnnn" for one of the game's own levels, so a file saved under it could
// never be opened or played as itself: both save paths refuse it and write nothing.
TEST(editorfiles, save_as_refuses_the_name_of_an_internal_level_and_takes_the_next_number_past_them) {
  editor_up();
  edscript s;
  // The first Enter confirms the name, the second closes the refusal.
  s.key(scan('s'), 300).text("qwquu001").key(K_ENTER, 300).key(K_ENTER, 300); // Enter, then the box
  s.row(3).wait(200).text("qwquu055").click(SAVE_X, SAVE_Y).wait(200).key(K_ENTER, 300).key(K_ESC, 300);
  // 55 is the highest number refused here, so 56 is saved as an ordinary file without a question.
  s.row(3).wait(200).text("qwquu056").key(K_ENTER, 300);
  s.leave();
  ASSERT_TRUE(run_editor());
  const char* refused1 = "This name belongs to one of the game's own levels!|qwquu001.lev|Please choose another name.";
  const char* refused55 = "This name belongs to one of the game's own levels!|qwquu055.lev|Please choose another name.";
  EXPECT_EQ(editor_boxes(), std::vector<std::string>({"saveas|locked", refused1, "saveas|locked", refused55, "saveas|locked"}))
      << log_dump();
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator("lev"))
    files.push_back(e.path().filename().string());
  // The directory holds just the accepted name, so neither refusal left a file behind.
  EXPECT_EQ(files, std::vector<std::string>({"qwquu056.lev"}));
}
