// The editor view and line: zoom limits and values, the pull-back, windows, conversions, the toggling line.
#include <gtest/gtest.h>

#include <cmath>

#include "edfix.h"
#include "level/topol.h"
#include "leveleditor/edstate.h"
#include "leveleditor/view.h"
#include "platform/display.h"
#include "support/testsupport.h"

namespace {

// Works on the global View, so it reports whatever the last setview or zoom call left there.
double width() { return View.max.x - View.min.x; }

// The current level for the pull-back; the default level spans x -24..24, y -8..2.
struct withlevel {
  // Ptop is overwritten without being freed, so one withlevel at a time; setview reads the level's
  // extent through it when it pulls a view back.
  withlevel() { Ptop = new topol(); }
  // Nulling the pointer keeps a later test from using the freed level.
  ~withlevel() {
    delete Ptop;
    Ptop = nullptr;
  }
};

TEST(view, widths_are_clamped_at_both_zoom_limits) {
  withlevel l;
  struct c {
    double asked, got;
  } cases[] = {{170.0, 170.0}, {170.001, 170.0}, {169.9, 169.9}, {0.017, 0.017}, {0.0169, 0.017},
               {0.018, 0.018}, {1e-7, 0.017}};
  // Both limits are inclusive: 170.0 and 0.017 come back as asked, while 170.001 and 0.0169 land
  // on the limit next to them.
  for (const c& k : cases) {
    setview(0, 0, k.asked);
    EXPECT_NEAR(width(), k.got, 1e-12) << k.asked;
    // The view is 532 pixels wide, so the scale runs from about 3.1 pixels a unit at width 170 to
    // about 31294 at 0.017; hence a tolerance relative to the scale.
    EXPECT_NEAR(View.scale, 532 / k.got, 1e-6 * View.scale);
    EXPECT_NEAR(View.max.y - View.min.y, k.got / ASPECT, 1e-12);
    // Half the diagonal of a square with the view's width, plus one percent: about 121.4 for width
    // 170. Lines are cut to this circle before they are drawn.
    EXPECT_NEAR(View.clip_radius, std::sqrt(2.0) * k.got * 0.505, 1e-12);
  }
}

TEST(view, zoom_out_stops_at_170_and_zoom_value_reads_1_then_10000_at_the_smallest) {
  withlevel l;
  setview(0, 0, 1);
  int steps = 0;
  double last = 0;
  // Each zoom-out multiplies the width by 1.5: from 1 the twelfth gives about 129.7, the
  // thirteenth would give 194.6 and is held at 170, and the fourteenth changes nothing and ends
  // the loop. The step bound stops a zoom that never settles.
  while (width() != last && steps < 100) {
    last = width();
    zoomout();
    steps++;
  }
  EXPECT_EQ(width(), 170.0);
  EXPECT_EQ(getzoomvalue(), 1.0);
  char text[32];
  std::snprintf(text, sizeof text, "%f", getzoomvalue());
  EXPECT_STREQ(text, "1.000000");
  // A width of 0 is raised to 0.017, and the zoom value is 170 over the width: 170 / 0.017 =
  // 10000.
  setview(0, 0, 0);
  EXPECT_NEAR(getzoomvalue(), 10000, 1e-6);
  setview(0, 0, 1.5);
  zoomout();
  EXPECT_NEAR(width(), 2.25, 1e-12);
}

TEST(view, a_view_far_from_the_level_is_pulled_back_to_170_from_its_far_side) {
  withlevel l;
  // Asked for, the right edge would be 1005; the limit is -24 + 170 = 146, so the view slides to
  // 136..146 with its width kept.
  setview(1000, 0, 10);
  EXPECT_NEAR(View.max.x, -24 + 170.0, 1e-9); // right edge not right of the level's left + 170
  EXPECT_NEAR(width(), 10, 1e-9);
  setview(-1000, 0, 10);
  EXPECT_NEAR(View.min.x, 24 - 170.0, 1e-9);
  setview(0, 1000, 10);
  EXPECT_NEAR(View.max.y, -8 + MAXVIEWHEIGHT, 1e-9);
  setview(0, -1000, 10);
  EXPECT_NEAR(View.min.y, 2 - MAXVIEWHEIGHT, 1e-9);
  // Near the level nothing moves, and the centre is the corners' middle.
  setview(100, 0, 10);
  EXPECT_NEAR(View.centre.x, 100, 1e-9);
  // The right edge would be 146.5, half a unit over the limit, so the centre moves from 141.5 back
  // to 141.
  setview(-24 + 170 - 5 + 0.5, 0, 10);
  EXPECT_NEAR(View.centre.x, -24 + 170 - 5, 1e-9);
}

TEST(view, zoom_windows_keep_the_whole_window_in_sight_and_ignore_tiny_ones) {
  withlevel l;
  setview(0, 0, 53.2); // 10 pixels a unit
  edview before = View;
  // Narrower than 1e-7 world units: nothing happens.
  View.scale = 1e9;
  // Scale and inverse are set by hand and must stay reciprocal, as the conversions may use either.
  View.invscale = 1e-9;
  edview tiny = View;
  // Both corners share a column, so the width is 0, while the 200 rows make 2e-7 units: one side
  // under the limit is enough to ignore the window.
  zoomwindow(200, 100, 200, 300);
  EXPECT_EQ(View.min.x, tiny.min.x);
  EXPECT_EQ(View.max.x, tiny.max.x);
  View = before;
  // Tall and narrow: its height fills the view.
  zoomwindow(300, 300, 320, 100);
  // At 10 pixels a unit the window is 2 by 20 units. The second corner lies above the first, so
  // the corners may come in either order.
  EXPECT_NEAR(View.max.y - View.min.y, 20.0, 1e-9);
  EXPECT_NEAR(width(), 20.0 * ASPECT, 1e-9);
  View = before;
  // Wide and low: its width fills the view.
  zoomwindow(150, 200, 450, 210);
  EXPECT_NEAR(width(), 30.0, 1e-9);
}

TEST(view, zoom_fill_shows_the_level_with_five_percent_around) {
  withlevel l;
  zoomfill();
  // The default level is 48 wide and 10 high: its width decides.
  EXPECT_NEAR(width(), 48 * 1.05, 1e-9);
  EXPECT_NEAR(View.centre.x, 0, 1e-9);
  EXPECT_NEAR(View.centre.y, -3, 1e-9);
}

TEST(view, conversions_round_trip_and_the_hit_radius_is_ten_pixels) {
  withlevel l;
  setview(3.3, -1.7, 7.9);
  // The first and last column and row of the working area are included, where a rounding slip
  // would fall outside it.
  for (int x : {107, 108, 400, 639})
    for (int y : {36, 37, 250, 479}) {
      vekt2 w = screen2world(x, y);
      // Exact equality: the way back has to round, since a plain cut could turn 399.9999 into 399.
      EXPECT_EQ(world2screenx(w.x), x);
      EXPECT_EQ(world2screeny(w.y), y);
    }
  EXPECT_NEAR(screen2worldx(107), View.min.x, 1e-12);
  EXPECT_NEAR(screen2worldy(36), View.min.y, 1e-12);
  EXPECT_NEAR(hitradius(), 10 / View.scale, 1e-12);
}

// Lines on a plain picture: every pixel toggled an odd number of times differs.
struct canvas {
  // The copy in base has to come last, after the clear, because changed() measures against it.
  canvas() {
    ed_up();
    Ptop = new topol();
    setview(0, 0, 53.2); // 10 pixels a unit; (0, 0) is pixel (373, 257.5)
    ed_clear(3);
    base = buffsima_pixels();
  }
  ~canvas() {
    delete Ptop;
    Ptop = nullptr;
  }
  // Looks at the buffer alone, not the screen; a pixel toggled twice is equal to base again and
  // does not count.
  int changed() const {
    std::vector<std::uint8_t> now = buffsima_pixels();
    int n = 0;
    for (std::size_t i = 0; i < now.size(); i++)
      n += now[i] != base[i];
    return n;
  }
  std::vector<std::uint8_t> base;
};

TEST(vonal, a_line_drawn_twice_leaves_buffer_and_screen_as_they_were) {
  canvas c;
  std::vector<std::uint8_t> screen(frontsurface(), frontsurface() + 640 * 480);
  vonal({-3, -2}, {4.4, 1.3});
  EXPECT_GT(c.changed(), 50);
  EXPECT_NE(std::vector<std::uint8_t>(frontsurface(), frontsurface() + 640 * 480), screen);
  // The ends must come in the same order as before: reversed, the left-out end would differ and
  // both end pixels would stay toggled.
  vonal({-3, -2}, {4.4, 1.3});
  EXPECT_EQ(c.changed(), 0);
  EXPECT_EQ(std::vector<std::uint8_t>(frontsurface(), frontsurface() + 640 * 480), screen);
}

TEST(vonal, the_second_end_is_left_out_and_the_first_drawn) {
  canvas c;
  // Along a row: columns from A's to B's, B's column left out.
  vekt2 a = screen2world(200, 100), b = screen2world(210, 100);
  // Columns 200 to 209 are toggled, ten pixels.
  vonal(a, b);
  EXPECT_EQ(bpx(200, 100), 3 + ED_TOGGLE);
  EXPECT_EQ(bpx(209, 100), 3 + ED_TOGGLE);
  EXPECT_EQ(bpx(210, 100), 3);
  EXPECT_EQ(bpx(199, 100), 3);
  EXPECT_EQ(c.changed(), 10);
  // Takes the first line away, so the count of 10 below belongs to the reversed line, columns 201
  // to 210.
  vonal(a, b);
  // The other way round, A's column is 210 now.
  vonal(b, a);
  EXPECT_EQ(bpx(210, 100), 3 + ED_TOGGLE);
  EXPECT_EQ(bpx(200, 100), 3);
  EXPECT_EQ(c.changed(), 10);
}

TEST(vonal, a_closed_triangle_colours_each_vertex_once_whatever_its_edge_directions) {
  canvas c;
  vekt2 p[3] = {screen2world(200, 100), screen2world(300, 140), screen2world(230, 220)};
  // Each edge starts where the one before ended, so a vertex is toggled by the edge leaving it and
  // skipped by the one arriving. Drawn by both, it would vanish.
  vonal(p[0], p[1]);
  vonal(p[1], p[2]);
  vonal(p[2], p[0]);
  EXPECT_EQ(bpx(200, 100), 3 + ED_TOGGLE);
  EXPECT_EQ(bpx(300, 140), 3 + ED_TOGGLE);
  EXPECT_EQ(bpx(230, 220), 3 + ED_TOGGLE);
}

TEST(vonal, dashed_lines_draw_every_fourth_row_and_steep_lines_step_over_rows) {
  canvas c;
  vonal(screen2world(300, 100), screen2world(303, 140), true);
  int drawn = 0;
  // Rows 100 to 139, with one spare column on each side of the line. Of these, 100, 104 and so on
  // to 136 are drawn: ten rows.
  for (int y = 100; y < 140; y++)
    for (int x = 299; x <= 304; x++)
      if (bpx(x, y) != 3) {
        drawn++;
        EXPECT_EQ(y % 4, 0) << y;
      }
  EXPECT_EQ(drawn, 10);
  ed_clear(3);
  vonal(screen2world(300, 100), screen2world(303, 140));
  EXPECT_EQ(c.changed(), 40); // one pixel a row
}

TEST(vonal, nothing_outside_the_circle_or_the_area_and_nothing_for_a_point) {
  canvas c;
  double r = View.clip_radius;
  // Passes the centre at twice the clip radius, so it never meets the circle.
  vonal(View.centre + vekt2(r * 2, -r), View.centre + vekt2(r * 2, r));
  vonal({1, 1}, {1 + 5e-9, 1});
  // Left of the working area and above it.
  vonal(screen2world(20, 100), screen2world(100, 100));
  // This row lies within the clip circle, whose radius is about 380 pixels here, so it is the
  // area's top row, 36, that keeps it out.
  vonal(screen2world(200, 10), screen2world(300, 10));
  EXPECT_EQ(c.changed(), 0);
}

TEST(vonal, a_segment_across_the_whole_view_draws_what_its_circle_crossings_draw) {
  canvas c;
  vekt2 a{-1e6, -3e5}, b{1e6, 3e5};
  // The line is about 20 million pixels long, so it has to be cut to the circle before any
  // stepping.
  vonal(a, b);
  std::vector<std::uint8_t> far = buffsima_pixels();
  vonal(a, b);
  vekt2 ca, cb;
  double r = View.clip_radius;
  // Called from each end in turn to get that end's crossing; ca then stands for a and cb for b,
  // which keeps the same end left out.
  ASSERT_TRUE(egyeneskormetszes(a, b - a, View.centre, r, ca));
  ASSERT_TRUE(egyeneskormetszes(b, a - b, View.centre, r, cb));
  vonal(ca, cb);
  EXPECT_EQ(buffsima_pixels(), far);
  EXPECT_GT(c.changed(), 500);
}

TEST(vonal, buffer_only_keeps_the_screen_untouched) {
  canvas c;
  std::vector<std::uint8_t> screen(frontsurface(), frontsurface() + 640 * 480);
  Ed.buffer_only = true;
  vonal({-3, -2}, {4, 1});
  // The flag is global, so it is cleared before the checks.
  Ed.buffer_only = false;
  EXPECT_GT(c.changed(), 50);
  EXPECT_EQ(std::vector<std::uint8_t>(frontsurface(), frontsurface() + 640 * 480), screen);
}

} // namespace

namespace {

TEST(cursor, shown_and_hidden_it_restores_every_pixel_and_takes_either_cross) {
  canvas c;
  Ed.cursorx = 200;
  Ed.cursory = 100;
  pop();
  // Two bars of nine pixels share the centre, which is toggled once: 9 + 9 - 1 = 17.
  EXPECT_EQ(c.changed(), 17);
  for (int i = -4; i <= 4; i++) {
    EXPECT_EQ(bpx(200 + i, 100), 3 + ED_TOGGLE);
    EXPECT_EQ(bpx(200, 100 + i), 3 + ED_TOGGLE);
  }
  EXPECT_EQ(frontsurface()[100 * 640 + 204], 3 + ED_TOGGLE);
  movecursor(0, 0); // at the corner only the pixels on the screen are toggled
  // Columns 0 to 4 and rows 0 to 4 share the corner: 5 + 5 - 1 = 9. The old cross is gone, or its
  // 17 pixels would count too.
  EXPECT_EQ(c.changed(), 9);
  push();
  EXPECT_EQ(c.changed(), 0);
  // Changed while the cursor is hidden, because hiding has to toggle the very shape that showing
  // drew.
  Ed.cursor_on_target = true;
  Ed.cursorx = 300;
  Ed.cursory = 300;
  pop();
  // The second cross is diagonal: its corner is coloured and the tip of the upright cross is not.
  EXPECT_EQ(bpx(304, 296), 3 + ED_TOGGLE);
  EXPECT_EQ(bpx(304, 300), 3);
  push();
  EXPECT_EQ(c.changed(), 0);
  // Hiding a hidden cursor would draw it, so push stops the program instead.
  EXPECT_EQ(expect_named_stop([] { push(); }), internal_stop("push: cursor hidden"));
}

} // namespace
