// The editor's gate and tools, used with the mouse and keys as a level maker would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "editor/editorfix.h"
#include "level/topol.h"
#include "leveleditor/editor.h"
#include "gfx/lgr/lgrfile.h"
#include "leveleditor/tools.h"
#include "leveleditor/view.h"
#include "state/state.h"
#include "support/testsupport.h"

namespace {

// Rows 0 to 12 hold the commands and a blank row; a tool's row is TOOLROW plus its TOOL_ constant.
constexpr int TOOLROW = 13; // the first tool's row in the button column

// The polygons of a saved level other than the default rectangle, as vertex lists.
std::vector<std::vector<vekt2>> new_polygons(const topol& t) {
  std::vector<std::vector<vekt2>> out;
  // The default rectangle is known by its four points and a first vertex at x = 24 or -24. The
  // polygons drawn in these tests are triangles, so none is taken for it. Empty slots are null.
  // The points are copied, so the lists outlive the level.
  for (const gyuru* g : t.polygons)
    if (g && !(g->pontszam == 4 && std::fabs(std::fabs(g->vertices[0].x) - 24) < 1e-9))
      out.emplace_back(g->vertices, g->vertices + g->pontszam);
  return out;
}

// Compares exactly, without a tolerance. A placed vertex therefore has to be looked up by the
// world position of the clicked pixel, not by the coordinates the test aimed at.
bool has_point(const std::vector<vekt2>& v, vekt2 p) {
  return std::any_of(v.begin(), v.end(), [p](vekt2 q) { return q.x == p.x && q.y == p.y; });
}

int polygon_count(const topol& t) {
  int n = 0;
  for (const gyuru* g : t.polygons)
    n += g != nullptr;
  return n;
}

// Saves an unnamed level under a new name: "s" opens Save As, the name, Enter.
void save_as_new(edscript& s, const char* name) { s.key(scan('s'), 300).text(name).key(K_ENTER, 300); }
// Saves under another name through the Save As button.
void save_as_button(edscript& s, const char* name) { s.row(3).wait(200).text(name).key(K_ENTER, 300); }

playerrec& ann() { return Pstate->players[Pstate->getjatekosindex("Ann")]; }

} // namespace

TEST(editor, the_gate_opens_at_five_completed_levels_and_skipped_ones_do_not_count) {
  // Skipped levels are taken off the reached ones: 5 reached with 1 skipped counts 4 and is
  // refused, 7 with 2 counts 5 and opens.
  struct row {
    int reached, skipped;
    const char* refusal; // null: the editor opens
  } rows[] = {
      {0, 0, "You have completed 0 level so far."},
      {1, 0, "You have completed 1 level so far."},
      {2, 0, "You have completed 2 levels so far."},
      {5, 1, "You have completed 4 levels so far."},
      {5, 0, nullptr},
      {7, 2, nullptr},
  };
  editor_up();
  for (const row& r : rows) {
    SCOPED_TRACE(r.reached * 10 + r.skipped);
    // The flags and the log outlast a run, so both are cleared for each row, or an earlier row
    // would count.
    std::memset(ann().skipped, 0, sizeof ann().skipped);
    ann().levelsreached = r.reached;
    for (int k = 0; k < r.skipped; ++k)
      ann().skipped[k + 1] = 1;
    Editorlog.clear();
    edscript s;
    if (r.refusal)
      s.key(K_ENTER, 300);
    else
      s.wait(300).leave(false);
    ASSERT_TRUE(run_editor());
    if (r.refusal) {
      ASSERT_EQ(Editorlog.size(), 1u) << log_dump();
      EXPECT_EQ(Editorlog[0],
                std::string("You must complete at least 5 levels before you can use the editor!|") + r.refusal);
      EXPECT_EQ(Ptop, nullptr) << "no level was loaded";
    } else {
      EXPECT_EQ(logged("You must"), 0) << log_dump();
      // The working area was drawn in its own colour.
      EXPECT_EQ(hl().frames.back().pixels[300 * 640 + 600], 3);
    }
  }
}

TEST(editor, create_vertex_escape_after_the_second_point_drops_the_polygon_after_the_third_keeps_a_triangle) {
  editor_up();
  topol fresh;
  // Maps level coordinates to pixels and back for the view of a fresh level, the one the editor
  // starts with. It holds only until the script zooms.
  viewmap m(fresh);
  vekt2 a(-10, -5), b(-6, -5), c(-8, -2);
  edscript s;
  s.row(TOOLROW + TOOL_CREATEVERTEX);
  s.click(m.x(a.x), m.y(a.y)).click(m.x(b.x), m.y(b.y)).key(K_ESC);   // two points, Escape
  s.click(m.x(a.x), m.y(a.y)).click(m.x(b.x), m.y(b.y));              // again, and a third
  s.move(m.x(c.x), m.y(c.y)).click(m.x(c.x), m.y(c.y)).key(K_ESC);
  save_as_new(s, "tri");
  s.leave();
  ASSERT_TRUE(run_editor());
  topol t("tri.lev");
  EXPECT_EQ(polygon_count(t), 2) << "the first try left nothing";
  auto polys = new_polygons(t);
  ASSERT_EQ(polys.size(), 1u);
  ASSERT_EQ(polys[0].size(), 3u);
  for (vekt2 p : {a, b, c}) {
    // A click lands on a whole pixel, so the stored vertex is that pixel's world position, which
    // can differ slightly from a, b or c. Going to the pixel and back gives the exact value.
    vekt2 w = m.world(m.x(p.x), m.y(p.y));
    EXPECT_TRUE(has_point(polys[0], w)) << w.x << " " << w.y;
  }
}

TEST(editor, a_moved_vertex_goes_back_exactly_on_escape_and_stays_where_it_is_placed) {
  editor_up();
  topol fresh;
  viewmap m(fresh);
  vekt2 corner(24, 2);
  int to_x = m.x(20), to_y = m.y(4);
  edscript s;
  // The script is only recorded here and is played by run_editor, so both attempts and both saves
  // happen in one session. The click is a few pixels off, as the tool picks up a nearby vertex.
  s.click(m.x(corner.x) - 3, m.y(corner.y) - 2).move(to_x, to_y).move(to_x + 5, to_y).key(K_ESC);
  save_as_new(s, "back");
  s.click(m.x(corner.x) + 2, m.y(corner.y) - 3).move(to_x, to_y).click(to_x, to_y);
  save_as_button(s, "moved");
  s.leave();
  ASSERT_TRUE(run_editor());
  EXPECT_STREQ(Editing.toolhelptext, tool_idle_help(TOOL_MOVE));
  auto vertices = [](const char* name) {
    topol t(name);
    return std::vector<vekt2>(t.polygons[0]->vertices, t.polygons[0]->vertices + t.polygons[0]->pontszam);
  };
  std::vector<vekt2> back = vertices("back.lev");
  EXPECT_TRUE(has_point(back, corner)) << "Escape restores the corner bit for bit";
  std::vector<vekt2> moved = vertices("moved.lev");
  EXPECT_FALSE(has_point(moved, corner));
  EXPECT_TRUE(has_point(moved, m.world(to_x, to_y)));
  EXPECT_EQ(moved.size(), 4u);
}

TEST(editor, deleting_a_triangles_vertex_or_the_only_polygon_is_refused) {
  editor_up();
  topol fresh;
  viewmap m(fresh);
  vekt2 a(-10, -5), b(-6, -5), c(-8, -2);
  edscript s;
  s.row(TOOLROW + TOOL_DELETEPOLYGON).click(m.x(-24), m.y(-8)).key(K_ENTER, 200);
  s.row(TOOLROW + TOOL_CREATEVERTEX);
  s.click(m.x(a.x), m.y(a.y)).click(m.x(b.x), m.y(b.y)).move(m.x(c.x), m.y(c.y)).click(m.x(c.x), m.y(c.y));
  s.key(K_ESC);
  s.row(TOOLROW + TOOL_DELETEVERTEX).click(m.x(b.x), m.y(b.y)).key(K_ENTER, 200);
  save_as_new(s, "refused");
  // Now there are two polygons and the triangle may go. No box comes up, so no Enter follows.
  s.row(TOOLROW + TOOL_DELETEPOLYGON).click(m.x(c.x), m.y(c.y));
  save_as_button(s, "deleted");
  s.leave();
  ASSERT_TRUE(run_editor());
  EXPECT_EQ(logged("This is the only polygon, so you cannot delete it."), 1) << log_dump();
  EXPECT_EQ(logged("You cannot delete this vertex, because every polygon must|have at least three vertices!"), 1)
      << log_dump();
  topol before("refused.lev");
  EXPECT_EQ(polygon_count(before), 2);
  ASSERT_EQ(new_polygons(before).size(), 1u);
  EXPECT_EQ(new_polygons(before)[0].size(), 3u) << "the triangle kept its vertex";
  topol after("deleted.lev");
  EXPECT_EQ(polygon_count(after), 1) << "with two polygons one may go";
  EXPECT_TRUE(new_polygons(after).empty());
}

TEST(editor, food_fills_the_object_slots_and_the_next_is_refused_naming_fifty) {
  editor_up();
  topol fresh;
  viewmap m(fresh);
  edscript s;
  s.row(TOOLROW + TOOL_CREATEFOOD);
  // A new level already holds two objects, which leaves 48 of the 50 slots. The clicks form a grid
  // of ten to a row: i = 47 gives x = -20 + 7 * 4 = 8 and y = -6 + 4 * 1.5 = 0.
  for (int i = 0; i < MAXKEREK - 2; ++i)
    s.click(m.x(-20 + (i % 10) * 4), m.y(-6 + (i / 10) * 1.5));
  save_as_new(s, "full");
  s.click(m.x(-20), m.y(1)).key(K_ENTER, 200);
  s.leave();
  ASSERT_TRUE(run_editor());
  EXPECT_EQ(editor_boxes(), std::vector<std::string>({"saveas|locked",
                                                 "You have already reached the maximum number of objects (50)!"}));
  topol t("full.lev");
  int food = 0, all = 0;
  for (const kerek* k : t.objects) {
    all += k != nullptr;
    food += k && k->tipus == KEREK_FOOD && k->foodkind == FOOD_NORMAL && k->animation == 0;
  }
  EXPECT_EQ(all, MAXKEREK);
  EXPECT_EQ(food, MAXKEREK - 2);
}

TEST(editor, unsaved_changes_are_asked_about_before_new_open_and_exit_and_no_keeps_them) {
  editor_up();
  // With a level file present the editor begins with the file chooser, which the script's first
  // key answers.
  topol().save("other.lev");
  topol fresh;
  viewmap m(fresh);
  edscript s;
  s.key(K_ESC, 300); // the file chooser: a new level
  s.row(TOOLROW + TOOL_CREATEFOOD).click(m.x(-10), m.y(-4));
  s.row(1).wait(200).key(scan('n'), 300);     // New
  s.key(scan('o'), 300).key(scan('n'), 300);  // Open
  s.key(scan('x'), 300).key(scan('n'), 300);  // Exit
  save_as_new(s, "kept");
  s.leave(false);
  ASSERT_TRUE(run_editor());
  const std::string q = "There are unsaved changes in the level file.|";
  // The list is compared whole and in order: three questions, then the save box. That no fourth
  // question comes on leaving shows that the save settled the unsaved changes.
  EXPECT_EQ(editor_boxes(), std::vector<std::string>({
                                q + "Do you still want to continue?|GOMBOK|Yes|No",
                                q + "If you open another file, you will loose these changes.|Do you still want to "
                                    "continue?|GOMBOK|Yes|No",
                                q + "If you exit now, you will loose these changes.|Do you still want to "
                                    "exit?|GOMBOK|Yes|No",
                                "saveas|locked",
                            }))
      << log_dump();
  topol t("kept.lev");
  int food = 0;
  for (const kerek* k : t.objects)
    food += k && k->tipus == KEREK_FOOD;
  EXPECT_EQ(food, 1) << "every No kept the change";
}

TEST(editor, i_writes_numbered_screenshots_and_the_blank_row_does_nothing) {
  editor_up();
  edscript s;
  s.key(scan('i'), 300).key(scan('i'), 300);
  s.row(12).row(12, false);
  s.leave(false);
  ASSERT_TRUE(run_editor());
  EXPECT_TRUE(editor_boxes().empty()) << log_dump();
  EXPECT_NE(slurp("snap00.pcx"), "");
  EXPECT_NE(slurp("snap01.pcx"), "");
  EXPECT_EQ(slurp("snap02.pcx"), "");
  // The picture carries the editor's palette: entry 3 is the working area's colour.
  std::string pcx = slurp("snap00.pcx");
  // A 256-colour PCX ends in a marker byte and 768 palette bytes, so the size is checked before
  // counting back from the end.
  ASSERT_GT(pcx.size(), 769u);
  const unsigned char* pal = reinterpret_cast<const unsigned char*>(pcx.data() + pcx.size() - 768);
  // Entry 3 starts at byte 3 * 3 = 9. The mask drops the two lowest bits, so 171 is compared as
  // 168 and a palette of six bits a channel still matches.
  EXPECT_EQ(pal[9] & 0xfc, 171 & 0xfc);
  EXPECT_EQ(pal[10] & 0xfc, 146 & 0xfc);
}

TEST(editor, a_placed_picture_takes_the_sets_defaults_at_once) {
  editor_up();
  lgrfile set("default");
  ASSERT_GT(set.picturecount, 0);
  const lgrpicture& first = set.kepek[0];
  ASSERT_NE(first.distance, SP_DEFAULTDISTANCE) << "the fixture must tell the set's value from the default";
  edscript s;
  s.row(TOOLROW + TOOL_CREATEPICTURE);
  s.click(350, 150, false).wait(300);       // the picture choice
  s.click(330, 150).wait(300).key(K_ENTER, 300); // its picture field: the first of the set
  s.key(K_ENTER, 300);                      // OK
  s.click(300, 150);
  save_as_new(s, "pic");
  s.leave();
  ASSERT_TRUE(run_editor());
  topol t("pic.lev");
  // This must hold before the lines below look into the picture. The empty slot 1 then shows that
  // one click placed one picture.
  ASSERT_NE(t.pictures[0], nullptr) << log_dump();
  EXPECT_STREQ(t.pictures[0]->picturename, first.nev);
  EXPECT_EQ(t.pictures[0]->distance, first.distance);
  EXPECT_EQ(t.pictures[0]->clipping, first.clipping);
  EXPECT_EQ(t.pictures[1], nullptr);
}

TEST(editor, zoom_in_shows_the_whole_window_and_escape_drops_a_first_corner) {
  editor_up();
  topol fresh;
  viewmap m(fresh);
  edscript s;
  s.row(TOOLROW + TOOL_ZOOMIN);
  // If this corner were kept, the next click at 200, 100 would close a window with it and zoom to
  // the wrong place.
  s.click(150, 100).move(500, 400).key(K_ESC);   // dropped
  s.click(200, 100).move(300, 200).move(400, 300).click(400, 300);
  s.leave(false);
  ASSERT_TRUE(run_editor());
  // The window runs from pixel 200, 100 to 400, 300, so its centre is 300, 200. Its height of 200
  // pixels becomes 200 / scale in level units, and the width follows from the view's shape. m
  // still describes the view before the zoom, in which the corners were clicked.
  double tall = (300 - 100) / m.scale; // the window is square: its height decides
  EXPECT_NEAR(View.max.x - View.min.x, tall * ASPECT, 1e-9);
  EXPECT_NEAR(View.centre.x, m.world(300, 200).x, 1e-9);
  EXPECT_NEAR(View.centre.y, m.world(300, 200).y, 1e-9);
}

TEST(editor, the_column_shows_the_chosen_tool_and_the_shortcut_marks) {
  editor_up();
  edscript s;
  s.row(TOOLROW + TOOL_CREATEFOOD).move(600, 460);
  s.leave(false);
  ASSERT_TRUE(run_editor());
  const headless::frame& f = hl().frames.back();
  auto px = [&f](int x, int y) { return int(f.pixels[std::size_t(y * 640 + x)]); };
  EXPECT_EQ(px(0, 0), 0);
  EXPECT_EQ(px(106, 200), 0) << "the column's right edge";
  // Rows are 19 pixels high from y = 36: row 13 starts at 36 + 19 * 13 = 283, so its probe is at
  // 286.
  auto middle = [](int row) { return 36 + 19 * row + 3; };
  EXPECT_EQ(px(100, middle(TOOLROW + TOOL_CREATEFOOD)), 2);
  EXPECT_EQ(px(100, middle(TOOLROW + TOOL_MOVE)), 1);
  EXPECT_EQ(px(100, 36 + 19 * (TOOLROW + 1)), 0) << "the line under a row";
  struct mark {
    int row, x1, x2;
  } marks[] = {{0, 13, 20}, {2, 5, 11}, {4, 4, 11}, {5, 66, 72}, {8, 5, 12}};
  for (const mark& m : marks) {
    // The mark lies 15 pixels below the row's top, at 146 for row 5. Both ends have the mark's
    // colour and the pixels just beyond them do not, which fixes where it starts and stops.
    int y = 36 + 19 * m.row + 15;
    SCOPED_TRACE(m.row);
    EXPECT_EQ(px(m.x1, y), 247);
    EXPECT_EQ(px(m.x2, y), 247);
    EXPECT_NE(px(m.x1 - 1, y), 247);
    EXPECT_NE(px(m.x2 + 1, y), 247);
  }
  EXPECT_NE(px(10, 36 + 19 * 1 + 15), 247) << "New has no key";
}

TEST(editor, while_a_vertex_moves_the_cursor_stays_out_of_the_column_and_the_command_keys_wait) {
  editor_up();
  topol fresh;
  viewmap m(fresh);
  edscript s;
  s.click(m.x(-24), m.y(-8));                       // picks the corner
  // At other times these keys open Save As, Exit and Open. The list of boxes below proves that
  // they did nothing while the vertex was being moved.
  s.key(scan('s'), 200).key(scan('x'), 200).key(scan('o'), 200);
  s.move(40, 200).move(30, 200).click(30, 200);     // placed at the working area's edge
  save_as_new(s, "edge");
  s.leave();
  ASSERT_TRUE(run_editor());
  EXPECT_EQ(editor_boxes(), std::vector<std::string>({"saveas|locked"})) << log_dump();
  // The click was at x = 30, inside the column, whose right edge is 106. The vertex lands at 107,
  // the first pixel of the working area.
  topol t("edge.lev");
  EXPECT_TRUE(has_point(std::vector<vekt2>(t.polygons[0]->vertices, t.polygons[0]->vertices + 4),
                        m.world(107, 200)));
}

TEST(editor, closing_the_window_with_unsaved_changes_asks_first_and_yes_ends_the_game) {
  editor_up();
  topol fresh;
  viewmap m(fresh);
  edscript s;
  s.row(TOOLROW + TOOL_CREATEKILLER).click(m.x(-10), m.y(-4));
  // s.t is the time the script has reached, so it has to be read here, after the click is added
  // and before the answer is.
  hl().close_request(s.t);
  s.wait(300).key(scan('n'), 300); // the editor goes on
  s.click(m.x(-6), m.y(-4));
  hl().close_request(s.t);
  s.wait(300).key(scan('y'), 300);
  s.wait(2000);
  // False means that the Yes ended the game and not just the editor; the other tests expect true
  // after an ordinary leave.
  EXPECT_FALSE(run_editor()) << "the game ended";
  EXPECT_EQ(editor_boxes(),
            std::vector<std::string>(2, "There are unsaved changes in the level file.|If you exit now, you will loose "
                                        "these changes.|Do you still want to exit?|GOMBOK|Yes|No"))
      << log_dump();
  EXPECT_NE(slurp("stats.txt"), "") << "the game ended in order";
}
