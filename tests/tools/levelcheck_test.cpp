// levtool check on broken level texts (one mistake each, one line each), levtool lgr and levelpic's fitted width.
#include <gtest/gtest.h>

#include <png.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gfx/lgr/lgrfile.h"
#include "support/testsupport.h"
#include "tooltest.h"

namespace fs = std::filesystem;

namespace {

// A playable level: a box of air with grass, a start, a gravity food, the exit and a tree.
const std::string MINI = "motoflux-level 1\n"      // 1
                         "name \"Mini\"\n"         // 2
                         "lgr \"default\"\n"       // 3
                         "ground \"ground\"\n"     // 4
                         "sky \"sky\"\n"           // 5
                         "seed 1\n"                // 6
                         "polygon\n"               // 7
                         "  0 0\n"                 // 8
                         "  20 0\n"                // 9
                         "  20 -10\n"              // 10
                         "  0 -10\n"               // 11
                         "end\n"                   // 12
                         "grass\n"                 // 13
                         "  2 0.1\n"               // 14
                         "  18 0.1\n"              // 15
                         "  18 -0.2\n"             // 16
                         "  2 -0.2\n"              // 17
                         "end\n"                   // 18
                         "object start 3 -0.45\n"  // 19
                         "object food 8 -0.8 subtype 1\n" // 20
                         "object exit 15 -0.8\n"   // 21
                         "picture 10 -3 \"tree\" \"\" \"\" 650 U\n"; // 22

// Replaces the first occurrence only. A pattern that is not found fails the test, because the row
// would otherwise check the unchanged level without anyone noticing; the text still comes back as
// it was.
std::string changed(std::string text, const std::string& from, const std::string& to) {
  std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos)
    text.replace(at, from.size(), to);
  return text;
}

// Grass polygons of n vertices along the bottom of the box; the last closes below.
std::string grass_of(int polygons, int n) {
  std::string s;
  for (int p = 0; p < polygons; ++p) {
    s += "grass\n";
    // The n - 1 points of the top edge lie 0.016 apart from x = 2, so n = 1000 ends at 2 + 998 *
    // 0.016 = 17.968, still within the box of width 20. The vertex at (2, 0.5) is the n-th.
    for (int i = 0; i < n - 1; ++i)
      s += "  " + std::to_string(2 + i * 0.016) + " 0.1\n";
    s += "  2 0.5\nend\n";
  }
  return s;
}

TEST(levelcheck, each_mistake_gives_its_one_line) {
  const std::string BOX_END = "  0 -10\nend\n";
  // The line break belongs to the pattern, so removing the object removes its whole line.
  const std::string OBJ = "object start 3 -0.45\n";
  struct row {
    const char* what;
    std::string text;
    // Exit code of the check: 0 for a playable level and also for one with warnings only, 1 as
    // soon as there is an error.
    int rc;
    std::string line; // after "t.txt: "
  } rows[] = {
      {"playable", MINI, 0, "playable"},
      {"no flower", changed(MINI, "object exit 15 -0.8\n", ""), 1,
       "error: no exit (flower): the ride can never be finished"},
      {"no start", changed(MINI, OBJ, ""), 1, "error: no start object: the game cannot place the bike"},
      {"two starts", MINI + "object start 5 -0.45\n", 1,
       "line 23: error: object 4: a second start (the first is object 1); a level has one"},
      {"crossing edges", changed(MINI, BOX_END, BOX_END + "polygon\n  5 -5\n  25 -5\n  25 -6\nend\n"), 1,
       "line 9: error: polygon 1, vertex 2: the edge to vertex 3 crosses polygon 2 at (20, -5)"},
      {"object outside", changed(MINI, "food 8 -0.8", "food 30 -0.8"), 1,
       "line 20: error: object 2: food at (30, -0.8) is outside the level: more than 1 unit beyond every vertex"},
      {"start inside an island", changed(MINI, BOX_END, BOX_END + "polygon\n  2 -0.2\n  4 -0.2\n  4 -1\n  2 -1\nend\n"),
       1,
       "line 25: error: object 1: the start at (3, -0.45) is inside ground; it must be in the air (is the outermost "
       "polygon around the air?)"},
      {"head under a low ceiling", changed(changed(MINI, "  20 -10\n", "  20 -2.2\n"), "  0 -10\n", "  0 -2.2\n"), 1,
       "line 19: error: object 1: the bike's head at its start pose (3.76, -2.12) is touching ground"},
      {"wheels resting on the ground", changed(MINI, "start 3 -0.45", "start 3 -0.4"), 0, "playable"},
      {"rear wheel in a wall", changed(MINI, "start 3 -0.45", "start 18.5 -0.45"), 1,
       "line 19: error: object 1: the bike's rear wheel at its start pose (20.2, -0.45) is inside ground"},
      {"food out of reach in ground", changed(MINI, "food 8 -0.8", "food 8 0.9"), 1,
       "line 20: error: object 2: food at (8, 0.9) is inside ground, 0.9 below the surface: no wheel or head can "
       "touch it"},
      {"food within reach in ground", changed(MINI, "food 8 -0.8", "food 8 0.7"), 0,
       "line 20: warning: object 2: food at (8, 0.7) is inside ground, 0.7 below the surface"},
      {"coordinates at 1e9", changed(MINI, BOX_END, BOX_END + "polygon\n  1e9 0\n  1e9 1\n  1000000001 0\nend\n"), 1,
       "line 16: error: polygon 2, vertex 3: the level is 1e+09 units wide (x from 0 to 1e+09); the segment grid "
       "and brushes hold less than 188"},
      {"widest the grid holds", changed(changed(MINI, "  20 0\n", "  187.99 0\n"), "  20 -10\n", "  187.99 -10\n"), 0,
       "playable"},
      {"one unit too wide", changed(changed(MINI, "  20 0\n", "  188 0\n"), "  20 -10\n", "  188 -10\n"), 1,
       "line 8: error: polygon 1, vertex 1: the level is 188 units wide (x from 0 to 188); the segment grid and "
       "brushes hold less than 188"},
      {"5000 vertices", MINI + grass_of(4, 1000) + grass_of(1, 992), 0, "playable"},
      {"5001 vertices", MINI + grass_of(4, 1000) + grass_of(1, 993), 1,
       "error: the level has 5001 vertices; the game takes at most 5000"},
      {"unknown picture", changed(MINI, "\"tree\"", "\"oaktree\""), 0,
       "line 22: warning: picture 1: no picture \"oaktree\" in default: it is not drawn"},
      {"unknown texture", changed(MINI, "ground \"ground\"", "ground \"grund\""), 0,
       "line 4: warning: no texture \"grund\" in default: the game fills the ground with \"brick\""},
      {"sky as ground", changed(MINI, "sky \"sky\"", "sky \"ground\""), 0,
       "line 5: warning: sky and ground are the same texture: the game fills the sky with \"brick\""},
      {"unknown mask", changed(MINI, "\"tree\" \"\" \"\"", "\"\" \"stone\" \"mnone\""), 0,
       "line 22: warning: picture 1: no mask \"mnone\" in default: it is not drawn"},
      {"picture and texture", changed(MINI, "\"tree\" \"\" \"\"", "\"tree\" \"stone\" \"mrect\""), 1,
       "line 22: error: picture 1: both a picture name and a texture or mask: the game stops; give a picture, or a "
       "texture with a mask"},
      {"unknown set", changed(MINI, "lgr \"default\"", "lgr \"nosuch\""), 0,
       "line 3: warning: no graphics set \"nosuch\" in lgr/: the game draws the level with default"},
      {"food animation past the set's", changed(MINI, "subtype 1", "subtype 1 anim 4"), 0,
       "line 20: warning: object 2: food animation 4 is not in default (it has 0 to 3): the game shows animation 0"},
      {"grass under one long top edge",
       changed(MINI, "  2 0.1\n  18 0.1\n  18 -0.2\n  2 -0.2\n", "  2 -0.2\n  18 -0.2\n  18 0.1\n  2 0.1\n"), 0,
       "line 14: warning: polygon 2, vertex 1: grass grows along every edge but the widest, and the widest (to vertex "
       "2) is the top: the grass grows along the bottom"},
  };
  // Each row overwrites t.txt and the logs of the row before.
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    spit("t.txt", r.text);
    EXPECT_EQ(run_in(scratch_dir(), "levtool check t.txt"), r.rc) << slurp("log/err");
    // The whole output is compared, so a second message about the same mistake fails the row as
    // much as a wrong one.
    EXPECT_EQ(slurp("log/out"), "t.txt: " + r.line + "\n");
    // What check finds goes to standard output; the error output must stay empty even when the
    // level is refused.
    EXPECT_EQ(slurp("log/err"), "");
  }
}

// The steps share one directory and lean on files left by earlier ones: mini.txt feeds the builds
// and the --lgr checks, and abcdefgh.lev from the loop is turned back into text for the checksum
// step. Reordering them breaks the later ones.
TEST(levelcheck, a_level_file_and_its_name_and_build_fail_on_an_unplayable_level) {
  spit("mini.txt", MINI);
  // Eight characters before .lev are listed, in any case; nine are not.
  for (const char* name : {"abcdefgh.lev", "Mini.LEV"}) {
    SCOPED_TRACE(name);
    // A playable level builds without a word on the error output, which the next line checks.
    EXPECT_EQ(run_in(scratch_dir(), std::string("levtool build mini.txt ") + name), 0) << slurp("log/err");
    EXPECT_EQ(slurp("log/err"), "");
    EXPECT_EQ(run_in(scratch_dir(), std::string("levtool check ") + name), 0);
    EXPECT_EQ(slurp("log/out"), std::string(name) + ": playable\n");
  }
  // Nine characters before the dot: build reports the name on the error output and exits 1,
  // although it has written the file.
  EXPECT_EQ(run_in(scratch_dir(), "levtool build mini.txt abcdefghi.lev"), 1);
  EXPECT_EQ(slurp("log/err"), "mini.txt: error: the file name abcdefghi.lev: the game lists only names "
                              "of at most 8 characters before the first dot and 12 in all\n"
                              "levtool: abcdefghi.lev was written but cannot be played\n");
  EXPECT_TRUE(fs::exists("abcdefghi.lev"));
  // The file written above is checked under its own name, so the same complaint must come from
  // check, this time on standard output and headed by the level file.
  EXPECT_EQ(run_in(scratch_dir(), "levtool check abcdefghi.lev"), 1);
  EXPECT_EQ(slurp("log/out"), "abcdefghi.lev: error: the file name abcdefghi.lev: the game lists "
                              "only names of at most 8 characters before the first dot and 12 in all\n");

  // The name of an internal level is the game's, whatever file carries it.
  EXPECT_EQ(run_in(scratch_dir(), "levtool build mini.txt qwquu007.lev"), 1);
  EXPECT_EQ(slurp("log/err"), "mini.txt: error: the file name qwquu007.lev: the game plays internal "
                              "level 7 for this name, not the file\n"
                              "levtool: qwquu007.lev was written but cannot be played\n");

  // Every object outside is named, not only the first the topology check meets.
  spit("out.txt", changed(changed(MINI, "food 8 -0.8", "food 30 -0.8"), "exit 15 -0.8", "exit 15 -12"));
  // Both objects are moved out in one text, and the two lines must come in the order of the
  // objects.
  EXPECT_EQ(run_in(scratch_dir(), "levtool check out.txt"), 1);
  EXPECT_EQ(slurp("log/out"),
            "out.txt: line 20: error: object 2: food at (30, -0.8) is outside the level: more than 1 unit beyond every "
            "vertex\n"
            "out.txt: line 21: error: object 3: exit at (15, -12) is outside the level: more than 1 unit beyond every "
            "vertex\n");

  // A text that gives its header values must keep its checksum: a moved vertex breaks it.
  ASSERT_EQ(run_in(scratch_dir(), "levtool text abcdefgh.lev exact.txt"), 0);
  // The file is read completely before spit writes it, as the argument is evaluated first. The
  // leading line break ties the pattern to a whole line, so it cannot match the tail of a longer
  // number such as 120 0.
  spit("exact.txt", changed(slurp("exact.txt"), "\n  20 0\n", "\n  21 0\n"));
  EXPECT_EQ(run_in(scratch_dir(), "levtool check exact.txt"), 1);
  EXPECT_EQ(slurp("log/out"), "exact.txt: line 11: error: the stored checksum does not fit the level: delete the six "
                              "header lines to have new ones made\n");

  // A built level names no text lines; build exits 1 but writes the file.
  spit("noexit.txt", changed(MINI, "object exit 15 -0.8\n", ""));
  EXPECT_EQ(run_in(scratch_dir(), "levtool build noexit.txt noexit.lev"), 1);
  EXPECT_TRUE(fs::exists("noexit.lev"));
  // The same mistake as in the text, but the message has no line number in front.
  EXPECT_EQ(run_in(scratch_dir(), "levtool check noexit.lev"), 1);
  EXPECT_EQ(slurp("log/out"), "noexit.lev: error: no exit (flower): the ride can never be finished\n");

  // --lgr checks against another set; a set that is not there is a fault of the command.
  EXPECT_EQ(run_in(scratch_dir(), "levtool check mini.txt --lgr default"), 0);
  EXPECT_EQ(run_in(scratch_dir(), "levtool check mini.txt --lgr ../x"), 1);
  // This message comes on the error output under the tool's name, unlike the findings about a
  // level.
  EXPECT_EQ(slurp("log/err"), "levtool: no graphics set ../x in lgr/\n");
}

// Checks files of the source tree and the game directory rather than texts made here, so a change
// to those levels or to the rules of check shows up. For the tutorial a playable verdict is not
// enough: its recorded keys must also ride the built level to the finish.
TEST(levelcheck, the_sample_levels_and_the_tutorial_pass) {
  const std::string tut = std::string(MOFL_SOURCE_DIR) + "/docs/tutorial/first";
  EXPECT_EQ(run_in(scratch_dir(), "levtool check " + tut + ".txt"), 0) << slurp("log/out");
  // The ride below needs first.lev, so a failed build ends the test here.
  ASSERT_EQ(run_in(scratch_dir(), "levtool build " + tut + ".txt first.lev"), 0) << slurp("log/err");
  ASSERT_EQ(run_in(scratch_dir(), "ridetrace first.lev " + tut + ".keys"), 0) << slurp("log/err");
  const std::string trace = slurp("log/out");
  // On failure the last 300 characters of the trace are shown. The size is compared first because
  // the subtraction is unsigned and would wrap on a shorter trace, making substr throw.
  EXPECT_NE(trace.find("\nend finished "), std::string::npos) << trace.substr(trace.size() > 300 ? trace.size() - 300 : 0);

  for (const char* name : {"hills", "meadow", "rocks"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(run_in(scratch_dir(), std::string("levtool check ") + MOFL_GAMEDIR + "/lev/" + name + ".lev"), 0);
    // Here the word only has to appear somewhere in the output; the source text below must give
    // exactly the one line.
    EXPECT_NE(slurp("log/out").find("playable"), std::string::npos) << slurp("log/out");
    std::string text = std::string(MOFL_SOURCE_DIR) + "/tools/databuilder/levels/" + name + ".txt";
    EXPECT_EQ(run_in(scratch_dir(), "levtool check " + text), 0) << slurp("log/out");
    EXPECT_EQ(slurp("log/out"), text + ": playable\n");
  }
}

// Loads the set itself and looks up each of its names in the tool's listing, so the expected names
// need no second list here.
TEST(levelcheck, lgr_lists_every_name_of_the_default_set) {
  ASSERT_EQ(run_in(scratch_dir(), "levtool lgr"), 0) << slurp("log/err");
  // Kept as a copy, since later runs write the logs anew.
  const std::string out = slurp("log/out");
  const fs::path here = fs::current_path();
  // The set is looked up relative to the working directory, so the test steps into the game
  // directory for the load and back at once, because the log paths are relative to the scratch
  // directory.
  fs::current_path(MOFL_GAMEDIR);
  lgrfile l("default");
  fs::current_path(here);
  // Without pictures or masks the loops below would pass without checking anything.
  ASSERT_GT(l.picturecount, 0);
  ASSERT_GT(l.maskcount, 0);
  // The quotes and the blank after them make the match exact: a set with tree2 but no tree would
  // not count as listing tree.
  auto listed = [&](const char* name) { return out.find("  \"" + std::string(name) + "\" ") != std::string::npos; };
  for (int i = 0; i < l.picturecount; ++i)
    EXPECT_TRUE(listed(l.kepek[i].nev)) << l.kepek[i].nev;
  for (int i = 0; i < l.texturecount; ++i)
    EXPECT_TRUE(listed(l.textures[i].nev)) << l.textures[i].nev;
  for (int i = 0; i < l.maskcount; ++i)
    EXPECT_TRUE(listed(l.masks[i].nev)) << l.masks[i].nev;
  EXPECT_EQ(run_in(scratch_dir(), "levtool lgr nosuch"), 1);
  EXPECT_EQ(slurp("log/err"), "levtool: no graphics set nosuch in lgr/\n");
}

// The width and height a PNG file states.
std::pair<int, int> png_size(const std::string& bytes) {
  // Width and height are the first fields of the header chunk: 8 bytes of signature, 8 of chunk
  // length and type, then 4 bytes each, which makes 24. A missing or cut file gives 0 by 0 and so
  // fails the comparison.
  if (bytes.size() < 24)
    return {0, 0};
  // Reads four bytes, highest first: 0, 0, 6, 64 give 6 * 256 + 64 = 1600. The casts keep bytes
  // from 128 up from turning negative where char is signed.
  auto be = [&](int at) {
    return int((unsigned char)bytes[at]) << 24 | int((unsigned char)bytes[at + 1]) << 16 |
           int((unsigned char)bytes[at + 2]) << 8 | int((unsigned char)bytes[at + 3]);
  };
  return {be(16), be(20)};
}

// Only the width is asked for; the height has to follow from the shape of the level.
TEST(levelcheck, levelpic_fits_a_whole_level_to_the_asked_width) {
  spit("mini.txt", MINI);
  ASSERT_EQ(run_in(scratch_dir(), "levtool build mini.txt mini.lev"), 0) << slurp("log/err");
  // The box with a margin of 1 is 22 units wide and 12.1 high (the grass reaches 0.1 below it).
  struct {
    std::string args;
    // The height is the width times 12.1 / 22: 1600 gives 880 and 300 gives 165. For 301 it is
    // 165.55, which must come out as 166, so cutting off the fraction would fail.
    int w, h;
  } cases[] = {{"", 1600, 880}, {"--width 300", 300, 165}, {"--width 301 low", 301, 166}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(run_in(scratch_dir(), "levelpic mini.lev mini.png " + c.args), 0) << slurp("log/err");
    EXPECT_EQ(png_size(slurp("mini.png")), std::make_pair(c.w, c.h));
  }
  // A width this small is refused with exit code 2, not 1.
  EXPECT_EQ(run_in(scratch_dir(), "levelpic mini.lev mini.png --width 15"), 2);
  // The sheet of the internal levels: five cells a row, eleven rows, as wide as asked.
  ASSERT_EQ(run_in(scratch_dir(), "levelpic --sheet sheet.png --width 400"), 0) << slurp("log/err");
  // Whole-number division, in the same order as the expected height needs it: (400 - 36) / 5 is
  // 72, a row takes 54 + 30 + 6 = 90, and eleven rows with the last 6 make 996.
  const int cell = (400 - 6 * 6) / 5;
  EXPECT_EQ(png_size(slurp("sheet.png")), std::make_pair(400, 11 * (cell * 3 / 4 + 30 + 6) + 6));
}

// A PNG file as rows of RGB pixels; empty when it cannot be read.
struct rgb {
  // Both stay 0 when reading failed, so a test must check the width before it asks for pixels.
  int w = 0, h = 0;
  // Rows from the top without padding, three bytes a pixel.
  std::vector<unsigned char> px;
  // Does not check the range: x and y must lie within w and h.
  const unsigned char* at(int x, int y) const { return &px[(std::size_t(y) * w + x) * 3]; }
  bool white(int x, int y) const { return at(x, y)[0] == 255 && at(x, y)[1] == 255 && at(x, y)[2] == 255; }
  // Compares the same place in both pictures, so both must reach that far.
  bool same(const rgb& o, int x, int y) const { return std::equal(at(x, y), at(x, y) + 3, o.at(x, y)); }
};
// Uses libpng's simplified interface, which works in two steps: the first call reads the header,
// the second converts the pixels into a buffer of the caller's. Every failure returns a picture of
// size 0.
rgb read_png(const std::string& path) {
  rgb r;
  png_image im{};
  // libpng refuses the structure unless the version is set before the first call.
  im.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&im, path.c_str()))
    return r;
  // Must come after the header is read, since that call fills in the file's own format, and before
  // the size is computed, which depends on it. With RGB a picture of 96 by 96 needs 27648 bytes.
  im.format = PNG_FORMAT_RGB;
  r.px.resize(PNG_IMAGE_SIZE(im));
  // A row stride of 0 means rows packed without gaps, as at() expects. The call releases libpng's
  // memory whether it succeeds or not, so nothing is left to free.
  if (!png_image_finish_read(&im, nullptr, r.px.data(), 0, nullptr)) {
    r.px.clear();
    return r;
  }
  // Set only now, so that a size other than 0 means the pixels are there.
  r.w = int(im.width), r.h = int(im.height);
  return r;
}

// Draws the same food once for each subtype and probes four pixels in each picture; then draws one
// stretch of the level with and without the start in it.
TEST(levelcheck, levelpic_marks_gravity_food_with_its_direction_and_draws_the_bike) {
  // 96 x 96 pixels at 48 a unit from (7, -2): the food's centre at pixel (48, 57.6). Each
  // probe lies in the head of the arrow of its direction, beside the white of the others.
  struct dir {
    const char* subtype;
    // Pixel rows count downward, so the probes for 1 and 2 lie above and below the food's centre,
    // those for 3 and 4 left and right of it.
    int x, y;
  } dirs[] = {{"1", 53, 44}, {"2", 53, 70}, {"3", 34, 62}, {"4", 61, 62}};
  // Builds and draws MINI with the given subtype, overwriting the files of the call before. It
  // returns a value, so it can only use EXPECT; a failed run shows up when the caller asserts the
  // width.
  auto picture = [](const std::string& subtype) {
    spit("g.txt", changed(MINI, "subtype 1", "subtype " + subtype));
    EXPECT_EQ(run_in(scratch_dir(), "levtool build g.txt g.lev"), 0) << slurp("log/err");
    EXPECT_EQ(run_in(scratch_dir(), "levelpic g.lev g.png 7 -2 96 96"), 0) << slurp("log/err");
    return read_png("g.png");
  };
  // The plain food is the control: none of the probes may be white without an arrow, or white
  // would prove nothing in the loop below.
  const rgb plain = picture("0");
  ASSERT_EQ(plain.w, 96);
  for (const dir& d : dirs)
    EXPECT_FALSE(plain.white(d.x, d.y)) << d.subtype;
  // Each picture must be white at its own probe and at none of the other three, so a wrong
  // direction fails twice.
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(dirs[i].subtype);
    const rgb p = picture(dirs[i].subtype);
    ASSERT_EQ(p.w, 96);
    for (int j = 0; j < 4; ++j)
      EXPECT_EQ(p.white(dirs[j].x, dirs[j].y), j == i) << dirs[j].subtype;
  }
  // The bike stands on the start: moving the start away changes the picture around it.
  spit("b.txt", MINI);
  ASSERT_EQ(run_in(scratch_dir(), "levtool build b.txt b.lev"), 0);
  // 144 pixels at 48 a unit show x from 2 to 5 and y from -2.5 to 0.5, which holds the start at 3
  // but not the one at 13. This picture must be drawn before b.lev is built again.
  ASSERT_EQ(run_in(scratch_dir(), "levelpic b.lev here.png 2 -2.5 144 144"), 0);
  spit("b.txt", changed(MINI, "start 3 ", "start 13 "));
  ASSERT_EQ(run_in(scratch_dir(), "levtool build b.txt b.lev"), 0);
  ASSERT_EQ(run_in(scratch_dir(), "levelpic b.lev away.png 2 -2.5 144 144"), 0);
  const rgb here = read_png("here.png"), away = read_png("away.png");
  ASSERT_EQ(here.w, 144);
  ASSERT_EQ(away.w, 144);
  // Counts pixels that differ in any colour.
  int differ = 0;
  for (int y = 0; y < 144; ++y)
    for (int x = 0; x < 144; ++x)
      differ += !here.same(away, x, y);
  // The picture has 144 * 144 = 20736 pixels, so about a tenth must change; a few stray pixels do
  // not pass for a bike.
  EXPECT_GT(differ, 2000);
}

} // namespace
