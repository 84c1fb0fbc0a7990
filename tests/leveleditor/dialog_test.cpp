// The dialog box end to end: layout, keys and clicks, the held button, the boxes that do not wait, broken calls.
#include <gtest/gtest.h>

#include <vector>

#include "edfix.h"
#include "gfx/abc8.h"
#include "level/topol.h"
#include "leveleditor/dialog.h"
#include "leveleditor/edstate.h"
#include "play/load/loadlevel.h"
#include "support/testsupport.h"

namespace {

// Half height of a box with n message lines, and its button row.
int halfheight(int n) { return (20 * n + 50) / 2; }
int buttonmid(int n) { return halfheight(n) + 220; }

TEST(dialog, one_line_box_closes_with_0_on_every_way_its_single_button_is_chosen) {
  ed_up();
  const int yb = buttonmid(1);
  struct way {
    const char* name;
    void (*input)(int yb);
  } ways[] = {
      {"Enter", [](int) { script().key(S_ENTER); }},
      {"Escape", [](int) { script().key(S_ESC); }},
      {"o", [](int) { script().keys("o"); }},
      {"right click", [](int) { script().click(100, 100, false); }},
      {"left click on OK", [](int y) { script().click(320, y); }},
  };
  for (const way& w : ways) {
    SCOPED_TRACE(w.name);
    w.input(yb);
    EXPECT_EQ(dialog("This is the only polygon, so you cannot delete it."), 0);
    // Box background, frame, and the button's face at its centre.
    EXPECT_EQ(bpx(320, 240 - halfheight(1) + 2), ED_BOX);
    EXPECT_EQ(bpx(320, 240 - halfheight(1)), ED_FRAME);
    EXPECT_EQ(bpx(320 - 12, yb - 8), ED_BUTTON);
    hl().advance(200);
  }
}

TEST(dialog, a_left_click_off_the_button_and_other_keys_do_not_close_it) {
  ed_up();
  script s;
  s.keys("x").key(S_SPACE).click(20, 20).click(320, buttonmid(1) + 11);
  std::uint32_t last = s.t;
  s.click(320, buttonmid(1) + 10);
  EXPECT_EQ(dialog("One line."), 0);
  // It closed on the last click only: the bottom edge of the button, not one pixel below.
  EXPECT_GE(hl().now, last);
}

TEST(dialog, a_question_ignores_escape_enter_and_the_right_button_and_takes_first_letters) {
  ed_up();
  const char* q[] = {"There are unsaved changes in the level file.", "Do you still want to continue?", GOMBOK,
                     "Yes", "No"};
  script().key(S_ESC).key(S_ENTER).click(300, 300, false).keys("n");
  EXPECT_EQ(dialog(q, 5), 1);
  script().keys("y");
  EXPECT_EQ(dialog(q, 5), 0);
  // Two buttons sit at 280 and 360; a click on each answers its number.
  int yb = buttonmid(2);
  EXPECT_EQ(bpx(280, yb - 8), ED_BUTTON);
  EXPECT_EQ(bpx(360, yb - 8), ED_BUTTON);
  EXPECT_EQ(bpx(320, yb), ED_BOX);
  script().click(360, yb);
  EXPECT_EQ(dialog(q, 5), 1);
  script().click(280, yb);
  EXPECT_EQ(dialog(q, 5), 0);
}

TEST(dialog, two_labels_with_one_first_letter_answer_the_first_and_three_buttons_are_laid_out) {
  ed_up();
  script().keys("s");
  EXPECT_EQ(dialog("Pick one.", GOMBOK, "Save", "Skip", "No"), 0);
  int yb = buttonmid(1);
  for (int cx : {240, 320, 400})
    EXPECT_EQ(bpx(cx, yb - 8), ED_BUTTON) << cx;
  script().click(400, yb);
  EXPECT_EQ(dialog("Pick one.", GOMBOK, "Save", "Skip", "No"), 2);
}

TEST(dialog, a_button_held_while_the_box_opens_counts_only_after_its_release) {
  ed_up();
  int yb = buttonmid(1);
  // Held over "Yes" from before the box, released, then a click on "No".
  hl().mouse_move(280, yb);
  hl().at(hl().now, headless::scripted::lbutton, 1);
  hl().advance(1);
  hl().at(hl().now + 40, headless::scripted::lbutton, 0);
  script().wait(60).click(360, yb);
  EXPECT_EQ(dialog("Question?", GOMBOK, "Yes", "No"), 1);
}

TEST(dialog, visszater_draws_the_box_and_returns_at_once) {
  ed_up();
  std::uint32_t before = hl().now;
  EXPECT_EQ(dialog("Checking Topology, please wait!", GOMBOK, "visszater"), 0);
  EXPECT_LE(hl().now - before, 2u);
  EXPECT_TRUE(Ed.redraw_all);
  EXPECT_EQ(bpx(320, 240 - halfheight(1) + 2), ED_BOX);
  // No button: the place of one is box background.
  EXPECT_EQ(bpx(320, buttonmid(1) - 8), ED_BOX);
  // What Buffsima holds is on the screen.
  ASSERT_FALSE(hl().frames.empty());
  EXPECT_EQ(hl().frames.back().pixels[std::size_t((240 - halfheight(1) + 2) * 640 + 320)], ED_BOX);
  EXPECT_FALSE(Ed.Egerkint);
}

TEST(dialog, inside_the_editor_the_cursor_stays_shown_outside_it_is_hidden_again) {
  ed_up();
  script().key(S_ENTER);
  dialog("Outside.");
  EXPECT_FALSE(Ed.Egerkint);
  Editorrunning = true;
  pop();
  script().key(S_ENTER);
  dialog("Inside.");
  EXPECT_TRUE(Ed.Egerkint);
}

// One stop per test: the first stop ends the program.
struct brokencall {
  std::vector<const char*> lines;
  const char* tag;
};
class dialogbroken : public ::testing::TestWithParam<brokencall> {};

TEST_P(dialogbroken, stops_with_its_tag) {
  ed_up();
  const brokencall& b = GetParam();
  EXPECT_EQ(expect_named_stop([&] { dialog(b.lines.data(), int(b.lines.size())); }), internal_stop(b.tag));
}

INSTANTIATE_TEST_SUITE_P(dialog, dialogbroken,
                         ::testing::Values(brokencall{{GOMBOK, "Yes"}, "dialog: no message line"},
                                           brokencall{{"Text", GOMBOK}, "dialog-ban gombszam <= 0!"},
                                           brokencall{{"Text", GOMBOK, "A", "B", "C", "D"},
                                                      "dialog: more than three buttons"}));

TEST(dialog, inside_counts_the_edges) {
  struct c {
    int x, y;
    bool in;
  } cases[] = {{10, 20, true}, {30, 40, true}, {9, 20, false}, {31, 40, false},
               {10, 19, false}, {30, 41, false}, {20, 30, true}};
  for (const c& k : cases)
    EXPECT_EQ(inside(k.x, k.y, 10, 20, 30, 40), k.in) << k.x << "," << k.y;
}

TEST(dialog, the_loader_and_the_level_model_speak_through_the_box_once_installed) {
  ed_up();
  dialog_install();
  const char* lines[] = {"LGR file not found!", "Second line", nullptr};
  script().key(S_ENTER);
  std::uint32_t before = hl().now;
  Loadhooks->dialog(lines);
  EXPECT_GT(hl().now - before, 5u); // it waited for the key
  EXPECT_EQ(bpx(320, 240 - halfheight(2) + 2), ED_BOX);
  ed_clear();
  const char* wait[] = {"Checking Topology, please wait!"};
  before = hl().now;
  Levelmessage(wait, 1, true);
  EXPECT_LE(hl().now - before, 2u);
  EXPECT_EQ(bpx(320, 240 - halfheight(1) + 2), ED_BOX);
  dialog_reset();
  EXPECT_EQ(Levelmessage, nullptr);
}

} // namespace

namespace {

TEST(dialog, a_line_wider_than_the_screen_and_24_lines_stay_on_the_screen) {
  ed_up();
  std::string wide(300, 'W');
  script().key(S_ENTER);
  EXPECT_EQ(dialog(wide.c_str()), 0);
  EXPECT_EQ(bpx(0, 240), ED_FRAME);
  EXPECT_EQ(bpx(639, 240), ED_FRAME);
  const char* many[DIALOGMAXLINES];
  for (auto& l : many)
    l = "line";
  script().key(S_ENTER);
  EXPECT_EQ(dialog(many, DIALOGMAXLINES), 0);
  EXPECT_EQ(bpx(320, 0), ED_FRAME);
}

} // namespace
