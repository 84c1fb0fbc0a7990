// The level model's operations: editing vertices, hit tests, ride preparation, names and times.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/error.h"
#include "level/levelfix.h"
#include "support/testsupport.h"

// Drives the level model in memory: each test builds a level, polygon or picture, runs operations
// on it and compares the resulting fields or returned text. Calls that break a precondition run
// inside expect_named_stop, and the text caught there must equal the one internal_stop builds for
// the expected tag. A test that provokes several stops sets hibavolt back to false between them.
// Messages sent through the Levelmessage hook gather in Shown, and the registered reset callback
// clears it together with the global hooks and pointers.
static std::vector<std::string> Shown;
// Joins the lines of one message with "|", so a test can compare a whole box as a single string.
static void fogd(const char* const* l, int n, bool) {
  std::string s;
  for (int i = 0; i < n; i++)
    s += std::string(i ? "|" : "") + l[i];
  Shown.push_back(s);
}

// The comma expression registers the callback while this static is initialized; the value 0 is
// only there to give the variable something to hold. Ptop has to be cleared because a test points
// it at a level that it owns itself.
static int Reset = (on_test_reset([] {
                      Levelmessage = nullptr;
                      Internaltopten = nullptr;
                      Levelwritten = false;
                      Ptop = nullptr;
                      Shown.clear();
                    }),
                    0);

// A default-constructed topol is not empty: it starts with one polygon, an exit in slot 0 and a
// start in slot 1. Only clear() leaves those slots null.
TEST(model, new_level) {
  topol t;
  ASSERT_TRUE(t.polygons[0]);
  EXPECT_EQ(t.polygons[0]->pontszam, 4);
  EXPECT_EQ(t.polygons[0]->capacity, 10);
  EXPECT_EQ(t.polygons[0]->vertices[0].x, -24);
  EXPECT_EQ(t.polygons[0]->vertices[2].y, 2);
  EXPECT_EQ(t.objects[0]->tipus, KEREK_EXIT);
  EXPECT_EQ(t.objects[0]->r.x, -2);
  EXPECT_EQ(t.objects[1]->tipus, KEREK_START);
  EXPECT_EQ(t.objects[1]->r.y, 0.5);
  EXPECT_STREQ(t.levelname, "Unnamed");
  EXPECT_STREQ(t.lgrname, "DEFAULT");
  EXPECT_STREQ(t.foregroundname, "ground");
  EXPECT_STREQ(t.backgroundname, "sky");
  EXPECT_EQ(t.identifier, 0);
  t.clear();
  EXPECT_EQ(t.polygons[0], nullptr);
  EXPECT_EQ(t.objects[1], nullptr);
}

TEST(model, insert_and_delete_vertices) {
  // One vertex below the limit, so exactly one insertion fits before the refusal.
  gyuru g(MAXPONT - 1);
  EXPECT_EQ(g.capacity, MAXPONT - 1 + SPAREVERTICES);
  Levelmessage = fogd;
  g.vertices[5] = {7, 8};
  // The old vertex 5 moves up to index 6, which is where its x of 7 is looked for.
  EXPECT_TRUE(g.beszur(5));
  EXPECT_EQ(g.pontszam, MAXPONT);
  EXPECT_EQ(g.vertices[6].x, 7);
  // At the limit beszur returns false, leaves the count alone and reports through Levelmessage
  // instead of stopping the program.
  EXPECT_FALSE(g.beszur(5));
  EXPECT_EQ(g.pontszam, MAXPONT);
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0], "You cannot add more points to this GYURU!");

  // A full array grows by ten at the first insertion and keeps the vertices.
  gyuru h;
  // Four starting vertices plus six make 10, which fills the array without growing it. The old
  // vertex 3 is pushed to index 9, and the later insertion at 0 pushes it to 10.
  for (int i = 0; i < 6; i++)
    EXPECT_TRUE(h.beszur(3));
  EXPECT_EQ(h.pontszam, 10);
  EXPECT_EQ(h.capacity, 10);
  EXPECT_TRUE(h.beszur(0));
  EXPECT_EQ(h.capacity, 20);
  EXPECT_EQ(h.vertices[1].x, -24);
  EXPECT_EQ(h.vertices[10].y, 2);
  h.ujkoord(1, 5, 6);
  h.torol(0);
  EXPECT_EQ(h.vertices[0].x, 5);
  EXPECT_EQ(h.pontszam, 10);

  // A polygon never drops below three vertices here: deleting from a triangle leaves it unchanged.
  gyuru tri(3);
  tri.torol(1);
  EXPECT_EQ(tri.pontszam, 3);
  // These lambdas capture nothing, so they convert to plain function pointers and receive the
  // polygon as an argument. With three vertices, index 3 is the first one out of range.
  struct {
    void (*f)(gyuru&);
    const char* stop;
  } misuse[] = {{[](gyuru& x) { x.beszur(3); }, "gyuru::beszur-ban k >= pontszam!"},
                {[](gyuru& x) { x.torol(-1); }, "gyuru::torol: k out of range!"},
                {[](gyuru& x) { x.ujkoord(3, 0, 0); }, "gyuru::ujkoord: k out of range!"}};
  for (auto& m : misuse) {
    hibavolt = false;
    EXPECT_EQ(expect_named_stop([&] { m.f(tri); }), internal_stop(m.stop));
  }
}

TEST(model, nearest_hits_and_their_ties) {
  auto t = ures_szint();
  // The slots are filled out of order, so the ties below show that the slot number decides and not
  // the order of creation.
  t->polygons[3] = negyzet({0, 0}, 1);   // vertices (-1,-1) (1,-1) (1,1) (-1,1)
  t->polygons[1] = negyzet({4, 0}, 1);   // (3,-1) ...
  t->polygons[2] = negyzet({0, 10}, 1);
  t->polygons[2]->fu = 1;
  int i;
  double d;
  // Between two vertices of one polygon: the lower index.
  EXPECT_EQ(t->polygons[3]->nearest({0, -1}, i), 1.0);
  EXPECT_EQ(i, 0);
  // Between two polygons: the lower slot.
  EXPECT_EQ(t->nearest_vertex({2, -1}, 5, true, true, i, d), t->polygons[1]);
  // Vertex 1 of polygon 3 at (1,-1) and vertex 0 of polygon 1 at (3,-1) are both 1 away from
  // (2,-1); slot 1 wins.
  EXPECT_EQ(i, 0);
  EXPECT_EQ(d, 1.0);
  EXPECT_EQ(t->nearest_vertex({2, -1}, 0.5, true, true, i, d), nullptr);
  // Grass only when asked; normal polygons only when asked.
  EXPECT_EQ(t->nearest_vertex({0, 9}, 10, true, false, i, d), t->polygons[3]);
  // The grass vertices at (-1,9) and (1,9) are 1 away, while the normal polygon's nearest is about
  // 8.06 away, so allowing grass changes the answer.
  EXPECT_EQ(t->nearest_vertex({0, 9}, 10, true, true, i, d), t->polygons[2]);
  EXPECT_EQ(t->nearest_vertex({0, 0}, 5, false, false, i, d), nullptr);

  t->objects[4] = new kerek(1, 1, KEREK_FOOD);
  t->objects[7] = new kerek(3, 1, KEREK_FOOD);
  // Both foods are 1 away, so the lower slot is returned; a limit of 0.9 excludes them both.
  EXPECT_EQ(t->nearest_object({2, 1}, 2, d), t->objects[4]);
  EXPECT_EQ(t->nearest_object({2, 1}, 0.9, d), nullptr);
  t->pictures[9] = new sp(5, 5, "a", "", "");
  EXPECT_EQ(t->nearest_picture({5, 6}, 2, true, d), t->pictures[9]);
  EXPECT_EQ(t->nearest_picture({5, 6}, 2, false, d), nullptr);
}

TEST(model, picture_constructor_checks) {
  sp s(1, 2, "tree", "", "");
  EXPECT_STREQ(s.picturename, "tree");
  EXPECT_EQ(s.distance, SP_DEFAULTDISTANCE);
  EXPECT_EQ(s.clipping, CLIP_NONE);
  // A null picture name is accepted when a texture and a mask are given.
  sp m(1, 2, nullptr, "ground", "maskhor");
  EXPECT_STREQ(m.maskname, "maskhor");
  EXPECT_EQ(expect_named_stop([] { sp x(0, 0, "ninechars", "", ""); }), internal_stop("sp::sp: nev tul hosszu!"));
  hibavolt = false;
  EXPECT_EQ(expect_named_stop([] { sp x(0, 0, "tree", "ground", ""); }),
            internal_stop("sp::sp: kep es textura egyszerre!"));
}

TEST(model, ride_preparation) {
  auto t = kis_szint();
  t->objects[3] = new kerek(1, 1, KEREK_KILLER);
  t->objects[4] = new kerek(2, 1, KEREK_FOOD);
  vekt2 test{1, 1}, bal{0, 0}, jobb{2, 0}, fej{1, 2}, off;
  // The result 2 matches the two foods. All points move by one offset: bal goes from 0 to -5 and
  // jobb from 2 to -3, while the y of fej stays 2 because the start lies at y 0.
  EXPECT_EQ(t->setallaktiv(test, bal, jobb, fej, off), 2);
  EXPECT_EQ(off.x, -5);
  EXPECT_EQ(bal.x, -5);
  EXPECT_EQ(jobb.x, -3);
  EXPECT_EQ(fej.y, 2);
  EXPECT_EQ(t->objects[0]->aktiv, 0); // the start
  EXPECT_EQ(t->objects[1]->aktiv, 1);
  for (int i = 0; i < 5; i++) {
    EXPECT_GE(t->objects[i]->phasenum, 0);
    EXPECT_LT(t->objects[i]->phasenum, 1000);
    // A thousand phases span 2 * PI_LEVEL, so phase 250 gives half of PI_LEVEL.
    EXPECT_DOUBLE_EQ(t->objects[i]->phaseangle, t->objects[i]->phasenum * PI_LEVEL * 0.002);
  }

  t->objects[1]->mark = 5;
  t->objects[0]->mark = 5;
  t->reset_play_marks();
  EXPECT_EQ(t->objects[1]->mark, 0);
  EXPECT_EQ(t->objects[0]->mark, 5); // the start keeps its mark

  // start, exit, food, killer, food -> killer, food, food, exit, start (stable)
  t->killerekelore();
  int want[] = {KEREK_KILLER, KEREK_FOOD, KEREK_FOOD, KEREK_EXIT, KEREK_START};
  for (int i = 0; i < 5; i++)
    EXPECT_EQ(t->objects[i]->tipus, want[i]) << i;
  // The food at x 0 came from slot 2 and the one at x 2 from slot 4; they keep that order.
  EXPECT_EQ(t->objects[1]->r.x, 0);
  EXPECT_EQ(t->objects[2]->r.x, 2);

  // Flipping negates y only if the objects are not flipped yet, so a second call changes nothing;
  // unflipping follows the same rule.
  t->flip_objects();
  t->flip_objects();
  EXPECT_EQ(t->objects[0]->r.y, -1);
  EXPECT_EQ(t->kerekekfejjellefele, 1);
  t->unflip_objects();
  t->unflip_objects();
  EXPECT_EQ(t->objects[0]->r.y, 1);
  EXPECT_EQ(t->getptrkerek(4), t->objects[4]);
}

TEST(model, ride_preparation_stops) {
  auto two = [] {
    auto t = kis_szint();
    t->objects[5] = new kerek(0, 0, KEREK_START);
    return t;
  };
  // Slots 3 to 8 stay empty in front of the object in slot 9.
  auto gap = [] {
    auto t = kis_szint();
    t->objects[9] = new kerek(0, 0, KEREK_FOOD);
    return t;
  };
  vekt2 a, b, c, d, e;
  // std::function is needed because these lambdas capture the vectors and the level builders by
  // reference.
  struct {
    std::function<void()> f;
    const char* stop;
  } cases[] = {
      {[&] { two()->setallaktiv(a, b, c, d, e); }, "topol::setallaktiv: ket kezdo kerek!"},
      {[&] {
         auto t = kis_szint();
         t->objects[0]->tipus = KEREK_FOOD;
         t->setallaktiv(a, b, c, d, e);
       },
       "topol::setallaktiv: nincs kezdo kerek!"},
      {[&] { gap()->killerekelore(); }, "topol::killerekelore: lyuk a kerekek kozott!"},
      {[&] {
         auto t = ures_szint();
         t->objects[0] = new kerek(0, 0, KEREK_START);
         t->killerekelore();
       },
       "topol::killerekelore: kevesebb mint ket kerek!"},
      {[&] { kis_szint()->getptrkerek(3); }, "topol::getptrkerek: rossz index!"},
      {[&] { kis_szint()->getptrkerek(MAXKEREK); }, "topol::getptrkerek: rossz index!"},
      {[&] { kis_szint()->levegoben(nullptr, nullptr); }, "topol::levegoben: pontosan egy parameter kell!"},
      {[&] {
         auto t = kis_szint();
         t->flip_objects();
         t->save("x.lev");
       },
       "topol::save: kerekekfejjellefele!"},
  };
  int n = 0;
  for (auto& k : cases) {
    hibavolt = false;
    EXPECT_EQ(expect_named_stop(k.f), internal_stop(k.stop)) << n++;
  }
}

TEST(model, internal_names_and_access) {
  struct c {
    const char* name;
    // Only three digits from 001 to 055 give a number, in either letter case; everything else
    // gives 0.
    int n;
  } cases[] = {{"QWQUU001.LEV", 1}, {"qwquu007.lev", 7}, {"QwQuU055.lEv", 55}, {"QWQUU056.LEV", 0},
               {"QWQUU000.LEV", 0}, {"QWQUU07.LEV", 0},  {"QWQUU0a1.LEV", 0}, {"QWQUU001.LEVX", 0}};
  for (auto& k : cases)
    EXPECT_EQ(level_internal_number(k.name), k.n) << k.name;
  std::filesystem::create_directories("lev");
  spit("lev/Mine.lev", "x");
  EXPECT_EQ(level_access("mine.LEV"), 0);
  EXPECT_EQ(level_access("other.lev"), -1);
  // An internal name counts as present though this test creates no such file.
  EXPECT_EQ(level_access("QWQUU003.LEV"), 0);
  // A name with a path is refused even though it leads to the existing file.
  EXPECT_EQ(level_access("../lev/Mine.lev"), -1);
}

// Times are in hundredths: 6543 is 1 * 6000 + 5 * 100 + 43, giving 01:05:43. Without hours the
// text is capped at 59:59:99; with hours, the hour field appears from 360000 on and may exceed two
// digits.
TEST(model, time_texts) {
  struct c {
    long t;
    bool hours;
    const char* want;
  } cases[] = {
      {0, false, "00:00:00"},      {99, false, "00:00:99"},     {6000, false, "01:00:00"},
      {6543, false, "01:05:43"},   {359999, false, "59:59:99"}, {360000, false, "59:59:99"},
      {360000, true, "01:00:00:00"}, {6543, true, "01:05:43"},  {123456789, true, "342:56:07:89"},
  };
  char b[IDO2STRINGSIZE];
  for (auto& k : cases) {
    ido2string(k.t, b, k.hours);
    EXPECT_STREQ(b, k.want) << k.t;
  }
  EXPECT_EQ(expect_named_stop([&] { ido2string(-1, b, true); }), internal_stop("ido2string: negativ ido!"));
}

TEST(model, first_time_text) {
  // Static, because a lambda that captures nothing can still refer to it.
  static toptenblokk belso{};
  belso.multi.entries = 1;
  belso.multi.times[0] = 400000;
  Internaltopten = [](int n) -> const toptenblokk* { return n == 3 ? &belso : nullptr; };
  // Argument 0 reads the multi table and 1 the single one, which has no entries here and so gives
  // an empty text.
  EXPECT_STREQ(topten_first_time_text("QWQUU003.LEV", 0), "59:59:99");
  EXPECT_STREQ(topten_first_time_text("QWQUU003.LEV", 1), "");
  EXPECT_STREQ(topten_first_time_text("QWQUU004.LEV", 1), "");
  auto t = kis_szint();
  t->besttimes.single.entries = 2;
  t->besttimes.single.times[0] = 1234;
  // Names that are not internal take their times from the level Ptop points to.
  Ptop = t.get();
  EXPECT_STREQ(topten_first_time_text("mine.lev", 1), "00:12:34");
  EXPECT_STREQ(topten_first_time_text("mine.lev", 0), "");
  Ptop = nullptr;
  EXPECT_EQ(expect_named_stop([] { topten_first_time_text("mine.lev", 1); }),
            internal_stop("topten_first_time_text: nincs palya!"));
  hibavolt = false;
  // Ptop is still null, so this stop also shows that the name length is checked before the level.
  EXPECT_EQ(expect_named_stop([] { topten_first_time_text("abcdefghijklmnopqrstu", 1); }),
            internal_stop("topten_first_time_text: nev tul hosszu!"));
}

TEST(model, bounds_and_checksum) {
  auto t = kis_szint();
  t->pictures[0] = new sp(30, -40, "a", "", "");
  double a, b, c, d;
  // The results come as lowest x, lowest y, highest x, highest y; the flag decides whether
  // pictures count.
  t->bounds(false, a, b, c, d);
  EXPECT_EQ(a, -10);
  EXPECT_EQ(d, 10);
  t->bounds(true, a, b, c, d);
  EXPECT_EQ(c, 30);
  EXPECT_EQ(b, -40);
  auto u = ures_szint();
  u->bounds(true, a, b, c, d);
  // With nothing to measure, the lowest values stay above the highest, so a caller must not treat
  // the result as a real box.
  EXPECT_EQ(a, 1e11);
  EXPECT_EQ(c, -1e11);
  // Vertices 0, objects (-5+0+4) + (5+0+1) + (0+2+2), the picture -10.
  EXPECT_DOUBLE_EQ(t->checksum(false), 9 * LEV_CHECKSUMSCALE);
  // The picture adds 30 - 40 = -10 to the 9 from the objects.
  EXPECT_DOUBLE_EQ(t->checksum(true), -1 * LEV_CHECKSUMSCALE);
}
