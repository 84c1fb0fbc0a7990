// The shipped default graphics set reads back whole and keeps the content rules.
#include <gtest/gtest.h>

#include <cstring>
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
