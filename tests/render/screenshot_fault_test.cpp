// A screenshot that cannot be written leaves no part of a picture and no temporary, and the older shots alone.
#include <gtest/gtest.h>

#include <filesystem>

#include "gfx/pic8.h"
#include "render/view.h"
#include "support/testsupport.h"

TEST(screenshotfault, a_failed_shot_leaves_no_file_and_stops_with_the_internal_error) {
  pic8 s(640, 480);
  s.fillbox(0, 0, 639, 479, 3);
  for (int y = 0; y < 480; y += 7)
    s.fillbox(y, y, 639, y, (unsigned char)(y % 200));
  kepernyokep(&s);
  const std::size_t size = slurp("snap00.pcx").size();
  ASSERT_GT(size, 1000u);
  std::filesystem::remove("snap00.pcx");
  spit("snap00.pcx", "older shot");
  at_write_faults("snap01.pcx", size, "", [&] { kepernyokep(&s); }, [](const std::string& t) {
    ASSERT_EQ(t, "Sorry, internal error.\r\n");
    ASSERT_FALSE(std::filesystem::exists("snap01.pcx"));
    ASSERT_EQ(slurp("snap00.pcx"), "older shot");
  });
  kepernyokep(&s);
  EXPECT_EQ(slurp("snap01.pcx").size(), size) << "the new shot is complete";
}
