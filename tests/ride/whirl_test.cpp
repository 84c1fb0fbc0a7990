// The tool's whirl key in a headless ride: both rotate keys held while it is pressed.
#include <gtest/gtest.h>

#include <string>

#include "../render/viewfix.h"
#include "config/cfgtool/tooldialog.h"
#include "config/settings.h"
#include "play/ride/lejatszo.h"
#include "replay/recorder.h"
#include "sim/esemeny.h"
#include "support/testsupport.h"

namespace {

using namespace viewfix;

struct keysui : userquestions {
  std::vector<int> keys;
  int readkey(const char*) override {
    int k = keys.empty() ? -1 : keys.front();
    if (!keys.empty())
      keys.erase(keys.begin());
    return k;
  }
  bool ask(const char*) override { return true; }
  void inform(const char*) override {}
  bool packdialog(packfields&, bool) override { return false; }
};

// A program file whose block the tool has given player A's whirl key W (17) over
// Left and Right, switched on or left off; the game then reads it.
void tool_sets_whirl(bool on) {
  spit("mofl", std::string(3000, 'm'));
  ASSERT_TRUE(settings_append_delivered("mofl"));
  std::string b = slurp("mofl");
  programimage im;
  ASSERT_EQ(load_image("mofl", b.size(), image_digest((const std::uint8_t*)b.data(), b.size()), im), loadresult::ok);
  tooldialog d(im);
  keysui ui;
  ui.keys = {203, 205, 17};
  d.press(ID_WHIRL_KEYS_A, ui);
  d.setchecked(ID_WHIRL_OFF_A, !on);
  ASSERT_TRUE(d.press(ID_OK, ui));
  ASSERT_EQ(save_image("mofl", im), saveresult::ok);
  ASSERT_TRUE(settings_from_file("mofl"));
}

TEST(whirl, the_tools_whirl_key_holds_both_rotate_keys_in_a_ride) {
  kornyezet();
  hl().autostep = 16;
  hl().keep_frames = false;
  szint_ir("volt.lev");
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "switched on" : "left off");
    tool_sets_whirl(on);
    hl().at(hl().now, headless::scripted::keydown, 17);
    hl().at(hl().now + 300, headless::scripted::keydown, 1);
    EXPECT_EQ(rideonce("volt.lev"), -1);
    hl().at(hl().now, headless::scripted::keyup, 17);
    hl().at(hl().now, headless::scripted::keyup, 1);
    double cw = -1, ccw = -1;
    for (int i = 0; i < Preca->hangbetoltve; i++) {
      const recevent& v = Preca->events[i];
      if (v.targy >= 0)
        continue;
      if (v.tipus == EVENT_VOLTCW && cw < 0)
        cw = v.ido;
      if (v.tipus == EVENT_VOLTCCW && ccw < 0)
        ccw = v.ido;
    }
    if (on) {
      EXPECT_GE(cw, 0) << "Right held by the whirl key";
      EXPECT_EQ(cw, ccw) << "Left held at the same moment";
    } else {
      EXPECT_LT(cw, 0);
      EXPECT_LT(ccw, 0);
    }
  }
  settings_defaults();
}

} // namespace
