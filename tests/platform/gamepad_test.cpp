// The controller mapping: each button and axis to its key state, the half-travel threshold, two pads to two players.
#include <gtest/gtest.h>

#include <vector>

#include "base/frame.h"
#include "config/settings.h"
#include "platform/gamepad.h"
#include "platform/keyboard.h"
#include "support/testsupport.h"

static void reset() {
  keyboard_reset();
  in_ride = 0;
}
static const bool Registered = (on_test_reset(reset), true);

// The key codes held after the script so far has been pumped through.
static std::vector<int> held() {
  uzenetek(0);
  uzenetek(0);
  std::vector<int> out;
  for (int c = 0; c < KEYSTATESIZE; ++c)
    if (mk_getstate(c))
      out.push_back(c);
  return out;
}

using V = std::vector<int>;
constexpr int UP = 200, DOWN = 208, LEFT = 203, RIGHT = 205;

struct control {
  bool isaxis;
  int id, value;
  const char* name;
};

// Each control alone, on each pad, in a ride and in the menus.
TEST(gamepad, every_control_gives_its_key_for_its_player) {
  mk_init();
  hl().pad_plug(hl().now, 0, true);
  hl().pad_plug(hl().now, 1, true);
  struct row {
    control c;
    V ride_a, ride_b, menu;
  } rows[] = {
      {{true, (int)padaxis::righttrigger, 32767, "right trigger"}, {200}, {76}, {}},
      {{false, (int)padbutton::a, 1, "A"}, {200}, {76}, {SC_ENTER}},
      {{true, (int)padaxis::lefttrigger, 32767, "left trigger"}, {208}, {80}, {}},
      {{false, (int)padbutton::b, 1, "B"}, {208}, {80}, {SC_ESC}},
      {{true, (int)padaxis::leftx, -32768, "stick left"}, {203}, {79}, {}},
      {{true, (int)padaxis::leftx, 32767, "stick right"}, {205}, {81}, {}},
      {{false, (int)padbutton::cross_left, 1, "cross left"}, {203}, {79}, {LEFT}},
      {{false, (int)padbutton::cross_right, 1, "cross right"}, {205}, {81}, {RIGHT}},
      {{false, (int)padbutton::cross_up, 1, "cross up"}, {}, {}, {UP}},
      {{false, (int)padbutton::cross_down, 1, "cross down"}, {}, {}, {DOWN}},
      {{false, (int)padbutton::x, 1, "X"}, {57}, {82}, {}},
      {{false, (int)padbutton::y, 1, "Y"}, {57}, {82}, {}},
      {{false, (int)padbutton::back, 1, "Back"}, {DEFKEY_DECSCREEN}, {DEFKEY_DECSCREEN}, {}},
      {{false, (int)padbutton::start, 1, "Start"}, {SC_ESC}, {SC_ESC}, {SC_ESC}},
      {{true, (int)padaxis::lefty, 32767, "stick down"}, {}, {}, {}},
      {{true, (int)padaxis::lefty, -32768, "stick up"}, {}, {}, {}},
  };
  for (const row& r : rows) {
    for (int pad = 0; pad < PADS; ++pad) {
      for (int ride = 0; ride < 2; ++ride) {
        SCOPED_TRACE(std::string(r.c.name) + (pad ? " on pad 2" : " on pad 1") + (ride ? " in a ride" : " in a menu"));
        in_ride = (std::uint8_t)ride;
        auto set = [&](int v) {
          if (r.c.isaxis)
            hl().pad_axis(hl().now, pad, (padaxis)r.c.id, v);
          else
            hl().pad_button(hl().now, pad, (padbutton)r.c.id, v != 0);
        };
        set(r.c.value);
        EXPECT_EQ(held(), ride ? (pad ? r.ride_b : r.ride_a) : r.menu);
        set(0);
        EXPECT_EQ(held(), V{});
      }
    }
  }
}

TEST(gamepad, an_axis_counts_past_half_its_travel) {
  mk_init();
  in_ride = 1;
  hl().pad_plug(hl().now, 0, true);
  struct {
    padaxis a;
    int value;
    V keys;
  } rows[] = {
      {padaxis::righttrigger, 16383, {}}, {padaxis::righttrigger, 16384, {200}},
      {padaxis::lefttrigger, 16383, {}},  {padaxis::lefttrigger, 16384, {208}},
      {padaxis::leftx, 16383, {}},        {padaxis::leftx, 16384, {205}},
      {padaxis::leftx, -16383, {}},       {padaxis::leftx, -16384, {203}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string((int)r.a) + " at " + std::to_string(r.value));
    hl().pad_axis(hl().now, 0, r.a, r.value);
    EXPECT_EQ(held(), r.keys);
    hl().pad_axis(hl().now, 0, r.a, 0);
  }
}

TEST(gamepad, the_players_own_keys_hot_plugging_and_the_keyboard_together) {
  mk_init();
  in_ride = 1;
  padridekeys k = pad_default_ridekeys(1);
  k.code[(int)padaction::throttle] = 30;
  pad_set_ridekeys(1, k);
  hl().pad_plug(hl().now, 1, true);
  hl().pad_button(hl().now, 1, padbutton::a, true);
  hl().pad_button(hl().now, 1, padbutton::x, true);
  EXPECT_EQ(held(), (V{30, 82})) << "B's own throttle key, and his turn key";
  hl().key_down(57);
  EXPECT_EQ(held(), (V{30, 57, 82})) << "the keyboard still counts";
  hl().key_up(57);
  // Unplugged, nothing it held stays down; plugged again, it starts released.
  hl().pad_plug(hl().now, 1, false);
  EXPECT_EQ(held(), V{});
  hl().pad_plug(hl().now, 1, true);
  EXPECT_EQ(held(), V{});
  // Pressed while nothing is plugged in, a control counts for nobody.
  hl().pad_button(hl().now, 0, padbutton::a, true);
  EXPECT_EQ(held(), V{});
  // A typed menu key comes once per press, like a key's.
  in_ride = 0;
  mk_emptychar();
  hl().pad_button(hl().now, 1, padbutton::cross_down, true);
  uzenetek(0);
  uzenetek(0);
  std::vector<int> typed;
  while (mk_kbhit())
    typed.push_back(mk_getextchar());
  EXPECT_EQ(typed, V{KEY_DOWN});
}

TEST(gamepad, a_control_held_over_the_end_of_a_ride_keeps_its_meaning_until_released) {
  mk_init();
  in_ride = 1;
  hl().pad_plug(hl().now, 0, true);
  hl().pad_button(hl().now, 0, padbutton::a, true);
  EXPECT_EQ(held(), V{200});
  mk_emptychar();
  in_ride = 0; // the finish: the menu after the ride comes up with the throttle still held
  EXPECT_EQ(held(), V{200});
  EXPECT_FALSE(mk_kbhit()) << "no Enter chose the menu's first row";
  hl().pad_button(hl().now, 0, padbutton::a, false);
  EXPECT_EQ(held(), V{});
  hl().pad_button(hl().now, 0, padbutton::a, true);
  EXPECT_EQ(held(), V{SC_ENTER}) << "pressed again, it is Enter";
  // And the other way: Enter held into a ride is not the throttle.
  in_ride = 1;
  EXPECT_EQ(held(), V{SC_ENTER});
}
