// The shipped default graphics set reads back whole and keeps the content rules.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <regex>
#include <filesystem>
#include <memory>

#include "gfx/lgr/lgrfile.h"
#include "gfx/pic8.h"
#include "lgr_default.h"
#include "palette.h"
#include "support/testsupport.h"

TEST(DefaultSet, LoadsAndKeepsTheContentRules) {
  std::filesystem::create_directories("lgr");
  auto img = lgr_default_image();
  spit("lgr/default.lgr", std::string((const char*)img.data(), img.size()));
  auto l = std::make_unique<lgrfile>("default");
  EXPECT_GE(l->texturecount, 7); // six and the grass texture
  EXPECT_STREQ(l->textures[l->texturecount - 1].nev, "qgrass");
  for (const char* t : {"ground", "sky", "stone", "night", "grassl"})
    EXPECT_GE(l->textureindex(t), 0) << t;
  EXPECT_GE(l->picturecount, 10);
  EXPECT_GE(l->maskcount, 3);
  EXPECT_GE(l->foodcount, 3);
  EXPECT_TRUE(l->grassdrawable);
  int ups = 0;
  for (int i = 0; i < l->grasscount; ++i) {
    EXPECT_GT(l->grasses[i].kep->ysize, 40);
    ups += l->grasses[i].up;
  }
  EXPECT_GE(ups, 3);
  EXPECT_GE(l->grasscount - ups, 3);
  for (int b = 0; b < 2; ++b)
    for (int i = 0; i < MK_COUNT; ++i)
      EXPECT_LT(l->bikes[b].kep[i]->xsize, 256);
  // The two bikes differ, and the placed pictures have distances on both sides of the bike.
  EXPECT_NE(0, std::memcmp(l->bikes[0].kep[MK_BIKE1]->kep, l->bikes[1].kep[MK_BIKE1]->kep,
                           l->bikes[0].kep[MK_BIKE1]->meret));
  bool front = false, behind = false;
  for (int i = 0; i < l->picturecount; ++i) {
    front = front || l->kepek[i].distance < 500;
    behind = behind || l->kepek[i].distance > 500;
  }
  EXPECT_TRUE(front && behind);
  for (const respal::entry& e : respal::RESERVED) {
    EXPECT_EQ(l->paltomb[3 * e.index], e.r >> 2) << e.index;
    EXPECT_EQ(l->paltomb[3 * e.index + 2], e.b >> 2) << e.index;
  }
  // Interface colours are all distinct from the navigator ground and sky.
  for (int s : {COLOR_NAVFRAME, COLOR_BIKEA, COLOR_BIKEB, COLOR_EXIT, COLOR_FOOD, COLOR_KILLER}) {
    EXPECT_NE(l->uicolors[s], l->uicolors[COLOR_NAVGROUND]) << s;
    EXPECT_NE(l->uicolors[s], l->uicolors[COLOR_NAVSKY]) << s;
  }
}

// Level makers place pictures by the list in docs/graphics-set.md: every row names a
// picture, texture or mask the set holds, at the size (and distance and clipping) given,
// and the set holds nothing placeable that the list leaves out.
TEST(DefaultSet, HoldsWhatItsListNames) {
  std::filesystem::create_directories("lgr");
  auto img = lgr_default_image();
  spit("lgr/default.lgr", std::string((const char*)img.data(), img.size()));
  auto l = std::make_unique<lgrfile>("default");
  std::ifstream doc(std::string(MOFL_SOURCE_DIR) + "/docs/graphics-set.md");
  ASSERT_TRUE(doc) << "docs/graphics-set.md";
  std::string line;
  int pictures = 0, textures = 0, masks = 0;
  std::regex row(R"(^\| `([a-z0-9]+)` \| (\d+) × (\d+) \|(?: (\d+) \| ([UGS]) \|)?)");
  while (std::getline(doc, line)) {
    std::smatch m;
    if (!std::regex_search(line, m, row))
      continue;
    std::string name = m[1];
    int w = std::stoi(m[2]), h = std::stoi(m[3]);
    SCOPED_TRACE(name);
    if (m[4].matched) {
      int i = l->pictureindex(name.c_str());
      ASSERT_GE(i, 0);
      EXPECT_EQ(l->kepek[i].xsize, w);
      EXPECT_EQ(l->kepek[i].ysize, h);
      EXPECT_EQ(l->kepek[i].distance, std::stoi(m[4]));
      EXPECT_EQ(l->kepek[i].clipping, std::string("UGS").find(m[5].str()[0]));
      ++pictures;
    } else if (int t = l->textureindex(name.c_str()); t >= 0) {
      EXPECT_EQ(l->textures[t].period, w);
      EXPECT_EQ(l->textures[t].kep->ysize, h);
      ++textures;
    } else {
      int k = l->maskindex(name.c_str());
      ASSERT_GE(k, 0) << "neither texture nor mask";
      EXPECT_EQ(l->masks[k].xsize, w);
      EXPECT_EQ(l->masks[k].ysize, h);
      ++masks;
    }
  }
  EXPECT_EQ(pictures, l->picturecount);
  EXPECT_EQ(textures, l->texturecount - 1); // all but the grass texture
  EXPECT_EQ(masks, l->maskcount);
}
