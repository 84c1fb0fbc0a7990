// The help pages: which row shows which page, their sizes, and that each fits one box.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "edfix.h"
#include "gfx/abc8.h"
#include "leveleditor/help.h"
#include "support/testsupport.h"

namespace {

// Checks the help texts against a table of expected pages, giving the toolbar row, the number of
// lines and the first line of each. The text tests call helppage alone, while those on size and
// display bring the editor up for its fonts and screen. A change to a page's length or first line
// has to be made in the table too.
struct pagerow {
  int row;
  int lines;
  const char* first;
} Rows[] = {
    {0, 4, "With the Exit button you can exit the editor."},
    {1, 2, "With the New button you can start to edit a new level file in the editor."},
    {2, 9, "With the Open button you can open a level file in the editor."},
    {3, 10, "With the Save As button you can save the content of the editor to a level file"},
    {4, 7, "With the Save button you can save the content of the editor to a level file."},
    {5, 4, "With the Save and Play button you can try out the level that you are currently editing."},
    {6, 6, "With the Check Topology button you can check the level you are editing for any"},
    {7, 6, "With the Properties button you can set four level properties:"},
    {8, 4, "With the Zoom Out button you can make larger the view window of the editor."},
    {9, 3, "With the Zoom Fill button you can make the view window fit the entire content of"},
    {10, 3, "With the View Options button you can chooses what type of things should be displayed"},
    {11, 13, "GENERAL HELP"},
    {13, 10, "With the Move tool you can move vertices, objects and pictures"},
    {14, 5, "With the Zoom In tool you can zoom the view window into any part of the window"},
    {15, 19, "With the Create Vertex tool you can create new vertices. If you click the left"},
    {16, 5, "With the Delete Vertex tool you can delete vertices. Just click the left mouse"},
    {17, 4, "With the Delete Polygon tool you can delete polygons. Just click the left mouse"},
    {18, 6, "With the Create Food tool you can create new food objects. Just click the left"},
    {19, 3, "With the Create Killer tool you can create new killer objects. Just click the left"},
    {20, 5, "With the Delete Object tool you can delete food and killer objects. Just click the left"},
    {21, 16, "With the Create Picture tool you can create new pictures. Just click the left"},
    {22, 3, "With the Delete Picture tool you can delete pictures. Just click the left"},
};

// Joins a page into one string for searching. A newline follows each line, so a phrase is found
// only if it stands within a single line.
std::string alltext(int row) {
  int n;
  const char* const* l = helppage(row, n);
  std::string s;
  for (int i = 0; i < n; i++)
    s += std::string(l[i]) + "\n";
  return s;
}

// Counting the rows against HELPPAGES makes a page that is added without a table row fail. Row 12
// has no page.
TEST(help, every_button_row_has_its_page_with_its_first_line_and_length_and_row_12_none) {
  int pages = 0;
  for (const pagerow& r : Rows) {
    int n;
    const char* const* l = helppage(r.row, n);
    ASSERT_NE(l, nullptr) << r.row;
    EXPECT_EQ(n, r.lines) << r.row;
    EXPECT_STREQ(l[0], r.first) << r.row;
    pages++;
  }
  EXPECT_EQ(pages, HELPPAGES);
  // The 7 is there to be overwritten: a 0 afterwards shows that helppage sets the count even when
  // it answers null.
  int n = 7;
  EXPECT_EQ(helppage(12, n), nullptr);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(helppage(23, n), nullptr);
}

// Both directions are checked: the width of each line with 16 pixels for the margins, and the
// height of the whole box.
TEST(help, each_page_fits_one_box_in_the_second_small_font) {
  ed_up();
  for (const pagerow& r : Rows) {
    int n;
    const char* const* l = helppage(r.row, n);
    EXPECT_LE(n, HELPMAXLINES);
    for (int i = 0; i < n; i++)
      EXPECT_LE(Psmallfont2->len(l[i]) + 16, 640) << r.row << ": " << l[i];
    // The box with its button stays on the screen.
    int u = (20 * n + 50) / 2;
    EXPECT_GE(240 - u, 0);
    EXPECT_LT(u + 240, 480);
  }
}

// The pages are read as plain text, so no fixture is needed. Rewording or wrapping a line inside
// one of these phrases fails the test.
TEST(help, the_pages_point_to_the_sample_level_undo_redo_and_the_object_letters) {
  EXPECT_NE(alltext(11).find("Load the tutor1.lev file to take a first look on a level design."), std::string::npos);
  EXPECT_NE(alltext(11).find("Ctrl+Z"), std::string::npos);
  EXPECT_NE(alltext(11).find("Ctrl+Y"), std::string::npos);
  EXPECT_NE(alltext(3).find("EDITOR.TXT"), std::string::npos);
  for (const char* w : {"S-Sky", "G-Ground", "U-Unclipped"})
    EXPECT_NE(alltext(21).find(w), std::string::npos) << w;
  for (const char* w : {"F for food", "K for killer", "S for start", "E for exit"})
    EXPECT_NE(alltext(18).find(w), std::string::npos) << w;
}

TEST(help, a_page_is_shown_in_one_box_with_an_ok_button) {
  ed_up();
  // The Enter is queued first, because showhelp waits for its button.
  script().key(S_ENTER);
  showhelp(15);
  int u = (20 * 19 + 50) / 2;
  // With u = 215 the frame is probed at y = 25 and the button at y = 437. The pixels can be read
  // after the call, since closing the box leaves it in Buffsima.
  EXPECT_EQ(bpx(320, 240 - u), 0);          // the frame at the top
  EXPECT_EQ(bpx(320 - 12, u + 222), 8);     // the OK button
  ed_clear(3);
  // No input is left in the script here, so a row without a page must return at once, and the
  // middle of the screen keeps the fill colour.
  showhelp(12);
  EXPECT_EQ(bpx(320, 240), 3);
}

} // namespace
