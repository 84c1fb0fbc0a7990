// The autopilot tests' levels.
#include "pilotfixture.h"

#include <gtest/gtest.h>

#include "level/leveltext.h"

namespace {
// Builds level texts from a shared header plus polygons and objects, and turns such a text into
// the file image the tests ride on.
std::string head(const char* name) {
  return std::string("motoflux-level 1\nname \"") + name + "\"\nlgr \"default\"\nground \"ground\"\nsky \"sky\"\nseed 7\n";
}
} // namespace

std::string turnback_text() {
  // Y points down in this form: the floor is at 0 and the ceiling at -8, so the start at -0.8 lies
  // 0.8 above the floor.
  return head("Turn Back") +
         "polygon\n  -12 -8\n  12 -8\n  12 0\n  -12 0\nend\n"
         "object start 0 -0.8\nobject food 6 -0.6\nobject exit -8 -0.6\n";
}

std::string wall_text() {
  return head("Wall") +
         "polygon\n  -14 -10\n  14 -10\n  14 0\n  1 0\n  1 -6\n  -1 -6\n  -1 0\n  -14 0\nend\n"
         "object start 8 -0.8\nobject exit -8 -0.6\n";
}

std::vector<std::uint8_t> image_of(const std::string& text) {
  std::vector<std::uint8_t> img;
  bool belso = false;
  std::string msg;
  // EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value; after a
  // failure the caller still gets img.
  EXPECT_TRUE(level_text_image(text, img, belso, msg)) << msg;
  return img;
}
