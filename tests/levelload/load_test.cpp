// Level loading: reader choice, internal names, lgrlist.txt, the graphics-set fallback, play and edit loads.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/error.h"
#include "data/qopen.h"
#include "gfx/lgr/lgrfile.h"
#include "play/load/loadlevel.h"
#include "play/load/picfit.h"
#include "level/topol.h"
#include "lgrfixture.h"
#include "render/terrain/ecset.h"
#include "sim/szakaszok.h"
#include "support/testsupport.h"

namespace {

// Records what the loader showed instead of drawing it.
struct recorder : loadhooks {
  std::vector<std::string> dialogs; // first line of each dialog
  std::vector<std::string> screens;
  int saved = 0, restored = 0, changed = 0;
  // Joins both lines with a bar so that one comparison covers the whole screen.
  void topology_screen(const char* a, const char* b) override { screens.push_back(std::string(a) + "|" + b); }
  void dialog(const char* const* lines) override { dialogs.push_back(lines[0]); }
  void save_screen() override { ++saved; }
  void restore_screen() override { ++restored; }
  void set_editor_changed() override { ++changed; }
  // A fixed name unlike any file the tests load, which shows that the locked dialog takes its name
  // from this hook.
  const char* editor_file_name() override { return "LOCKED.LEV"; }
};
recorder* Rec = nullptr;

// Brings the loader's globals back to a fresh start. The level goes before the graphics set, since
// terrain brushes point into the set's pixels; then the remembered names and lists are dropped.
void reset() {
  releaselevel();
  delete Plgr;
  Plgr = nullptr;
  loadlevel_reset();
  desclist_reset();
  Levelwritten = false;
  delete Rec;
  Rec = new recorder;
  // Must follow the new recorder, as the old one has just been freed; its counters start at 0 for
  // each test.
  Loadhooks = Rec;
  qopen_reset();
}
// The comma expression exists to run the registration during static initialisation, before any
// test starts.
const bool registered = (on_test_reset(reset), true);

std::string internal_tag(const std::function<void()>& fn) {
  // The file is written before the stop, while the report is still to be made.
  spit("message.inf", "");
  std::string e = expect_stop(fn);
  std::size_t a = e.find("\r\n");
  // Gives the second line of the report, the text between the first two line ends. Without a line
  // end the whole report comes back, so a failed comparison shows it.
  return a == std::string::npos ? e : e.substr(a + 2, e.find("\r\n", a + 2) - a - 2);
}

// The default new level, renamed and saved as lev/<file>.
void save_level(const char* file, const char* title, const std::function<void(topol&)>& change = nullptr) {
  std::filesystem::create_directories("lev");
  topol t;
  std::snprintf(t.levelname, sizeof t.levelname, "%s", title);
  // Runs after the title is set and before the save, so a test may alter anything, the title
  // included.
  if (change)
    change(t);
  t.save(file);
}

TEST(LevelNames, InternalNumbers) {
  struct { const char* name; int n; } cases[] = {
      {"qwquu007.lev", 7}, {"QWQUU001.LEV", 1}, {"QWQUU055.LEV", 55}, {"QWQUU056.LEV", 0},
      {"QWQUU07.LEV", 0},  {"QWQUU000.LEV", 0}, {"QWQUU0a1.LEV", 0}, {"QWQUU001.LEB", 0},
      {"XWQUU001.LEV", 0}, {"QWQUU001.LEVX", 0}, {"", 0},           {"level.lev", 0}};
  // A number needs the prefix in either case, exactly three digits, the range 1 to 55 and .LEV as
  // the end; anything else gives 0, which means no internal level.
  for (const auto& c : cases)
    EXPECT_EQ(internallevel(c.name), c.n) << c.name;
  EXPECT_STREQ(internalentry(12), "QWQUU012.LEB");
}

TEST(LevelNames, LgrlistLines) {
  std::filesystem::create_directories("lgr");
  spit("lgr/lgrlist.txt",
       "12 Mixed.LGR\n"
       "3\tnight.lgr\n"
       "  5   bar.LGR   trailing words\n"
       "0 zero.lgr\n"
       "56 high.lgr\n"
       "7 nolgr\n"
       "8 ../evil.lgr\n"
       "9 ninechars.lgr\n"
       "10 a.lgr.lgr\n"
       "x 11 odd.lgr\n"
       "4 first.lgr\n"
       "4 second.lgr\n"
       "20 " + std::string(60, 'w') + ".lgr\n"
       "22 zero" + std::string(1, '\0') + "byte.lgr\n"
       "23 after.lgr\n"
       "21 ok.lgr");
  // A usable line has a number from 1 to 55, blanks, and a name of at most eight characters before
  // .lgr. The name ends at the first .lgr, so a.lgr.lgr gives a, and trailing words are ignored. A
  // later line for the same number wins, as 4 shows, the last line needs no line end, and a number
  // without a usable line gets default.
  const struct { int n; const char* lgr; } want[] = {
      {12, "Mixed"}, {3, "night"}, {5, "bar"}, {1, "default"}, {55, "default"}, {7, "default"},
      {8, "default"}, {9, "default"}, {10, "a"}, {11, "default"}, {4, "second"}, {20, "default"}, {21, "ok"},
      {22, "default"}, {23, "after"}}; // a zero byte ends the text, not the line
  for (const auto& w : want)
    EXPECT_STREQ(internallgr(w.n), w.lgr) << w.n;
}

TEST(LevelNames, MissingLgrlistMeansDefault) { EXPECT_STREQ(internallgr(30), "default"); }

TEST(LevelNames, Descriptions) {
  spit("files.inf", "");
  std::filesystem::create_directories(LOOSE_DIR);
  std::string list;
  for (int i = 1; i <= 55; ++i)
    list += "Level " + std::to_string(i) + "\r\n";
  spit(std::string(LOOSE_DIR) + "desclist.txt", list);
  // Comes after both files are written, so that the opening code finds them.
  initqopen();
  EXPECT_STREQ(internaltitle(0), "Level 1");
  // The list says Level 31 here, yet the title is a fixed one: this index does not come from the
  // list.
  EXPECT_STREQ(internaltitle(30), "Animal Farm");
  EXPECT_STREQ(internaltitle(54), "Level 55");
  // Indexes start at 0, so 54 is the last of the 55 titles and 55 stops the program.
  EXPECT_EQ(internal_tag([] { internaltitle(55); }), "belsoleiras: index");
  // Removed so that no later test finds this list.
  std::remove((std::string(LOOSE_DIR) + "desclist.txt").c_str());
}

TEST(PlayLoad, ReadsOnceAndAgainAfterASave) {
  lgrfix().save("default");
  save_level("a.lev", "First");
  // Cleared after the save, so that the second load below is free to reuse the level in memory.
  Levelwritten = false;
  ASSERT_EQ(floadlevel_p("a.lev"), 1);
  EXPECT_STREQ(Ptop->levelname, "First");
  ASSERT_NE(Pgrid, nullptr);
  ASSERT_NE(Pecsetalso, nullptr);
  ASSERT_NE(Pecsetview, nullptr);
  EXPECT_STREQ(Curlgrname, "DEFAULT");
  topol* first = Ptop;
  std::remove("lev/a.lev"); // a second load must not touch the file
  // The name is compared without regard to case, and the same object stays in place.
  EXPECT_EQ(floadlevel_p("A.LEV"), 1);
  EXPECT_EQ(Ptop, first);
  // Without the renewed read after a save, the title would still be First.
  save_level("a.lev", "Second");
  EXPECT_EQ(floadlevel_p("a.lev"), 1);
  EXPECT_STREQ(Ptop->levelname, "Second");
  EXPECT_FALSE(Levelwritten);
  EXPECT_TRUE(Rec->dialogs.empty());
  // Another set replaces the one whose pixels the brushes point into: the brushes go
  // with it, and the next play load builds them again.
  lgrfix().save("other");
  loadlgrfile("other");
  EXPECT_EQ(Pecsetalso, nullptr);
  EXPECT_EQ(floadlevel_p("a.lev"), 1);
  EXPECT_NE(Pecsetalso, nullptr);
}

TEST(PlayLoad, NameChecks) {
  EXPECT_EQ(internal_tag([] { floadlevel_p("abcdefgh.levx"); }), "floadlevel: level name");
  // A stop leaves this flag set; cleared, the next stop is again reported as a first one.
  hibavolt = false;
  EXPECT_EQ(internal_tag([] { floadlevel_p(""); }), "floadlevel: level name");
  hibavolt = false;
  EXPECT_EQ(internal_tag([] { floadlevel_e(nullptr, 0); }), "floadlevel: level name");
}

TEST(PlayLoad, TopologyErrorsRefuseTheLevel) {
  lgrfix().save("default");
  save_level("bad.lev", "Bad", [](topol& t) {
    // A second polygon crossing the first one.
    t.polygons[1] = new gyuru(4);
    // A band 60 wide across a level that reaches from -24 to 24: it sticks out on both sides and
    // so crosses the outline.
    vekt2 p[] = {{-30, -3}, {30, -3}, {30, -2}, {-30, -2}};
    for (int i = 0; i < 4; ++i)
      t.polygons[1]->vertices[i] = p[i];
  });
  EXPECT_EQ(floadlevel_p("bad.lev"), 0);
  // After a refusal no level is left current, so callers must test the result before using Ptop.
  EXPECT_EQ(Ptop, nullptr);
  ASSERT_EQ(Rec->screens.size(), 1u);
  EXPECT_EQ(Rec->screens[0], "Level file has some topology errors!|Use the editor to fix them!");
}

TEST(LgrLoad, MissingSetFallsBackToDefault) {
  lgrfix().save("default");
  save_level("a.lev", "A", [](topol& t) { std::snprintf(t.lgrname, sizeof t.lgrname, "nothere"); });
  // A missing set is no failure: the load goes on with DEFAULT and still returns 1.
  ASSERT_EQ(floadlevel_p("a.lev"), 1);
  ASSERT_EQ(Rec->dialogs.size(), 1u);
  EXPECT_EQ(Rec->dialogs[0], "LGR file not found!");
  EXPECT_EQ(Rec->saved, 1);
  EXPECT_EQ(Rec->restored, 1);
  // The level now names another set than its file does, so the editor has to know it has changed.
  EXPECT_EQ(Rec->changed, 1);
  EXPECT_STREQ(Ptop->lgrname, "DEFAULT");
  lgrfile* set = Plgr;
  loadlgrfile("default"); // the same set again: nothing happens
  EXPECT_EQ(Plgr, set);
  loadlgrfile("gone"); // missing while DEFAULT is current: dialog, no reload
  EXPECT_EQ(Plgr, set);
  EXPECT_EQ(Rec->dialogs.size(), 2u);
  // Nine characters, one over the limit, stop the program before any file is looked for.
  EXPECT_EQ(internal_tag([] { loadlgrfile("ninechars"); }), "loadlgrfile: long name");
}

TEST(LgrLoad, MissingDefaultStops) {
  lgrfix().save("other");
  // With DEFAULT missing too there is nothing to fall back on.
  EXPECT_EQ(expect_stop([] { loadlgrfile("nothere"); }), "Could not open file LGR/DEFAULT.LGR!\r\n");
}

TEST(EditLoad, LockedLevelBecomesANewOne) {
  lgrfix().save("default");
  save_level("l.lev", "Locked", [](topol& t) { t.locked = 1; });
  // The result 0 does not mean an empty Ptop here: unlike a refused play load, a refused edit load
  // leaves a new level to work on.
  EXPECT_EQ(floadlevel_e("l.lev", 0), 0);
  ASSERT_NE(Ptop, nullptr);
  EXPECT_STREQ(Ptop->levelname, "Unnamed");
  ASSERT_EQ(Rec->dialogs.size(), 1u);
  EXPECT_EQ(Rec->dialogs[0], "The file 'LOCKED.LEV' is locked, you cannot edit it!");
  EXPECT_EQ(Pgrid, nullptr);
  // Opened again, the file is refused again rather than the empty level being reused.
  EXPECT_EQ(floadlevel_e("l.lev", 0), 0);
  EXPECT_EQ(Rec->dialogs.size(), 2u);
  // Played, the same file loads.
  EXPECT_EQ(floadlevel_p("l.lev"), 1);
}

TEST(EditLoad, WarningsAndReuse) {
  lgrfix().save("default");
  save_level("b.lev", "Best", [](topol& t) {
    // Each of the two has a name the set lacks: an unknown picture, and a known texture with an
    // unknown mask.
    t.pictures[0] = new sp(1, -1, "lost", "", "");
    t.pictures[1] = new sp(2, -1, "", "ground", "nomask");
  });
  topol t("b.lev");
  // One recorded time is enough for the second dialog.
  t.besttimes.single.entries = 1;
  t.save_topten("b.lev");
  Levelwritten = false;
  EXPECT_EQ(floadlevel_e("b.lev", 0), 1);
  ASSERT_EQ(Rec->dialogs.size(), 2u);
  EXPECT_EQ(Rec->dialogs[0], "The LGR file has changed since the last edition of this level and");
  EXPECT_EQ(Rec->dialogs[1], "Warning!");
  // The list closes up after a removal, so an empty first place means that both are gone.
  EXPECT_EQ(Ptop->pictures[0], nullptr);
  topol* cur = Ptop;
  EXPECT_EQ(floadlevel_e("B.lev", 0), 1); // unchanged: reused, the picture warning is not repeated
  EXPECT_EQ(Ptop, cur);
  // Two dialogs from the first load and one from the reuse, which repeats just the warning about
  // the times.
  EXPECT_EQ(Rec->dialogs.size(), 3u);
  EXPECT_EQ(floadlevel_e("b.lev", 1), 1); // forced: read again, so the picture warning comes again
  // (not Ptop != cur: the new level may well get the freed one's address)
  ASSERT_EQ(Rec->dialogs.size(), 5u);
  EXPECT_EQ(Rec->dialogs[3], "The LGR file has changed since the last edition of this level and");
  // This name asks for a new level: no file is read and the current file name is left empty.
  EXPECT_EQ(floadlevel_e("_UJ_TOPOL_", 0), 1);
  EXPECT_STREQ(Curlevelname, "");
  EXPECT_STREQ(Ptop->levelname, "Unnamed");
}

TEST(Selejtez, PicturesAndTextures) {
  lgrfix f;
  f.add_picture("tree", solid(24, 12, 5));
  f.add_mask("blob", solid(10, 6, 5));
  f.save();
  lgrfile l("test");
  topol t;
  const char* names[] = {"tree", "gone", "tree", nullptr};
  // The x position serves as a tag, so the checks can tell which pictures survived.
  for (int i = 0; names[i]; ++i)
    t.pictures[i] = new sp(i, 0, names[i], "", "");
  t.pictures[3] = new sp(3, 0, "", "sky", "blob");
  t.pictures[4] = new sp(4, 0, "", "nosuch", "blob");
  std::snprintf(t.foregroundname, sizeof t.foregroundname, "ground");
  std::snprintf(t.backgroundname, sizeof t.backgroundname, "GROUND");
  // True because pictures were dropped: tags 1 and 4 go, and 0, 2 and 3 move up in their order.
  EXPECT_TRUE(pic_selejtez(&t, &l, 0.5));
  EXPECT_EQ(t.pictures[0]->r.x, 0);
  EXPECT_EQ(t.pictures[1]->r.x, 2);
  EXPECT_EQ(t.pictures[2]->r.x, 3);
  EXPECT_EQ(t.pictures[3], nullptr);
  EXPECT_EQ(t.pictures[0]->szel, 12);
  EXPECT_EQ(t.pictures[0]->mag, 6);
  // A textured picture takes its size from the mask, 10 * 0.5 = 5, not from the texture.
  EXPECT_EQ(t.pictures[2]->szel, 5);
  EXPECT_STREQ(t.foregroundname, "ground");
  EXPECT_STREQ(t.backgroundname, "sky"); // the first texture is the ground's: the second
  std::snprintf(t.foregroundname, sizeof t.foregroundname, "none");
  std::snprintf(t.backgroundname, sizeof t.backgroundname, "ground");
  // False although a texture name is replaced: the result speaks of pictures alone.
  EXPECT_FALSE(pic_selejtez(&t, &l, 0.5));
  // ground is first in the set but is already the background, so the unknown foreground gets the
  // next one.
  EXPECT_STREQ(t.foregroundname, "sky");
  EXPECT_STREQ(t.backgroundname, "ground");
}

TEST(Selejtez, NewPictureSizes) {
  lgrfix f;
  f.add_picture("tree", solid(24, 12, 5), 321, 2);
  f.add_mask("blob", solid(10, 6, 5));
  f.add_texture("stone", solid(8, 8, 5), 654, 1);
  f.save();
  lgrfile l("test");
  sp a(0, 0, "TREE", "", ""), b(0, 0, "", "stone", "blob"), c(0, 0, "", "none", "nomask");
  sp_fit(&a, &l, 0.5);
  sp_fit(&b, &l, 0.5);
  sp_fit(&c, &l, 0.5);
  EXPECT_EQ(a.szel, 12);
  EXPECT_EQ(a.distance, 321);
  EXPECT_EQ(a.clipping, 2);
  EXPECT_EQ(b.szel, 5);
  EXPECT_EQ(b.mag, 3);
  // Distance and clipping come from the texture's entry, the size from the mask.
  EXPECT_EQ(b.distance, 654);
  EXPECT_EQ(b.clipping, 1);
  // Unknown names are emptied rather than refused, and the picture gets a size of 10.
  EXPECT_STREQ(c.texturename, "");
  EXPECT_STREQ(c.maskname, "");
  EXPECT_EQ(c.szel, 10);
}

} // namespace
