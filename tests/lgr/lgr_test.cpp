// Reading graphics sets: every fault message in its order, and the prepared forms of the pictures.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include "gfx/lgr/lgrfile.h"
#include "base/error.h"
#include "gfx/pic8.h"
#include "lgrfixture.h"
#include "support/testsupport.h"

namespace {

// Several stops in one test: each must be a first report.
std::string stop_again(const std::function<void()>& fn) {
  // This flag and an error.txt left from the stop before would keep the next report from being a
  // first one.
  hibavolt = false;
  std::remove("error.txt");
  std::string e = expect_stop(fn);
  // Row-shift mode is global, so a load that stops halfway has to switch it off, or the next
  // picture would be built in the wrong form.
  EXPECT_FALSE(Rowshift) << "row-shift mode left on by a stopped load";
  return e;
}

std::unique_ptr<lgrfile> load(const lgrfix& f) {
  // Saved without a name, the set becomes lgr/test.lgr, which is why the loads here ask for test.
  f.save();
  return std::make_unique<lgrfile>("test");
}

// The first line of error.txt after loading the set.
std::string stop_text(const lgrfix& f) {
  // The set is written outside the lambda, so that just the load itself can cause the stop.
  f.save();
  return stop_again([] { lgrfile l("test"); });
}

// With no line end, find gives npos and the whole text is returned.
std::string first_line(const std::string& s) { return s.substr(0, s.find("\r\n")); }

struct faultcase {
  const char* what;
  // A plain function pointer, so the lambdas in the table cannot capture anything; all they change
  // is the set they are given.
  void (*spoil)(lgrfix&);
  const char* message;
  const char* detail; // second line, or null
};

// Each entry damages one thing in a fresh, valid set. In the count cases the adjustment is added
// to the true count: minus the size plus 9 always stores 9, and plus 3501 is above 3500 whatever
// the set holds.
const faultcase FAULTS[] = {
    {"bad magic", [](lgrfix& f) { f.w.magic = "LGQ12"; }, "This is not an LGR file!:", "lgr/test.lgr"},
    {"new version", [](lgrfix& f) { f.w.magic = "LGR13"; }, "LGR file's version is too new!:", "lgr/test.lgr"},
    {"count below 10", [](lgrfix& f) { f.w.countadjust = -(int)f.w.entries.size() + 9; }, "Corrupt LGR file!:", "lgr/test.lgr"},
    {"count above 3500", [](lgrfix& f) { f.w.countadjust = 3501; }, "Corrupt LGR file!:", nullptr},
    {"pictures.lst version", [](lgrfix& f) { f.w.lstversion = 1001; },
     "In LGR file the pictures.lst information has illegal version!", nullptr},
    {"zero-size entry", [](lgrfix& f) { f.w.add_raw("empty.pcx", {}); }, "Corrupt LGR file!:", "lgr/test.lgr"},
    {"name without dot", [](lgrfix& f) { f.w.add_pcx("nodot", solid(4, 4, 1), f.pal6); }, "Cannot find dot in name:", "nodot"},
    {"long name", [](lgrfix& f) { f.w.add_pcx("ninechars.pcx", solid(4, 4, 1), f.pal6); },
     "Filename is long in LGR file!:", "ninechars"},
    {"grass.pcx not in pictures.lst", [](lgrfix& f) { f.w.add_pcx("grass.pcx", solid(4, 4, 1), f.pal6); },
     "There is no line in PICTURES.LST corresponding to picture:", "grass"},
    {"bad kind", [](lgrfix& f) { f.add_picture("odd", solid(4, 4, 1)); f.w.lst.back().kind = 103; }, "Corrupt LGR file!:", nullptr},
    {"end marker", [](lgrfix& f) { f.w.endmark = 1; }, "Corrupt LGR file!:", "lgr/test.lgr"},
    {"one texture", [](lgrfix& f) { f.drop("sky.pcx"); }, "There must be at lease two textures in LGR file!", "test"},
    {"missing thigh", [](lgrfix& f) { f.drop("q1thigh.pcx"); }, "Picture not found in LGR file!: ", "q1thigh.pcx"},
    {"missing second bike", [](lgrfix& f) { f.drop("q2bike.pcx"); }, "Picture not found in LGR file!: ", "q2bike.pcx"},
    {"missing colours", [](lgrfix& f) { f.drop("qcolors.pcx"); }, "Picture not found in LGR file!: ", "qcolors.pcx"},
    {"tree and TREE", [](lgrfix& f) { f.add_picture("tree", solid(4, 4, 1)); f.add_picture("TREE", solid(4, 4, 1)); },
     "Picture name is duplicated in LGR file!: ", "tree"},
    {"two masks of one name", [](lgrfix& f) { f.add_mask("m", solid(4, 4, 1)); f.add_mask("M", solid(4, 4, 1)); },
     "Mask name is duplicated in LGR file!: ", nullptr},
    {"no first food", [](lgrfix& f) { f.drop("qfood1.pcx"); f.w.add_pcx("qfood2.pcx", solid(40, 40, 1), f.pal6); },
     "Picture is missing from LGR file:", "qfood1.pcx"},
    {"animation 100 wide", [](lgrfix& f) { f.w.add_pcx("qexit.pcx", solid(100, 40, 1), f.pal6); },
     "Picture xsize must be a multiply of 40!", "qexit.pcx"},
    {"animation of 1001 frames", [](lgrfix& f) { f.w.add_pcx("qkiller.pcx", solid(40 * 1001, 40, 1), f.pal6); },
     "Too many frames in picture! Max frame is 1000!", nullptr},
    {"opaque picture", [](lgrfix& f) { f.add_picture("box", solid(4, 4, 1), 600, 0, TRANSP_NONE); },
     "Picture must be transparent in lgr file!", nullptr},
    {"picture too wide", [](lgrfix& f) { f.add_picture("wide", solid(60001, 1, 1), 600, 0, TRANSP_ZERO); },
     "Picture xsize is too big!", "wide"},
    {"picture runs too long", [](lgrfix& f) { f.add_picture("big", solid(1000, 700, 1), 600, 0, TRANSP_ZERO); },
     "Picture is too big in lgr file! Picture name:", "big"},
    {"mask too complicated", [](lgrfix& f) {
       // Every second column is opaque, so a row has 200 runs of one pixel and an end mark, 201
       // pairs, and the mask 20100 in all.
       rawpic m(200, 100, 0);
       for (int y = 0; y < 100; ++y)
         for (int x = 1; x < 200; x += 2)
           m.at(x, y) = 1;
       f.add_mask("check", m, TRANSP_ZERO);
     }, "Mask picture is too complicated!:", "check"},
    {"too many textures", [](lgrfix& f) {
       // Together with ground and sky this makes 101 textures. Numbered names keep the duplicate
       // check from stopping first.
       for (int i = 0; i < 99; ++i)
         f.add_texture("t" + std::to_string(i), solid(1, 1, 1));
     }, "Too many textures in lgr file!", nullptr},
    {"too many grass pieces", [](lgrfix& f) {
       for (int i = 0; i < 101; ++i)
         f.w.add_pcx("qup_" + std::to_string(i) + ".pcx", solid(1, 1, 1), f.pal6);
     }, "Too many grass pictures in lgr file!", nullptr},
    {"too many pictures.lst lines", [](lgrfix& f) {
       // Lines without pictures behind them: the number of lines is refused before anything asks
       // for the pictures.
       for (int i = 0; i < 3009; ++i)
         f.w.add_line({"n" + std::to_string(i), LGRKIND_PICTURE, 500, 0, TRANSP_UL});
     }, "Too many lines in pictures.lst of LGR file!:", "lgr/test.lgr"},
};

TEST(LgrFaults, EachMessage) {
  for (const faultcase& c : FAULTS) {
    SCOPED_TRACE(c.what);
    lgrfix f;
    c.spoil(f);
    std::string e = stop_text(f);
    EXPECT_EQ(first_line(e), c.message);
    if (c.detail) {
      // The line ends on both sides make the detail match a whole line, not a part of a longer
      // name.
      EXPECT_NE(e.find(std::string("\r\n") + c.detail + "\r\n"), std::string::npos) << e;
    }
  }
}

TEST(LgrFaults, FileLevelFaults) {
  // A missing file has its own message; the cut files below are found and fail later, while being
  // read.
  EXPECT_EQ(expect_stop([] { lgrfile l("nope"); }), "Cannot find file:\r\nlgr/nope.lgr\r\n");
  // Cut files: in the head, in pictures.lst, inside an entry.
  std::vector<std::uint8_t> img = lgrfix().w.build();
  struct cut {
    std::size_t size;
    const char* message;
  } cuts[] = {{3, "Corrupt LGR file!:"}, {15, "Cannot read pictures.lst information!"}, {img.size() - 2, "Corrupt LGR file!:"}};
  for (const cut& c : cuts) {
    SCOPED_TRACE(c.size);
    std::filesystem::create_directories("lgr");
    // The length is passed along because the image holds zero bytes; from the pointer alone the
    // text would end at the first of them.
    spit("lgr/test.lgr", std::string((const char*)img.data(), c.size));
    EXPECT_EQ(first_line(stop_again([] { lgrfile l("test"); })), c.message);
  }
}

TEST(LgrFaults, CheckOrderPutsTexturesBeforeParts) {
  lgrfix f;
  f.drop("sky.pcx");
  f.drop("q1body.pcx");
  // Both faults are present, so the message shows which check comes first. The second set does the
  // same for the second bike's parts, which are looked for before the flag.
  EXPECT_EQ(first_line(stop_text(f)), "There must be at lease two textures in LGR file!");
  lgrfix g;
  g.drop("qflag.pcx");
  g.drop("q2head.pcx");
  EXPECT_NE(stop_text(g).find("q2head.pcx"), std::string::npos);
}

TEST(LgrLoad, TwoTexturesOneOfThemGrass) {
  lgrfix f;
  f.drop("sky.pcx");
  // Grass counts towards the two textures needed, so the set loads though sky is gone.
  f.w.add_pcx("QGRASS.PCX", solid(64, 8, 9), f.pal6);
  f.w.add_pcx("qup_1.pcx", solid(30, 50, 9), f.pal6);
  f.w.add_pcx("qdown_1.pcx", solid(30, 50, 9), f.pal6);
  auto l = load(f);
  ASSERT_EQ(l->texturecount, 2);
  EXPECT_STREQ(l->textures[1].nev, "QGRASS"); // grass sorts last
  // The grass texture has no line in pictures.lst; the loader itself supplies its distance and
  // clipping.
  EXPECT_EQ(l->textures[1].distance, 450);
  EXPECT_EQ(l->textures[1].clipping, 1);
  EXPECT_EQ(l->textures[1].fu, 1);
  EXPECT_EQ(l->hasgrass, 1);
  // Drawing grass takes the texture and pieces; the set holds one piece of each direction.
  EXPECT_EQ(l->grassdrawable, 1);
  EXPECT_EQ(l->grasscount, 2);
  EXPECT_EQ(l->grasses[0].up, 1);
  EXPECT_EQ(l->grasses[1].up, 0);
  EXPECT_EQ(l->textureindex("qgrass"), 1);
}

TEST(LgrLoad, FoodCountStopsAtTheFirstGap) {
  lgrfix f;
  f.drop("qfood1.pcx");
  // Takes the place of the dropped lower-case entry, which shows that parts are found in either
  // case.
  f.w.add_pcx("QFOOD1.PCX", solid(40, 40, 1), f.pal6);
  f.w.add_pcx("qfood2.pcx", solid(80, 40, 1), f.pal6);
  f.w.add_pcx("qfood4.pcx", solid(40, 40, 1), f.pal6);
  auto l = load(f);
  // qfood3 is missing, so counting ends at 2 and qfood4 is never reached.
  EXPECT_EQ(l->foodcount, 2);
  // Frames are 40 wide: 80 / 40 = 2.
  EXPECT_EQ(l->food[1]->framecount, 2);
}

TEST(LgrLoad, NarrowTextureIsTiledAndLevelTexturesWidened) {
  lgrfix f;
  rawpic t(250, 4);
  // The colour tells column and row apart, so the checks below can name the file pixel they
  // expect.
  for (int x = 0; x < 250; ++x)
    for (int y = 0; y < 4; ++y)
      t.at(x, y) = (std::uint8_t)(x % 200 + y);
  f.add_texture("wide", t);
  auto l = load(f);
  int i = l->textureindex("WIDE");
  ASSERT_GE(i, 0);
  const lgrtexture& w = l->textures[i];
  // Whole tiles are added until the width reaches 640: 250, 500, 750.
  EXPECT_EQ(w.kep->xsize, 750);
  EXPECT_EQ(w.period, 250);
  // Upside down: stored row 0 is the file's last row.
  EXPECT_EQ(w.kep->gpixel(0, 0), 3);
  // Column 251 is column 1 of the second tile and stored row 3 is the file's row 0, so the colour
  // is 1 + 0.
  EXPECT_EQ(w.kep->gpixel(251, 3), 1);
  l->leveltextures("wide", "sky");
  // The ground of a level gets one tile beyond the 750 that already reach 640, which leaves room
  // to start drawing anywhere within a period.
  EXPECT_EQ(l->groundpic->xsize, 1000);
  EXPECT_EQ(l->groundperiod, 250);
  // Column 999 is column 249 of the last tile and stored row 1 is file row 2: 49 + 2 = 51.
  EXPECT_EQ(l->groundpic->gpixel(999, 1), (249 % 200) + 2);
  EXPECT_EQ(l->skypic->xsize, FIX_SKYW * 11); // 70 * 10 reaches 640, one more tile
}

TEST(LgrLoad, PictureRuns) {
  lgrfix f;
  f.add_picture("clear", solid(5, 2, 0), 600, 0, TRANSP_ZERO);
  // Row 0: T O O T O, row 1: O O O O O (transparent colour 0 from the upper-left).
  rawpic p(5, 2, 7);
  p.at(0, 0) = 0;
  p.at(3, 0) = 0;
  f.add_picture("mixed", p, 321, 2, TRANSP_UL);
  auto l = load(f);
  const lgrpicture& c = l->kepek[l->pictureindex("clear")];
  // A count takes two bytes, the high one first. 0, 5 is a clear run of five and 255, 255 ends the
  // row.
  const std::vector<unsigned char> allclear = {0, 5, 255, 255, 0, 5, 255, 255};
  EXPECT_EQ(std::vector<unsigned char>(c.runs, c.runs + c.runlength), allclear);
  const lgrpicture& m = l->kepek[l->pictureindex("MIXED")];
  EXPECT_EQ(m.distance, 321);
  EXPECT_EQ(m.clipping, 2);
  // Clear and opaque runs alternate, and an opaque count is followed by its pixels. A row begins
  // with a clear run even if that is empty, as row 1 shows with 0, 0, and one that ends in opaque
  // pixels gets an empty clear run before the end mark.
  const std::vector<unsigned char> mixed = {0, 1, 0, 2, 7, 7, 0, 1, 0, 1, 7, 0, 0, 255, 255,
                                            0, 0, 0, 5, 7, 7, 7, 7, 7, 0, 0, 255, 255};
  EXPECT_EQ(std::vector<unsigned char>(m.runs, m.runs + m.runlength), mixed);
}

TEST(LgrLoad, MaskRuns) {
  lgrfix f;
  f.add_mask("full", solid(6, 3, 0), TRANSP_NONE);
  rawpic p(4, 2, 1);
  p.at(0, 0) = 0; // row 0: T O O O; row 1: O O O O with the upper-left colour transparent
  p.at(3, 1) = 0;
  f.add_mask("part", p, TRANSP_UL);
  auto l = load(f);
  const lgrmask& full = l->masks[l->maskindex("full")];
  // The runs are pairs of length and kind: 0 clear, 1 opaque, 2 the end of a row with length 0.
  // Without a transparent colour, even colour 0 is opaque.
  EXPECT_EQ(std::vector<std::int32_t>(full.runs, full.runs + 2 * full.paircount),
            (std::vector<std::int32_t>{6, 1, 0, 2, 6, 1, 0, 2, 6, 1, 0, 2}));
  const lgrmask& part = l->masks[l->maskindex("part")];
  // Unlike picture runs, mask runs have no empty ones: the second row starts at once with its
  // three opaque pixels.
  EXPECT_EQ(std::vector<std::int32_t>(part.runs, part.runs + 2 * part.paircount),
            (std::vector<std::int32_t>{1, 0, 3, 1, 0, 2, 3, 1, 1, 0, 0, 2}));
}

TEST(LgrLoad, AnimationsFramesAndTime) {
  lgrfix f;
  rawpic k(80, 40, 9);
  k.at(0, 0) = 3;      // transparent colour of every frame
  k.at(45, 0) = 4;     // frame 1, top row
  k.at(41, 39) = 5;    // frame 1, bottom row
  f.w.add_pcx("qkiller.pcx", k, f.pal6);
  f.drop("qkiller.pcx"); // drops the fixture's own strip, keeps ours
  auto l = load(f);
  ASSERT_EQ(l->killer->framecount, 2);
  pic8* fr = l->killer->frame(1);
  // File column 45 is column 5 of frame 1, and the file's top row is stored as row 39.
  EXPECT_EQ(fr->gpixel(5, 39), 4); // upside down
  EXPECT_EQ(fr->gpixel(1, 0), 5);
  EXPECT_NE(fr->sprite, nullptr);
  // A frame lasts 0.014, so 0.0141 is in frame 1; 0.029 is past the second frame and wraps round
  // to the first.
  EXPECT_EQ(l->killer->frame_at(0.0139), l->killer->frame(0));
  EXPECT_EQ(l->killer->frame_at(0.0141), l->killer->frame(1));
  EXPECT_EQ(l->killer->frame_at(0.029), l->killer->frame(0));
  // An index equal to the frame count stops the program; wrapping is done by frame_at alone.
  EXPECT_EQ(expect_named_stop([&] { l->killer->frame(2); }), internal_stop("anim::frame index"));
}

TEST(LgrLoad, BikePartsColoursPaletteAndContrast) {
  lgrfix f;
  rawpic bike(360, 300, 2);
  bike.at(3, 36) = 11; // upper-left pixel of part 1: transparent for all four parts
  // The lower-right pixel of part 4: 82 by 64 from column 272 and row 181 ends at 353 and 244.
  bike.at(353, 244) = 12;
  f.drop("q1bike.pcx");
  f.w.entries.insert(f.w.entries.begin(), {"q1bike.pcx", pcx_encode(bike, f.pal6)});
  auto l = load(f);
  const mkepek& b = l->bikes[0];
  const int sizes[4][2] = {{145, 149}, {116, 115}, {128, 124}, {82, 64}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(b.kep[MK_BIKE1 + i]->xsize, sizes[i][0]);
    EXPECT_EQ(b.kep[MK_BIKE1 + i]->ysize, sizes[i][1]);
    EXPECT_EQ(b.kep[MK_BIKE1 + i]->transparent, 11);
  }
  // Row 63, column 81 holds the file's lower-right pixel, so bike parts are stored upright, unlike
  // textures and animation frames.
  EXPECT_EQ(b.kep[MK_BIKE4]->kep[63 * KISKEPSTRIDE + 81], 12);
  EXPECT_EQ(b.kep[MK_HEAD]->xsize, 20);
  // Rows lie 256 bytes apart whatever the width, so ten rows take 2560 bytes for a head 20 wide.
  EXPECT_EQ(b.kep[MK_HEAD]->meret, 10 * 256);
  for (int i = 1; i <= 9; ++i)
    EXPECT_EQ(l->uicolors[i], 20 + i - 1);
  // The navigator rows are ready filled lines, 640 long, in the interface colours 1 and 2.
  EXPECT_EQ(l->navground[639], 20);
  EXPECT_EQ(l->navsky[0], 21);
  EXPECT_EQ(l->killermarker[2], 28);
  EXPECT_EQ(std::memcmp(l->paltomb, f.pal6, 768), 0);
  EXPECT_NE(l->pal, nullptr);
  // Contrast: a colour with a component of 20 or more gets the darkest colour, others the
  // brightest; ties go to the first.
  unsigned char pal[768] = {};
  // Every colour starts at 30, above the threshold of 20, so entry 0 stands for an ordinary light
  // colour.
  for (int i = 0; i < 768; ++i)
    pal[i] = 30;
  pal[3 * 5] = pal[3 * 5 + 1] = pal[3 * 5 + 2] = 1;  // darkest
  pal[3 * 6] = pal[3 * 6 + 1] = pal[3 * 6 + 2] = 63; // brightest
  pal[3 * 7] = 19, pal[3 * 7 + 1] = 19, pal[3 * 7 + 2] = 19; // dim
  pal[3 * 8] = pal[3 * 8 + 1] = pal[3 * 8 + 2] = 1;  // as dark, later
  pal[3 * 9] = pal[3 * 9 + 1] = pal[3 * 9 + 2] = 63; // as bright, later
  unsigned char t[256];
  make_idonegtomb(pal, t);
  EXPECT_EQ(t[0], 5);
  // 19 is just below the threshold, so this colour gets the brightest one, 6, and not 9, which is
  // equal but later.
  EXPECT_EQ(t[7], 6);
  EXPECT_EQ(t[5], 6);
  EXPECT_EQ(t[9], 5);
  // The set's own table must equal one made from the palette in its file.
  make_idonegtomb(f.pal6, t);
  EXPECT_EQ(std::memcmp(l->idonegtomb, t, 256), 0);
}

TEST(LgrLoad, LookupsIgnoreCaseAndEmptyNames) {
  lgrfix f;
  f.add_picture("Tree", solid(4, 4, 1));
  f.add_picture("bush", solid(4, 4, 1));
  f.add_mask("blob", solid(4, 4, 1));
  auto l = load(f);
  // Added second but found first, as the pictures are sorted; indexes therefore do not follow the
  // order in the file.
  EXPECT_EQ(l->pictureindex("bush"), 0); // sorted by name
  EXPECT_EQ(l->pictureindex("TREE"), 1);
  EXPECT_EQ(l->pictureindex(""), -1);
  // Each lookup searches its own kind: blob is a mask and no picture.
  EXPECT_EQ(l->pictureindex("blob"), -1);
  EXPECT_EQ(l->maskindex("BLOB"), 0);
  EXPECT_EQ(l->textureindex("Ground"), 0);
  EXPECT_EQ(l->textureindex("grass"), -1);
}

} // namespace
