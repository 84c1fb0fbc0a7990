// Level drawing in the editor and the verbose topology check: toggling, glyphs, view flags, boxes and view moves.
#include <gtest/gtest.h>

#include <cstring>

#include "edfix.h"
#include "level/topol.h"
#include "leveleditor/edstate.h"
#include "leveleditor/leveldraw.h"
#include "leveleditor/topolbox.h"
#include "leveleditor/view.h"
#include "platform/display.h"
#include "support/testsupport.h"

namespace {

// Tests the level drawing and the topology check by looking at pixels and at the view. Drawing
// toggles pixels, so drawing the same thing twice restores the picture, and many checks compare
// copies of Buffsima taken before and after. The topology tests spoil a new level in one way,
// queue the Enter that closes the message box, and then check the answer, the box and where the
// view went. The fixture makes the level in Ptop and deletes it at the end.
struct drawfix {
  drawfix() {
    ed_up();
    Ptop = new topol();
    ed_clear(3);
  }
  ~drawfix() {
    delete Ptop;
    Ptop = nullptr;
  }
};

// Copies the 640 by 480 screen row by row, the same order as buffsima_pixels, so the two can be
// compared directly.
std::vector<std::uint8_t> screen() { return {frontsurface(), frontsurface() + 640 * 480}; }

TEST(leveldraw, a_level_drawn_twice_leaves_buffer_and_screen_unchanged) {
  drawfix f;
  Ptop->polygons[1] = new gyuru();
  // The second polygon is the default one shrunk to 0.3 and moved up by 3, as y grows downwards on
  // the screen.
  for (int i = 0; i < 4; i++)
    Ptop->polygons[1]->vertices[i] = Ptop->polygons[1]->vertices[i] * 0.3 + vekt2(0, -3);
  Ptop->polygons[1]->fu = 1;
  Ptop->objects[2] = new kerek(5, -1, KEREK_FOOD);
  Ptop->objects[3] = new kerek(-6, -1, KEREK_KILLER);
  Ptop->pictures[0] = new sp(3, -4, "", "", "");
  Ptop->pictures[0]->szel = 2;
  Ptop->pictures[0]->mag = 1.5;
  // Called after everything is placed, so that the view takes in the new objects too.
  zoomfill();
  std::vector<std::uint8_t> b0 = buffsima_pixels(), s0 = screen();
  levelrajz(*Ptop);
  std::vector<std::uint8_t> b1 = buffsima_pixels();
  EXPECT_NE(b1, b0);
  // Drawing goes to the buffer and the screen alike, with no separate call to show it.
  EXPECT_EQ(screen(), b1);
  levelrajz(*Ptop);
  EXPECT_EQ(buffsima_pixels(), b0);
  EXPECT_EQ(screen(), s0);
}

TEST(leveldraw, the_view_flags_choose_what_is_drawn) {
  drawfix f;
  // The objects go first, as they would be drawn whatever the polygon and grass flags say and
  // spoil the comparison with the empty picture.
  delete Ptop->objects[0];
  delete Ptop->objects[1];
  Ptop->objects[0] = Ptop->objects[1] = nullptr;
  zoomfill();
  std::vector<std::uint8_t> b0 = buffsima_pixels();
  Viewflags.polygons = false;
  levelrajz(*Ptop);
  EXPECT_EQ(buffsima_pixels(), b0);
  Viewflags.polygons = true;
  // With fu at 1 the polygon follows the grass flag: it stays hidden although the polygon flag is
  // on again.
  Ptop->polygons[0]->fu = 1;
  Viewflags.grass = false;
  levelrajz(*Ptop);
  EXPECT_EQ(buffsima_pixels(), b0);
  Viewflags.grass = true;
  levelrajz(*Ptop);
  EXPECT_NE(buffsima_pixels(), b0);
}

// Is any pixel within one of the world point's pixel toggled?
bool marked(vekt2 w) {
  int x = world2screenx(w.x), y = world2screeny(w.y);
  // The one pixel of slack allows for rounding between world and screen coordinates.
  for (int dy = -1; dy <= 1; dy++)
    for (int dx = -1; dx <= 1; dx++)
      if (bpx(x + dx, y + dy) != 3)
        return true;
  return false;
}

TEST(leveldraw, each_kind_of_object_shows_its_own_letter) {
  drawfix f;
  setview(0, 0, 2); // 266 pixels a unit
  // Five probe points tell the letters E, F, S and K apart. E and F differ at the bottom stroke, S
  // lacks the upright on the left and has the low right curve, and K shows the upright alone at
  // these points.
  struct c {
    int kind;
    bool left, bottom, top, middle, rightlow;
  } kinds[] = {
      {KEREK_EXIT, true, true, true, true, false},
      {KEREK_FOOD, true, false, true, true, false},
      {KEREK_START, false, true, true, true, true},
      {KEREK_KILLER, true, false, false, false, false},
  };
  for (const c& k : kinds) {
    SCOPED_TRACE(k.kind);
    ed_clear(3);
    kerek o(0, 0, k.kind);
    kerekrajz(o);
    EXPECT_EQ(marked({-0.15, 0.15}), k.left);
    EXPECT_EQ(marked({0, 0.3}), k.bottom);
    EXPECT_EQ(marked({0, -0.3}), k.top);
    EXPECT_EQ(marked({-0.05, 0}), k.middle);
    EXPECT_EQ(marked({0.15, 0.15}), k.rightlow);
    EXPECT_TRUE(marked({0.4, 0}));   // the circle
    EXPECT_FALSE(marked({0.3, 0.05})); // between circle and letter
    // The second call takes the glyph away again, circle included.
    kerekrajz(o);
    EXPECT_FALSE(marked({0.4, 0}));
  }
  kerek bad(0, 0, 5);
  EXPECT_EQ(expect_named_stop([&] { kerekrajz(bad); }), internal_stop("kerekrajz: tipus"));
}

// An edge can be asked for from either of its ends. Both must give exactly the same pixels, or
// toggling it off from the other end would leave specks behind.
TEST(leveldraw, edges_are_drawn_from_the_lower_index_whichever_side_asks) {
  drawfix f;
  zoomfill();
  const gyuru& g = *Ptop->polygons[0];
  std::vector<std::uint8_t> b0 = buffsima_pixels();
  // The edge after vertex 3 (the closing one) is the edge before vertex 0.
  kirajz(g, 3, true, false);
  kirajz(g, 0, false, false);
  EXPECT_EQ(buffsima_pixels(), b0);
  kirajz(g, 1, true, true);
  kirajz(g, 2, false, true);
  EXPECT_EQ(buffsima_pixels(), b0);
  // The solid and the dashed form of an edge differ.
  kirajz(g, 1, true, false);
  kirajz(g, 1, true, true);
  EXPECT_NE(buffsima_pixels(), b0);
}

TEST(leveldraw, a_polygon_of_too_few_vertices_stops_the_drawing) {
  drawfix f;
  Ptop->polygons[0]->pontszam = 2;
  EXPECT_EQ(expect_named_stop([&] { osszrajz(*Ptop->polygons[0]); }), internal_stop("osszrajz: pontszam"));
  // Put back so that the polygon is whole again when the fixture deletes the level.
  Ptop->polygons[0]->pontszam = 4;
}

// A box with n message lines has its background two pixels below its top edge.
int boxtop(int n) { return 240 - (20 * n + 50) / 2; }

TEST(topolbox, crossing_edges_show_the_box_and_move_the_view_onto_the_crossing) {
  drawfix f;
  // A bow tie: the edges 0-1 and 2-3 cross at (0, -3).
  gyuru& g = *Ptop->polygons[0];
  g.vertices[0] = {-24, -8};
  g.vertices[1] = {24, 2};
  g.vertices[2] = {24, -8};
  g.vertices[3] = {-24, 2};
  // The view starts far from the crossing, so a centre at (0, -3) afterwards must come from the
  // check.
  setview(50, 50, 30);
  script().key(S_ENTER);
  EXPECT_EQ(check_topology(), 1);
  EXPECT_NEAR(View.centre.x, 0, 1e-6);
  EXPECT_NEAR(View.centre.y, -3, 1e-6);
  EXPECT_NEAR(View.max.x - View.min.x, MINVIEWWIDTH, 1e-12);
  EXPECT_TRUE(Ed.redraw_all);
  // Three lines give a half height of (60 + 50) / 2 = 55, so the frame is at y = 185 and the
  // background at 187.
  EXPECT_EQ(bpx(320, boxtop(3) + 2), ED_BOX);
  EXPECT_EQ(bpx(320, boxtop(3)), ED_FRAME);
}

TEST(topolbox, an_object_outside_moves_the_view_and_a_good_level_gets_its_box) {
  drawfix f;
  Ptop->objects[2] = new kerek(30, 0, KEREK_FOOD);
  script().key(S_ENTER);
  EXPECT_EQ(check_topology(), 1);
  EXPECT_NEAR(View.centre.x, 30, 1e-9);
  EXPECT_NEAR(View.max.x - View.min.x, 1.5, 1e-12);
  ed_clear(3);
  Ed.redraw_all = false;
  // Moving the same object inside makes the level good, so the second check answers 0 and leaves
  // the view where it was just set.
  Ptop->objects[2]->r = {0, 0};
  setview(5, 5, 20);
  script().key(S_ENTER);
  EXPECT_EQ(check_topology(), 0);
  EXPECT_NEAR(View.centre.x, 5, 1e-9); // the view stays
  EXPECT_EQ(bpx(320, boxtop(1) + 2), ED_BOX);
}

TEST(topolbox, the_start_in_the_ground_gets_its_box_and_the_view_moves_onto_it) {
  drawfix f;
  // An island around the start: the start lies in ground.
  gyuru* i = new gyuru();
  i->vertices[0] = {1, 0};
  i->vertices[1] = {3, 0};
  i->vertices[2] = {3, 1};
  i->vertices[3] = {1, 1};
  // The island covers x from 1 to 3 and y from 0 to 1. The view must come to x = 2, with the same
  // width of 1.5 as for an object outside.
  Ptop->polygons[1] = i;
  setview(-10, -3, 20);
  script().key(S_ENTER);
  EXPECT_EQ(check_topology(), 1);
  EXPECT_NEAR(View.centre.x, 2, 1e-9);
  EXPECT_NEAR(View.max.x - View.min.x, 1.5, 1e-12);
  EXPECT_EQ(bpx(320, boxtop(7) + 2), ED_BOX);
}

} // namespace
