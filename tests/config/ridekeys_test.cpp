// The virtual key presses of the ride keys and the saved Left Ctrl state.
#include <gtest/gtest.h>

#include <cstring>

#include "config/settings.h"
#include "support/testsupport.h"

static void reset_settings() {
  settings_defaults();
  in_ride = 0;
  ctrl_state = 0;
}
static const bool registered = (on_test_reset(reset_settings), true);

struct keys {
  std::uint8_t b[256] = {};
  keys& down(int k) {
    b[k] = 0x80;
    return *this;
  }
};

TEST(ridekeys, delivered_state_changes_nothing) {
  for (int ride : {0, 1}) {
    in_ride = ride;
    ctrl_state = 0x55;
    keys k;
    for (int i = 0; i < 256; i++)
      k.b[i] = (i % 3) ? 0x80 : 0;
    keys before = k;
    apply_ride_keys(k.b);
    EXPECT_EQ(std::memcmp(k.b, before.b, 256), 0) << ride;
    // Left Ctrl (29) is saved only outside a ride; inside, the old value stays.
    EXPECT_EQ(ctrl_state, ride ? 0x55 : 0x80) << ride;
  }
}

TEST(ridekeys, switches_act_only_in_a_ride) {
  Settings.whirl_enabled[0] = 1;
  Settings.whirl_key[0] = 57;
  Settings.whirl_rotate_left[0] = 30;
  Settings.whirl_rotate_right[0] = 32;
  Settings.escape_alias_enabled = 1;
  Settings.escape_alias_key = 16;
  keys k;
  k.down(57).down(16).down(KEY_LEFTCTRL);
  apply_ride_keys(k.b);
  EXPECT_EQ(k.b[30] | k.b[32] | k.b[KEY_ESCAPE], 0);
  EXPECT_EQ(ctrl_state, 0x80);
}

TEST(ridekeys, aliases_press_their_targets) {
  settingsrec& s = Settings;
  s.whirl_enabled[0] = s.whirl_enabled[1] = 1;
  s.whirl_key[0] = 57, s.whirl_rotate_left[0] = 30, s.whirl_rotate_right[0] = 32;
  s.whirl_key[1] = 156, s.whirl_rotate_left[1] = 203, s.whirl_rotate_right[1] = 205;
  s.brake_alias_enabled[0] = s.brake_alias_enabled[1] = 1;
  s.brake_alias_key[0] = 42, s.brake_key[0] = 31;
  s.brake_alias_key[1] = 184, s.brake_key[1] = 208;
  s.escape_alias_enabled = 1;
  s.escape_alias_key = 16;
  in_ride = 1;

  struct c {
    const char* what;
    int held;
    std::vector<int> pressed;
  } cases[] = {
      {"whirl A", 57, {30, 32}},   {"whirl B", 156, {203, 205}}, {"brake A", 42, {31}},
      {"brake B", 184, {208}},     {"escape", 16, {KEY_ESCAPE}}, {"unrelated key", 17, {}},
  };
  for (auto& t : cases) {
    keys k;
    k.down(t.held);
    k.b[t.held] = 0x81; // other bits of the held key's byte do not matter
    apply_ride_keys(k.b);
    int count = 0;
    for (int i = 0; i < 256; i++)
      if (i != t.held && k.b[i])
        count++;
    EXPECT_EQ(count, (int)t.pressed.size()) << t.what;
    for (int p : t.pressed)
      EXPECT_EQ(k.b[p], 0x80) << t.what << " " << p;
  }
  // A byte without bit 7 is a released key.
  keys k;
  k.b[57] = 0x7f;
  apply_ride_keys(k.b);
  EXPECT_EQ(k.b[30] | k.b[32], 0);
  // Targets keep their other bits: only bit 7 is set.
  keys k2;
  k2.down(42).b[31] = 0x01;
  apply_ride_keys(k2.b);
  EXPECT_EQ(k2.b[31], 0x81);
}

TEST(ridekeys, key_zero_never_matches) {
  settingsrec& s = Settings;
  s.whirl_enabled[0] = 1, s.whirl_key[0] = 0, s.whirl_rotate_left[0] = 30, s.whirl_rotate_right[0] = 32;
  s.brake_alias_enabled[1] = 1, s.brake_alias_key[1] = 0, s.brake_key[1] = 208;
  s.escape_alias_enabled = 1, s.escape_alias_key = 0;
  in_ride = 1;
  keys k;
  k.b[0] = 0xff; // whatever sits in byte 0, no alias may fire
  apply_ride_keys(k.b);
  EXPECT_EQ(k.b[30] | k.b[32] | k.b[208] | k.b[KEY_ESCAPE], 0);
}
