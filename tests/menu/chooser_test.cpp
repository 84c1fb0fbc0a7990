// The chooser as a player drives it: scrolling, paging, Escape and Enter, the letter search, misuse.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "base/error.h"
#include "config/settings.h"
#include "menu/chooser.h"
#include "gfx/pic8.h"
#include "menu/menuframe.h"
#include "menu/menupics.h"
#include "menu/textlist.h"
#include "menufix.h"
#include "support/testsupport.h"

// Drives the chooser valaszt2 with scheduled keys and checks the row it returns, the window it
// leaves and the frames it draws. Each test fills the shared row store Rubrikak first, since
// bead() checks the rows as it takes their count, then sets the geometry and the start row. Keys
// are queued before valassz(), which runs until Enter or a permitted Escape unless asked to draw
// once. The later tests also cover sizing and sorting the row store itself.
static void fill_rows(int k) {
  for (int i = 0; i < k; ++i)
    std::snprintf(Rubrikak[i], ROWSIZE, "Row %d", i);
}

// Row i of the window is drawn at y0 + i * rowstep, so the eleventh row stands at 90 + 10 * 30 =
// 390.
static void geometry(valaszt2& c, int visible) {
  c.x = 200;
  c.y0 = 90;
  c.rowstep = 30;
  c.visible = visible;
}

// A start state, the keys pressed and the result: k rows in all, chosen the index returned, and
// top the first row in the window afterwards.
struct scrollcase {
  const char* what;
  int k, visible, current;
  std::vector<gamekey> keys;
  int chosen, top;
};

// GoogleTest finds this by argument lookup and prints the case's description instead of its raw
// bytes.
static void PrintTo(const scrollcase& c, std::ostream* os) { *os << c.what; }

class chooser_scroll : public testing::TestWithParam<scrollcase> {};

TEST_P(chooser_scroll, keys_move_the_selection_and_the_window) {
  const scrollcase& t = GetParam();
  menu_up();
  menu_settle();
  fill_rows(t.k);
  valaszt2 c;
  c.bead(t.k);
  geometry(c, t.visible);
  // Set directly and not checked here: one case passes 40 for 7 rows and relies on valassz() to
  // clamp it.
  c.current = t.current;
  std::vector<gamekey> keys = t.keys;
  // Without a closing Enter valassz() would have no reason to return.
  keys.push_back(K_ENTER);
  press_keys(keys);
  EXPECT_EQ(c.valassz(), t.chosen) << t.what;
  EXPECT_EQ(c.top, t.top) << t.what;
}

static std::vector<gamekey> times(int n, gamekey k) { return std::vector<gamekey>((std::size_t)n, k); }
static std::vector<gamekey> operator+(std::vector<gamekey> a, const std::vector<gamekey>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The start window puts half its rows above the current one: 50 - 11 / 2 = 45. It is held within
// the list, so 97 gives 100 - 11 = 89 rather than 92. Later moves scroll no more than needed: row
// 11 gives top 1. A page is the number of visible rows, so Page Down from 50 lands on 61 with top
// 61 - 10 = 51.
INSTANTIATE_TEST_SUITE_P(cases, chooser_scroll, testing::Values(
  scrollcase{"short list never scrolls", 5, 11, 0, times(6, K_DOWN), 4, 0},
  scrollcase{"start window centred on the current row", 100, 11, 50, {}, 50, 45},
  scrollcase{"start window at the end", 100, 11, 97, {}, 97, 89},
  scrollcase{"current beyond the rows is clamped", 7, 3, 40, {}, 6, 4},
  scrollcase{"down to the last visible row keeps the window", 100, 11, 0, times(10, K_DOWN), 10, 0},
  scrollcase{"one past the last visible row scrolls by one", 100, 11, 0, times(11, K_DOWN), 11, 1},
  scrollcase{"up above the top row scrolls", 100, 11, 50, times(6, K_UP), 44, 44},
  scrollcase{"up on the first row changes nothing", 100, 11, 0, {K_UP}, 0, 0},
  scrollcase{"down on the last row changes nothing", 100, 11, 99, {K_DOWN}, 99, 89},
  scrollcase{"page down", 100, 11, 50, {K_PGDN}, 61, 51},
  scrollcase{"page down stops at the last row", 100, 11, 95, {K_PGDN}, 99, 89},
  scrollcase{"page down inside the window", 100, 11, 0, {K_PGDN}, 11, 1},
  scrollcase{"page up", 100, 11, 61, {K_PGUP}, 50, 50},
  scrollcase{"page up stops at the first row", 100, 11, 5, {K_PGUP}, 0, 0},
  scrollcase{"left and right without Ctrl do nothing", 100, 11, 50, {K_LEFT, K_RIGHT}, 50, 45}));

TEST(chooser, ctrl_left_and_right_jump_to_the_ends) {
  menu_up();
  menu_settle();
  fill_rows(100);
  valaszt2 c;
  c.bead(100);
  geometry(c, 11);
  c.current = 50;
  std::uint32_t t = hl().now + 20;
  // Left Ctrl is never released, so it still counts in the second valassz() call, where Left jumps
  // to the first row.
  hl().key_down_at(t, K_LCTRL);
  press_at(t + 10, K_RIGHT);
  press_at(t + 30, K_ENTER);
  EXPECT_EQ(c.valassz(), 99);
  EXPECT_EQ(c.top, 89);
  // Times are absolute, so the second batch starts from the clock as the first call left it.
  t = hl().now + 20;
  press_at(t, K_LEFT);
  press_at(t + 20, K_ENTER);
  EXPECT_EQ(c.valassz(), 0);
  EXPECT_EQ(c.top, 0);
}

TEST(chooser, escape_leaves_only_when_allowed) {
  menu_up();
  menu_settle();
  fill_rows(3);
  valaszt2 c;
  c.bead(3);
  geometry(c, 3);
  c.current = 1;
  // Down moves from row 1 to 2, so a result of 2 proves that Escape was passed over and the keys
  // after it were still read.
  press_keys({K_ESC, K_DOWN, K_ENTER});
  EXPECT_EQ(c.valassz(), 2) << "Escape is ignored without the switch";
  c.escapeallowed = 1;
  press_keys({K_ESC, K_ENTER});
  EXPECT_EQ(c.valassz(), -1);
}

struct searchcase {
  gamekey key;
  bool shift;
  int chosen;
};

static void PrintTo(const searchcase& c, std::ostream* os) {
  *os << "scan code " << (int)c.key << (c.shift ? " with Shift" : "");
}

class chooser_search : public testing::TestWithParam<searchcase> {};

// First row whose first letter, as a capital, is the key's or later; else the last.
TEST_P(chooser_search, a_letter_selects_the_first_row_from_it_on) {
  menu_up();
  menu_settle();
  const char* rows[] = {"Apple", "banana", "Melon", "peach"};
  for (int i = 0; i < 4; ++i)
    std::snprintf(Rubrikak[i], ROWSIZE, "%s", rows[i]);
  valaszt2 c;
  c.bead(4);
  geometry(c, 4);
  // Starting on "banana" means that K_A has to search upwards, not just onward from the current
  // row.
  c.current = 1;
  std::uint32_t t = hl().now + 20;
  if (GetParam().shift)
    hl().key_down_at(t, 42);
  press_at(t + 10, GetParam().key);
  if (GetParam().shift)
    hl().key_up_at(t + 20, 42);
  press_at(t + 30, K_ENTER);
  EXPECT_EQ(c.valassz(), GetParam().chosen);
}

// No row starts with N, so K_N goes on to "peach", row 3. Nothing reaches X or Z, so those take
// the last row. K_B finds "banana" although it is in lower case.
INSTANTIATE_TEST_SUITE_P(letters, chooser_search, testing::Values(
  searchcase{K_M, false, 2}, searchcase{K_M, true, 2}, searchcase{K_A, false, 0},
  searchcase{K_B, true, 1}, searchcase{K_N, false, 3}, searchcase{K_P, false, 3},
  searchcase{K_Z, false, 3}, searchcase{K_X, true, 3}));

TEST(chooser, the_letter_search_scrolls_the_window_both_ways) {
  menu_up();
  menu_settle();
  // Rows 0 to 49 start with "a" and 50 to 99 with "M", so a search for M must stop at 50, scrolled
  // just into view with top 50 - 10 = 40.
  for (int i = 0; i < 100; ++i)
    std::snprintf(Rubrikak[i], ROWSIZE, "%c%02d", i < 50 ? 'a' : 'M', i);
  valaszt2 c;
  c.bead(100);
  geometry(c, 11);
  press_keys({K_M, K_ENTER});
  EXPECT_EQ(c.valassz(), 50);
  EXPECT_EQ(c.top, 40);
  press_keys({K_A, K_ENTER});
  EXPECT_EQ(c.valassz(), 0);
  EXPECT_EQ(c.top, 0);
}

// With the switch on, letters search only while Left Ctrl is held.
TEST(chooser, the_switch_makes_the_search_need_ctrl) {
  menu_up();
  menu_settle();
  const char* rows[] = {"Apple", "banana", "Melon", "peach"};
  for (int i = 0; i < 4; ++i)
    std::snprintf(Rubrikak[i], ROWSIZE, "%s", rows[i]);
  Settings.fast_search_needs_ctrl = 1;
  valaszt2 c;
  c.bead(4);
  geometry(c, 4);
  // Ctrl is not held, so the letter does nothing and Enter takes row 0.
  press_keys({K_M, K_ENTER});
  EXPECT_EQ(c.valassz(), 0);
  std::uint32_t t = hl().now + 20;
  hl().key_down_at(t, K_LCTRL);
  press_at(t + 10, K_M);
  hl().key_up_at(t + 20, K_LCTRL);
  press_at(t + 30, K_ENTER);
  EXPECT_EQ(c.valassz(), 2);
}

TEST(chooser, enter_notes_left_alt_and_left_ctrl) {
  menu_up();
  menu_settle();
  fill_rows(2);
  valaszt2 c;
  c.bead(2);
  geometry(c, 2);
  std::uint32_t t = hl().now + 20;
  hl().key_down_at(t, 56);
  hl().key_down_at(t, K_LCTRL);
  press_at(t + 10, K_ENTER);
  EXPECT_EQ(c.valassz(), 0);
  EXPECT_TRUE(c.altctrl);
  // Only Alt is released; Ctrl stays down. The flag must then be false, which shows that it needs
  // both keys at the moment of Enter.
  hl().key_up_at(hl().now + 5, 56);
  press_at(hl().now + 20, K_ENTER);
  EXPECT_EQ(c.valassz(), 0);
  EXPECT_FALSE(c.altctrl);
}

// Where in the frame the cursor's helmet is: the rows that hold its colour.
static std::pair<int, int> helmet_rows(const headless::frame& f) {
  // These start values are outside the frame on purpose: if no pixel has the colour, {480, -1} is
  // returned and cannot match a real row. Both ends are inclusive.
  int lo = 480, hi = -1;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (px(f, x, y) == HELMET) {
        lo = std::min(lo, y);
        hi = std::max(hi, y);
      }
  return {lo, hi};
}

TEST(chooser, the_helmet_marks_the_chosen_row_and_the_window_shows_the_right_rows) {
  menu_up();
  menu_settle();
  fill_rows(30);
  for (int i = 0; i < 30; ++i)
    std::snprintf(Secondcolumn[i], ROWSIZE, "%d:00", i);
  valaszt2 c;
  c.bead(30, 1);
  geometry(c, 11);
  c.columnx = 420;
  std::snprintf(c.title, sizeof c.title, "Best Times");
  c.current = 3;
  press_keys({K_DOWN, K_DOWN, K_ENTER});
  EXPECT_EQ(c.valassz(), 5);
  ASSERT_FALSE(hl().frames.empty());
  const headless::frame& f = hl().frames.back();
  // Cursor point (x - 30, y0 + 5 * step); the helmet (41 rows) has its body in rows 1 to 39.
  auto rows = helmet_rows(f);
  // Row 5 stands at 90 + 150 = 240 and the helmet picture starts 7 pixels above, at 233, so its
  // body covers 234 to 272.
  EXPECT_EQ(rows.first, 90 + 5 * 30 - 7 + 1);
  EXPECT_EQ(rows.second, 90 + 5 * 30 - 7 + 39);
  // Only the body's top line is checked sideways: its pixels must lie within HELMETSIZE columns
  // from 150.
  for (int x = 0; x < 640; ++x)
    if (px(f, x, rows.first) == HELMET) {
      EXPECT_GE(x, 200 - 30 - 20);
      EXPECT_LT(x, 200 - 30 - 20 + HELMETSIZE);
    }
  // The labels and the column stand in the list: rows 0 .. 10, title first.
  ASSERT_TRUE(c.list);
  EXPECT_STREQ(c.list->items[0].text, "Best Times");
  // One title, then a label and a second text for each of 11 visible rows. Window row i has its
  // label at 1 + 2 * i, so item 21 is the label of row 10.
  EXPECT_EQ(c.list->count, 1 + 2 * 11);
  EXPECT_STREQ(c.list->items[1].text, "Row 0");
  EXPECT_STREQ(c.list->items[2].text, "0:00");
  EXPECT_EQ(c.list->items[2].x, 420);
  EXPECT_EQ(c.list->items[21].y, 90 + 10 * 30);
  headless::write_png(f, MOFL_BINARY_DIR "/menu_chooser.png");
}

TEST(chooser, extra_texts_with_the_mark_are_centred_and_draw_once_returns_at_once) {
  menu_up();
  menu_settle();
  fill_rows(4);
  valaszt2 c;
  c.bead(4);
  geometry(c, 4);
  c.current = 2;
  extratext e[2];
  // The leading mark asks for centring about x and is not part of the text shown, which is why the
  // list holds plain "Centred" starting left of 320.
  std::snprintf(e[0].text, sizeof e[0].text, "*$$^&|@Centred");
  e[0].x = 320;
  e[0].y = 400;
  std::snprintf(e[1].text, sizeof e[1].text, "Left");
  e[1].x = 50;
  e[1].y = 430;
  press_keys({K_DOWN, K_ENTER}); // left waiting: draw once reads no key
  int presents = hl().presents;
  // Drawing once returns 0 whatever the current row is, presents exactly one frame and leaves the
  // selection at 2.
  EXPECT_EQ(c.valassz(e, 2, true), 0);
  EXPECT_EQ(hl().presents, presents + 1);
  EXPECT_EQ(c.current, 2);
  ASSERT_TRUE(c.list);
  EXPECT_STREQ(c.list->items[0].text, "Centred");
  EXPECT_LT(c.list->items[0].x, 320);
  EXPECT_GT(c.list->items[0].x, 250);
  EXPECT_STREQ(c.list->items[1].text, "Left");
  EXPECT_EQ(c.list->items[1].x, 50);
}

TEST(chooser_misuse, bad_row_counts_and_long_rows_stop) {
  menu_up();
  fill_rows(200);
  // Pairs the expected stop message with the call that must cause it. Each function makes its own
  // chooser, so no case inherits rows from another.
  struct badcase {
    const char* text;
    std::function<void()> f;
  };
  std::vector<badcase> cases = {
      {"valaszt2::bead: row count", [] { valaszt2 c; c.bead(0); }},
      {"valaszt2::bead: row count", [] { valaszt2 c; c.bead(Maxrubrikaszam + 1); }},
      {"valaszt2::bead: row count", [] { valaszt2 c; c.bead(SECONDROWS + 1, 1); }},
      {"valaszt2::bead: rows already given", [] { valaszt2 c; c.bead(2); c.bead(2); }},
      {"valaszt2::valassz: no rows or fewer than 2 visible", [] { valaszt2 c; c.bead(2); c.visible = 1; c.valassz(); }},
      {"valaszt2::valassz: no rows or fewer than 2 visible", [] { valaszt2 c; c.visible = 2; c.valassz(); }},
  };
  for (auto& b : cases) {
    // Put back before each case so that none depends on what an earlier stop left in the flag.
    hibavolt = false;
    EXPECT_EQ(expect_named_stop(b.f), internal_stop(b.text));
  }
  hibavolt = false;
  // A row of 40 characters is taken, one of 41 is not.
  std::memset(Rubrikak[0], 'x', 40);
  Rubrikak[0][40] = 0;
  EXPECT_EQ(expect_named_stop([] { valaszt2 c; c.bead(1); }), "<no stop>");
  hibavolt = false;
  // The extra character replaces the old terminator, so a new one goes at index 41.
  Rubrikak[0][40] = 'x';
  Rubrikak[0][41] = 0;
  EXPECT_EQ(expect_named_stop([] { valaszt2 c; c.bead(1); }), internal_stop("valaszt2::bead: row too long"));
  hibavolt = false;
  // Two columns: 110 rows are taken.
  EXPECT_EQ(expect_named_stop([] { fill_rows(110); valaszt2 c; c.bead(SECONDROWS, 1); }), "<no stop>");
}

TEST(rows, the_row_store_is_sized_from_the_larger_file_list) {
  std::filesystem::create_directories("lev");
  std::filesystem::create_directories("rec");
  for (int i = 0; i < 7; ++i)
    spit("lev/l" + std::to_string(i) + ".lev", "");
  for (int i = 0; i < 3; ++i)
    spit("rec/r" + std::to_string(i) + ".REC", "");
  spit("lev/other.txt", "");
  rubrikak_init();
  // The larger list alone counts, not the sum: 7 levels against 3 recordings give 227. The .txt
  // file is left out, or it would be 228.
  EXPECT_EQ(Maxrubrikaszam, 7 + 220);
  EXPECT_EQ(expect_named_stop([] { rubrikak_init(); }), internal_stop("rubrikak_init twice"));
}

TEST(rows, name_sort_orders_the_rows) {
  rubrikak_init();
  const char* in[] = {"b.lev", "ABC.lev", "abc.lev", "a.lev", "Ab.lev", "abc.lev"};
  for (int i = 0; i < 6; ++i)
    std::snprintf(Rubrikak[i], ROWSIZE, "%s", in[i]);
  name_sort_rows(6);
  // Case is ignored first, so "Ab.lev" precedes "ABC.lev" because the dot sorts before C. Names
  // equal but for case put capitals first, and duplicates are kept.
  const char* out[] = {"a.lev", "Ab.lev", "ABC.lev", "abc.lev", "abc.lev", "b.lev"};
  for (int i = 0; i < 6; ++i)
    EXPECT_STREQ(Rubrikak[i], out[i]) << i;
}

// The shipped menu: the helmet stands beside the chosen row and nowhere else.
TEST(chooser, on_the_shipped_pictures_the_helmet_marks_the_chosen_row) {
  menu_up_shipped();
  menu_settle();
  const char* rows[] = {"Play", "Replay", "Options", "Best Times", "Editor", "Exit"};
  for (int i = 0; i < 6; ++i)
    std::snprintf(Rubrikak[i], ROWSIZE, "%s", rows[i]);
  valaszt2 c;
  c.bead(6);
  c.x = 250;
  c.y0 = 130;
  c.rowstep = 45;
  c.visible = 6;
  std::snprintf(c.title, sizeof c.title, "Main Menu");
  press_keys({K_DOWN, K_DOWN});
  press_at(hl().now + 400, K_ENTER);
  EXPECT_EQ(c.valassz(), 2);
  headless::write_png(hl().frames.back(), MOFL_BINARY_DIR "/menu_shipped.png");
  // With animation off, a single draw of the same chooser, still on row 2, gives a frame that can
  // be compared with the background picture pixel by pixel.
  Animatedmenus = false;
  c.valassz(nullptr, 0, true);
  const headless::frame& f = hl().frames.back();
  // Counts the pixels that differ from the background in the helmet's box beside a row. For row 2
  // the box starts at x 200 and y 130 + 90 - 7 = 213. Beside the other rows the count must be
  // exactly 0.
  auto marked = [&](int row) {
    int n = 0, x0 = 250 - 30 - 20, y0 = 130 + row * 45 - 7;
    for (int y = y0; y < y0 + HELMETHEIGHT; ++y)
      for (int x = x0; x < x0 + HELMETSIZE; ++x)
        n += px(f, x, y) != Buffsima->gpixel(x, y);
    return n;
  };
  EXPECT_GT(marked(2), 300);
  for (int row : {0, 1, 3, 4, 5})
    EXPECT_EQ(marked(row), 0) << row;
}
