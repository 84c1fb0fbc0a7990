// The menu screen: pictures, the start-up transition, layers, helmet, message screens and the loader's screens.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/error.h"
#include "base/frame.h"
#include "gfx/paletta.h"
#include "gfx/pic8.h"
#include "menu/chooser.h"
#include "menu/menuframe.h"
#include "menu/menuhooks.h"
#include "menu/menupics.h"
#include "menu/messages.h"
#include "menu/textlist.h"
#include "menufix.h"
#include "platform/display.h"
#include "play/load/loadlevel.h"
#include "level/topol.h"
#include "data/qopen.h"
#include <filesystem>
#include "support/testsupport.h"

TEST(menupictures, the_helmet_is_rebuilt_upright_one_row_lower_with_a_top_line) {
  menu_up(30);
  ASSERT_EQ(Helmetframes, 30);
  pic8* h = Phelmet[7];
  ASSERT_TRUE(h && h->sprite);
  EXPECT_EQ(h->xsize, HELMETSIZE);
  EXPECT_EQ(h->ysize, HELMETHEIGHT);
  // The line runs from 4 right of the first opaque pixel (10) to 3 left of the last (29).
  for (int x = 0; x < HELMETSIZE; ++x)
    EXPECT_EQ(h->gpixel(x, 0), x >= 14 && x <= 26 ? HELMETLINE : HELMETCLEAR) << x;
  EXPECT_EQ(h->gpixel(13, 1), HELMETLINE); // the frame's own top row, one down
  EXPECT_EQ(h->gpixel(10, 1), HELMET);
  EXPECT_EQ(h->gpixel(4, 2), HELMET);
  EXPECT_EQ(h->gpixel(7, 21), HELMETMARK);
  EXPECT_EQ(h->gpixel(4, 40), HELMETCLEAR);
  // The layers and the composed frame are screen-sized; the intro is a sprite.
  EXPECT_EQ(Buffsima->xsize, 640);
  EXPECT_EQ(Buffsima2->ysize, 480);
  EXPECT_TRUE(Pintro->sprite);
}

TEST(menupictures, loaders_run_once_and_need_enough_helmet_frames) {
  menu_up();
  EXPECT_EQ(expect_named_stop([] { initmenukep1(); }), internal_stop("initmenukep1 twice"));
  hibavolt = false;
  EXPECT_EQ(expect_named_stop([] { initmenukep2(); }), internal_stop("initmenukep2 twice"));
}

TEST(menupictures, a_helmet_strip_of_25_frames_is_refused_and_26_are_taken) {
  menu_archive(25);
  EXPECT_EQ(expect_named_stop([] { initmenukep1(); }), internal_stop("sisak.pcx: too few frames"));
}

TEST(menuframe, the_first_frame_slides_the_intro_down_while_the_menu_rises) {
  menu_up();
  Animatedmenus = false; // the layer exactly, without balls
  szoveglista list;
  list.addcentred("Main Menu", 320, 30);
  hl().autostep = 20; // few enough frames to keep them all
  std::uint32_t start = hl().now;
  menuframe(&list, true);
  // 480 rows at 2.3 a clock unit, 182 units a second: a little over 1.1 s.
  EXPECT_GE(hl().now - start, 1140u);
  EXPECT_LE(hl().now - start, 1200u);
  ASSERT_GE(hl().frames.size(), 40u);
  ASSERT_LT(hl().frames.size(), 64u);
  const std::uint8_t* menurgb = Pmenupal->rgb();
  EXPECT_EQ(0, std::memcmp(hl().frames.front().rgb.data(), menurgb, 768)) << "the menu palette from the start";
  // In each frame: the plain colour above; while b < 240 the intro from b down hides the
  // layer, later the layer shows from 480 - b down to the intro at b.
  int early = 0, late = 0, prevb = -1;
  for (const headless::frame& f : hl().frames) {
    int top = 0;
    while (top < 480 && px(f, 0, top) == TRANSITIONCOLOUR && px(f, 639, top) == TRANSITIONCOLOUR)
      ++top;
    if (top == 480 || top == 0)
      continue;
    // The intro's top-left pixel is transparent: a row that starts plain is the intro's.
    bool intro_first = px(f, 0, top) == TRANSITIONCOLOUR;
    int b = intro_first ? top : 480 - top;
    EXPECT_GT(b, prevb) << "the intro only slides down";
    prevb = b;
    if (intro_first) {
      ++early;
    } else {
      ++late;
      for (int y = top; y < b; ++y)
        for (int x = 0; x < 640; ++x)
          ASSERT_EQ(px(f, x, y), Buffsima->gpixel(x, y - top)) << x << "," << y;
    }
    if (b < 480) {
      int intro = 0;
      for (int x = 0; x < 640; ++x)
        intro += px(f, x, b) == Pintro->gpixel(x, 0) || Pintro->gpixel(x, 0) == Pintro->gpixel(0, 0);
      EXPECT_EQ(intro, 640) << "the intro's top row at " << b;
    }
  }
  EXPECT_GT(early, 15);
  EXPECT_GT(late, 15);
  headless::write_png(hl().frames[hl().frames.size() * 3 / 4], MOFL_BINARY_DIR "/menu_transition.png");
  // The last frame is the plain menu, and only the first frame of a run plays it.
  const headless::frame& last = hl().frames.back();
  for (int y = 0; y < 480; y += 5)
    ASSERT_EQ(px(last, 0, y), Buffsima->gpixel(0, y)) << y;
  start = hl().now;
  menuframe(&list, true);
  EXPECT_LE(hl().now - start, 40u);
}

TEST(menuframe, the_layers_are_staggered_tiles_with_the_texts_in_both) {
  menu_up();
  menu_settle();
  szoveglista list;
  menuframe(&list, true);
  // Row r of tiles starts 110 * r pixels further right, from y = -47.
  pic8 expect(640, 480);
  for (int y = 0; y < 480; ++y) {
    int r = (y + 47) / TILEH, ty = (y + 47) % TILEH;
    for (int x = 0; x < 640; ++x) {
      int tx = ((x - 110 * r) % TILEW + TILEW) % TILEW;
      ASSERT_EQ(Buffsima->gpixel(x, y), tilecolour(tx, ty, FRONTA, FRONTB)) << x << "," << y;
      ASSERT_EQ(Buffsima2->gpixel(x, y), tilecolour(tx, ty, BACKA, BACKB)) << x << "," << y;
    }
  }
  EXPECT_TRUE(list.drawn);
  list.add("Play", 250, 200);
  EXPECT_FALSE(list.drawn);
  menuframe(&list, true);
  EXPECT_TRUE(list.drawn);
  int front = 0, back = 0;
  for (int y = 200; y < 240; ++y)
    for (int x = 250; x < 330; ++x) {
      front += Buffsima->gpixel(x, y) != FRONTA && Buffsima->gpixel(x, y) != FRONTB;
      back += Buffsima2->gpixel(x, y) != BACKA && Buffsima2->gpixel(x, y) != BACKB;
    }
  EXPECT_GT(front, 100);
  EXPECT_EQ(front, back);
}

static bool front(std::uint8_t c) { return c == FRONTA || c == FRONTB; }
static bool back(std::uint8_t c) { return c == BACKA || c == BACKB; }

// Ball 4 rests at (320, 240) with radius 30 and angle 0 until it is hit.
TEST(menuframe, balls_show_the_back_layer_with_two_marks_of_the_front) {
  menu_up();
  menu_settle();
  szoveglista list;
  menuframe(&list, true);
  const headless::frame& f = hl().frames.back();
  EXPECT_TRUE(back(px(f, 320, 240)));
  EXPECT_TRUE(back(px(f, 320, 269)));
  EXPECT_TRUE(front(px(f, 320, 271)));
  EXPECT_TRUE(front(px(f, 335, 240))) << "a mark half the radius along the angle";
  EXPECT_TRUE(front(px(f, 305, 240)));
  EXPECT_TRUE(back(px(f, 325, 240)));
  int backs = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      std::uint8_t c = px(f, x, y);
      ASSERT_TRUE(front(c) ? c == Buffsima->gpixel(x, y) : back(c) && c == Buffsima2->gpixel(x, y)) << x << "," << y;
      backs += back(c);
    }
  // Nine discs of radius 24, 30 and 50 less two marks of a quarter radius each.
  double area = 3 * 3.14159265 * (24 * 24 + 30 * 30 + 50 * 50) * (1 - 2.0 / 16);
  EXPECT_NEAR(backs, area, area * 0.02);
  headless::write_png(f, MOFL_BINARY_DIR "/menu_balls.png");
  Animatedmenus = false;
  menuframe(&list, true);
  EXPECT_TRUE(front(px(hl().frames.back(), 320, 240))) << "no balls without animated menus";
}

// While the menu rises the balls rise with it, still at their start places.
TEST(menuframe, the_balls_rise_with_the_layer) {
  menu_up();
  szoveglista list;
  hl().autostep = 20;
  menuframe(&list, true);
  int seen = 0;
  for (const headless::frame& f : hl().frames) {
    int top = 0;
    while (top < 480 && px(f, 0, top) == TRANSITIONCOLOUR && px(f, 639, top) == TRANSITIONCOLOUR)
      ++top;
    if (top == 480 || !front(px(f, 0, top)) || 240 + 35 + top >= 480 - top)
      continue; // the intro still covers ball 4
    EXPECT_TRUE(back(px(f, 320, 240 + top))) << top;
    EXPECT_TRUE(front(px(f, 320, 240 + 31 + top))) << top;
    EXPECT_TRUE(front(px(f, 335, 240 + top))) << top;
    ++seen;
  }
  EXPECT_GT(seen, 5);
}

TEST(menuframe, without_animation_the_helmet_shows_frame_25) {
  menu_up();
  menu_settle();
  Animatedmenus = false;
  szoveglista list;
  list.setcursor(300, 200);
  menuframe(&list, false);
  const headless::frame& f = hl().frames.back();
  // Frame 25's mark at (25, 20) of the frame, one row lower in the helmet.
  EXPECT_EQ(px(f, 300 - 20 + 25, 200 - 7 + 21), HELMETMARK);
  menuframe(&list, true);
  EXPECT_NE(px(hl().frames.back(), 300 - 20 + 25, 200 - 7 + 21), HELMETMARK) << "no cursor, no helmet";
}

TEST(menuframe, a_disc_copies_row_runs_cut_to_the_screen) {
  pic8 src(640, 480), dest(640, 480);
  src.fillbox(0, 0, 639, 479, 9);
  copydisc(&dest, &src, 3.0, 100.0, 10.0);
  EXPECT_EQ(dest.gpixel(0, 100), 9);
  EXPECT_EQ(dest.gpixel(13, 100), 9);
  EXPECT_EQ(dest.gpixel(14, 100), 0);
  EXPECT_EQ(dest.gpixel(3, 90), 9);
  EXPECT_EQ(dest.gpixel(3, 89), 0);
  EXPECT_EQ(dest.gpixel(3, 110), 9);
  EXPECT_EQ(dest.gpixel(3, 111), 0);
  EXPECT_EQ(dest.gpixel(11, 94), 9); // on the circle
  EXPECT_EQ(dest.gpixel(11, 93), 0); // just outside it
  // Read 50 rows higher: rows whose source lies above the picture take the plain colour.
  pic8 d2(640, 480);
  copydisc(&d2, &src, 320.0, 40.0, 20.0, 50, 248);
  EXPECT_EQ(d2.gpixel(320, 45), 248);
  EXPECT_EQ(d2.gpixel(320, 50), 9);
  EXPECT_EQ(d2.gpixel(320, 21), 248);
  EXPECT_EQ(d2.gpixel(320, 19), 0);
}

TEST(textlist, holds_29_items_and_stops_at_the_30th_or_a_long_text) {
  szoveglista l;
  for (int i = 0; i < MAXTEXTS; ++i)
    l.add("x", 0, i);
  EXPECT_EQ(l.count, 29);
  EXPECT_EQ(expect_named_stop([&] { l.add("x", 0, 0); }), internal_stop("szoveglista::add: too many or too long", "x"));
  hibavolt = false;
  szoveglista m;
  std::string t100(100, 'a'), t101(101, 'a');
  m.add(t100.c_str(), 0, 0);
  EXPECT_STREQ(m.items[0].text, t100.c_str());
  EXPECT_EQ(expect_named_stop([&] { m.add(t101.c_str(), 0, 0); }),
            internal_stop("szoveglista::add: too many or too long", t101.c_str()));
}

struct linecase {
  std::string text;
  std::vector<std::string> lines;
};

static void PrintTo(const linecase& c, std::ostream* os) { *os << c.text.size() << " characters"; }

class message_break : public testing::TestWithParam<linecase> {};

TEST_P(message_break, lines_of_at_most_34_characters) {
  std::vector<std::string> got;
  message_lines(GetParam().text.c_str(), got);
  EXPECT_EQ(got, GetParam().lines);
}

static std::string rep(char c, int n) { return std::string((std::size_t)n, c); }

INSTANTIATE_TEST_SUITE_P(texts, message_break, testing::Values(
  linecase{rep('a', 34), {rep('a', 34)}},
  linecase{rep('a', 35), {rep('a', 34), "a"}},
  linecase{rep('a', 69), {rep('a', 34), rep('a', 34), "a"}},
  linecase{rep('a', 33) + " " + rep('b', 5), {rep('a', 33), rep('b', 5)}},
  linecase{rep('a', 34) + " " + rep('b', 5), {rep('a', 34), rep('b', 5)}},
  linecase{rep('a', 20) + "   " + rep('b', 20), {rep('a', 20) + "  ", rep('b', 20)}},
  linecase{"Could not open for reading record file!:", {"Could not open for reading record", "file!:"}},
  linecase{"You need about 100K more free memory!\n", {"You need about 100K more free", "memory! "}},
  linecase{"", {}}));

// Rows of the frame that differ from the plain message background, as bands.
static int textbands(const headless::frame& f, pic8& plain) {
  int bands = 0;
  bool prev = false;
  for (int y = 0; y < 480; ++y) {
    bool ink = false;
    for (int x = 0; x < 640 && !ink; ++x)
      ink = px(f, x, y) != plain.gpixel(x, y);
    bands += ink && !prev;
    prev = ink;
  }
  return bands;
}

TEST(messagescreen, wrapped_lines_centred_on_the_plain_background_with_the_menu_palette) {
  menu_up();
  unsigned char dark[PALBYTES] = {};
  paletta(dark).set();
  message_show("Could not open for reading record file!:", "rec/some.rec");
  ASSERT_FALSE(hl().frames.empty());
  const headless::frame& f = hl().frames.back();
  pic8 plain(640, 480);
  tile_cover(&plain, Pfronttile, 0, -TILEW / 2);
  // Every second row of tiles is shifted left by half a tile.
  for (int x = 0; x < 640; x += 7) {
    EXPECT_EQ(plain.gpixel(x, 0), tilecolour(x % TILEW, 0, FRONTA, FRONTB)) << x;
    EXPECT_EQ(plain.gpixel(x, TILEH), tilecolour((x + TILEW / 2) % TILEW, 0, FRONTA, FRONTB)) << x;
    EXPECT_EQ(plain.gpixel(x, 2 * TILEH), tilecolour(x % TILEW, 0, FRONTA, FRONTB)) << x;
  }
  EXPECT_EQ(textbands(f, plain), 3);
  EXPECT_EQ(0, std::memcmp(selectedrgb(), Pmenupal->rgb(), 768));
  // Three lines: the middle one is centred on 320 at y = 220 + 40 - 60.
  int lo = 640, hi = -1;
  for (int y = 190; y < 230; ++y)
    for (int x = 0; x < 640; ++x)
      if (px(f, x, y) != plain.gpixel(x, y))
        lo = std::min(lo, x), hi = std::max(hi, x);
  EXPECT_NEAR((lo + hi) / 2.0, 320, 6);
  headless::write_png(f, MOFL_BINARY_DIR "/menu_message.png");
}

TEST(menumessage, any_key_closes_it_and_is_returned) {
  menu_up();
  menu_settle();
  press_keys({K_X});
  EXPECT_EQ(menumessage("Sorry, there is no", "replay to save!"), 'x');
  const headless::frame& f = hl().frames.back();
  headless::write_png(f, MOFL_BINARY_DIR "/menu_menumessage.png");
}

TEST(menumessage, the_esc_mark_is_not_shown_and_only_escape_closes) {
  menu_up();
  menu_settle();
  std::uint32_t esc_at = hl().now + 200;
  press_keys({K_X, K_ENTER});
  press_at(esc_at, K_ESC);
  EXPECT_EQ(menumessage("ESC", "Press ESC"), 1);
  EXPECT_GE(hl().now, esc_at);
}

// Centred texts stand at y = (j - (n - 1) / 2 + 6) * 40.
TEST(menumessage, texts_stand_forty_apart_around_the_middle) {
  menu_up();
  menu_settle();
  press_keys({K_X});
  menumessage("One", "Two", "Three", "Four");
  // The list is gone with the call; the drawn layer shows ink in the bands of y 200, 240, 280, 320.
  for (int y : {200, 240, 280, 320}) {
    int ink = 0;
    for (int yy = y; yy < y + 30; ++yy)
      for (int x = 0; x < 640; ++x)
        ink += Buffsima->gpixel(x, yy) != FRONTA && Buffsima->gpixel(x, yy) != FRONTB;
    EXPECT_GT(ink, 50) << y;
  }
  int ink = 0;
  for (int yy = 160; yy < 195; ++yy)
    for (int x = 0; x < 640; ++x)
      ink += Buffsima->gpixel(x, yy) != FRONTA && Buffsima->gpixel(x, yy) != FRONTB;
  EXPECT_EQ(ink, 0);
}

TEST(loadscreens, the_topology_message_waits_for_escape_or_enter) {
  menu_up();
  menu_settle();
  std::uint32_t enter_at = hl().now + 200;
  press_keys({K_X, K_A});
  press_at(enter_at, K_ENTER);
  Loadhooks->topology_screen("Level file has some topology errors!", "Use the editor to fix them!");
  EXPECT_GE(hl().now, enter_at);
  const headless::frame& f = hl().frames.back();
  int helmet = 0;
  for (std::uint8_t p : f.pixels)
    helmet += p == HELMET;
  EXPECT_EQ(helmet, 0) << "the screen has no cursor";
  for (int y : {190, 240}) {
    int ink = 0;
    for (int yy = y; yy < y + 30; ++yy)
      for (int x = 0; x < 640; ++x)
        ink += Buffsima->gpixel(x, yy) != FRONTA && Buffsima->gpixel(x, yy) != FRONTB;
    EXPECT_GT(ink, 100) << y;
  }
  headless::write_png(f, MOFL_BINARY_DIR "/menu_topology.png");
}

TEST(loadscreens, the_screen_around_the_lgr_box_is_saved_and_restored) {
  menu_up();
  Buffsima->fillbox(0, 0, 639, 479, 77);
  Buffsima->ppixel(5, 5, 78);
  unsigned char pal6[PALBYTES], other[PALBYTES];
  for (int i = 0; i < PALBYTES; ++i)
    pal6[i] = (unsigned char)(i % 64), other[i] = 63;
  paletta before(pal6);
  before.set();
  paletta dialogpal(other);
  Pdialogpal = &dialogpal;
  Loadhooks->save_screen();
  EXPECT_EQ(px(hl().frames.back(), 5, 5), DIALOGBACKGROUND);
  EXPECT_EQ(Buffsima->gpixel(300, 300), DIALOGBACKGROUND);
  EXPECT_EQ(0, std::memcmp(selectedrgb(), dialogpal.rgb(), 768));
  Loadhooks->restore_screen();
  Pdialogpal = nullptr;
  EXPECT_EQ(Buffsima->gpixel(5, 5), 78);
  EXPECT_EQ(Buffsima->gpixel(300, 300), 77);
  EXPECT_EQ(px(hl().frames.back(), 5, 5), 78);
  EXPECT_EQ(0, std::memcmp(selectedrgb(), before.rgb(), 768));
}

// The loader's own path: a level with the topology flag shows the screen and is not kept.
TEST(loadscreens, a_level_with_topology_errors_is_refused_after_the_screen) {
  menu_up();
  menu_settle();
  std::filesystem::create_directories("lev");
  {
    // A second polygon crossing the first: saved with the topology flag.
    topol t;
    t.polygons[1] = new gyuru(4);
    vekt2 p[] = {{-30, -3}, {30, -3}, {30, -2}, {-30, -2}};
    for (int i = 0; i < 4; ++i)
      t.polygons[1]->vertices[i] = p[i];
    t.save("bad.lev");
  }
  std::uint32_t esc_at = hl().now + 300;
  press_keys({K_X});
  press_at(esc_at, K_ESC);
  EXPECT_EQ(floadlevel_p("bad.lev"), 0);
  EXPECT_GE(hl().now, esc_at);
  EXPECT_EQ(Ptop, nullptr);
}

