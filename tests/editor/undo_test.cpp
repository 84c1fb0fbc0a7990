// Undo and redo: twenty edits taken back one by one and done again give the saved files back.
#include <gtest/gtest.h>

#include "editor/editorfix.h"
#include "level/topol.h"
#include "leveleditor/editor.h"
#include "leveleditor/undo.h"
#include "support/testsupport.h"

namespace {

// Checks the undo history from two sides. The first test edits a level by mouse, saves it under a
// new name at chosen points, walks the history back and forward with Ctrl+Z and Ctrl+Y, and
// compares the saved files. The second calls undohistory directly on a changing topol. Tool t sits
// in button row 13 + t.
constexpr int TOOLROW = 13;
constexpr gamekey K_Z = 44, K_Y = 21;

// Turns world points into screen pixels for the script. The same world point gives the same pixel,
// which is how a later click finds an object placed earlier. Both references must outlive it.
struct clicker {
  edscript& s;
  const viewmap& m;
  clicker& at(double x, double y) {
    s.click(m.x(x), m.y(y));
    return *this;
  }
  clicker& to(double x, double y) {
    s.move(m.x(x), m.y(y));
    return *this;
  }
  clicker& tool(int t) {
    s.row(TOOLROW + t);
    return *this;
  }
};

void save_as_button(edscript& s, const char* name) { s.row(3).wait(200).text(name).key(K_ENTER, 300); }

} // namespace

TEST(editorundo, twenty_edits_undone_give_the_file_saved_before_them_and_redone_the_edited_one) {
  editor_up();
  topol fresh;
  // The editor starts on a new level, so a fresh topol gives the same view. editor_up must run
  // before this.
  viewmap m(fresh);
  edscript s;
  clicker c{s, m};
  s.key(scan('s'), 300).text("base").key(K_ENTER, 300);
  c.tool(TOOL_CREATEFOOD);
  for (double x : {-20, -16, -12, -8, -4, 0})
    c.at(x, -6); // 1 .. 6
  c.tool(TOOL_CREATEKILLER).at(4, -6).at(8, -6).at(12, -6); // 7 .. 9
  c.tool(TOOL_DELETEOBJECT).at(-20, -6);                       // 10
  save_as_button(s, "ten");
  c.tool(TOOL_MOVE).at(24, 2).to(20, 4).at(20, 4);             // 11: a vertex
  c.at(-16, -6).to(-16, -4).at(-16, -4);                       // 12: a food
  c.at(4, -6).to(4, -4).at(4, -4);                             // 13: a killer
  c.tool(TOOL_CREATEVERTEX).at(-10, -3).at(-6, -3).to(-8, -1).at(-8, -1);
  s.key(K_ESC);                                                // 14: a triangle
  c.at(-10, -3).to(-11, -2).at(-11, -2);
  s.key(K_ESC);                                                // 15: a fourth vertex
  c.tool(TOOL_DELETEVERTEX).at(-11, -2);                       // 16
  c.tool(TOOL_DELETEPOLYGON).at(-6, -3);                       // 17
  c.tool(TOOL_CREATEFOOD).at(16, -6).at(20, -6).at(-20, -2);   // 18 .. 20
  save_as_button(s, "edited");
  // Takes back edits 20 to 11, which leaves the level as saved in "ten".
  for (int i = 0; i < 10; ++i)
    s.ctrl(K_Z);
  save_as_button(s, "half");
  for (int i = 0; i < 11; ++i) // one more than there is
    s.ctrl(K_Z);
  save_as_button(s, "undone");
  // Twenty steps can be redone and the last press finds none. The saves in between must leave the
  // redo steps alone.
  for (int i = 0; i < 21; ++i)
    s.ctrl(K_Y);
  save_as_button(s, "redone");
  s.leave();
  ASSERT_TRUE(run_editor());
  // An overwrite question would swallow keys meant for the next step.
  EXPECT_EQ(logged("File exists"), 0) << log_dump();
  std::vector<std::uint8_t> base = content("base.lev"), edited = content("edited.lev");
  EXPECT_NE(base, edited);
  EXPECT_EQ(content("half.lev"), content("ten.lev")) << "each edit is a step of its own";
  EXPECT_EQ(content("undone.lev"), base);
  EXPECT_EQ(content("redone.lev"), edited);
  topol e("edited.lev");
  int objects = 0;
  for (const kerek* k : e.objects)
    objects += k != nullptr;
  // Two in a new level, six foods, three killers, one deleted and three foods more: 13.
  EXPECT_EQ(objects, 2 + 6 + 3 - 1 + 3) << "every edit landed";
}

TEST(editorundo, the_history_notices_any_change_and_a_new_change_drops_the_redo_steps) {
  topol t;
  undohistory h;
  h.reset(t);
  EXPECT_FALSE(h.note(t));
  std::snprintf(t.levelname, sizeof t.levelname, "Renamed");
  EXPECT_TRUE(h.note(t));
  t.objects[5] = new kerek(1, 1, KEREK_FOOD);
  EXPECT_TRUE(h.note(t));
  t.objects[5]->animation = 3;
  EXPECT_TRUE(h.note(t));
  EXPECT_EQ(h.undo_count(), 3);
  // Three steps are held: name, object, animation. Two undos leave just the name.
  ASSERT_TRUE(h.undo(t));
  ASSERT_TRUE(h.undo(t));
  EXPECT_EQ(t.objects[5], nullptr) << "slots come back as they were";
  EXPECT_STREQ(t.levelname, "Renamed");
  EXPECT_EQ(h.redo_count(), 2);
  t.polygons[0]->vertices[1].x += 1e-12;
  EXPECT_TRUE(h.note(t)) << "the smallest move counts";
  EXPECT_EQ(h.redo_count(), 0);
  EXPECT_FALSE(h.redo(t));
  // More changes than the history holds, so the oldest steps must fall out.
  for (int i = 0; i < UNDOSTEPS + 5; ++i) {
    t.polygons[0]->vertices[0].x = i;
    h.note(t);
  }
  EXPECT_EQ(h.undo_count(), UNDOSTEPS);
}
