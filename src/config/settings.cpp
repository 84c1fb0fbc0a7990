// The settings the game runs with and the ride keys applied after every key refresh.
#include "config/settings.h"

#include <cstring>

// Every switch off; the replay keys are the arrows, Page Up/Down and Space.
static constexpr settingsrec Delivered = [] {
  settingsrec s{};
  s.escape_alias_key = KEY_ESCAPE;
  s.replay_pause_key = 57;     // Space
  s.replay_backward_key = 203; // Left
  s.replay_slow2_key = 208;    // Down
  s.replay_slow4_key = 209;    // Page Down
  s.replay_fast2_key = 200;    // Up
  s.replay_fast4_key = 205;    // Right
  s.replay_fast8_key = 201;    // Page Up
  return s;
}();

// Ten packs of our own; the tutorial levels come with the game, the others from its players.
static constexpr packrow Deliveredpacks[] = {
    {"lev/hill*.lev", "hills.txt", "Rolling Hills"},
    {"lev/cave*.lev", "caves.txt", "Deep Caves"},
    {"lev/loop*.lev", "loops.txt", "Loop Lane"},
    {"lev/ice*.lev", "icefield.txt", "Ice Fields"},
    {"lev/drop*.lev", "drops.txt", "Long Drops"},
    {"lev/spd?.lev", "speed.txt", "Speed Runs"},
    {"lev/trick*.lev", "tricks.txt", "Trick Garden"},
    {"lev/mini*.lev", "minis.txt", "Mini Tracks"},
    {"lev/nite*.lev", "nights.txt", "Night Rides"},
    {"lev/TUT*.lev", "tutorial.txt", "Tutorial Levels"},
};
static_assert(sizeof Deliveredpacks / sizeof Deliveredpacks[0] == 10);

// Constant-initialised, so every start-up step may read them.
settingsrec Settings = Delivered;
packrow Packtable[PACKROWS] = {
    Deliveredpacks[0], Deliveredpacks[1], Deliveredpacks[2], Deliveredpacks[3], Deliveredpacks[4],
    Deliveredpacks[5], Deliveredpacks[6], Deliveredpacks[7], Deliveredpacks[8], Deliveredpacks[9],
};
std::uint8_t in_ride = 0;
std::uint8_t ctrl_state = 0;

settingsrec delivered_settings() { return Delivered; }

void delivered_packtable(packrow out[PACKROWS]) {
  std::memset(out, 0, sizeof(packrow) * PACKROWS);
  std::memcpy(out, Deliveredpacks, sizeof Deliveredpacks);
}

void settings_defaults() {
  Settings = delivered_settings();
  delivered_packtable(Packtable);
}

static bool pressed(const std::uint8_t* state, std::uint8_t key) {
  // Key 0 is "no key": it must never count, whatever byte 0 of the buffer holds.
  return key != 0 && (state[key] & 0x80);
}

static void press(std::uint8_t* state, std::uint8_t key) {
  if (key != 0)
    state[key] |= 0x80;
}

void apply_ride_keys(std::uint8_t* state) {
  if (!in_ride) {
    ctrl_state = state[KEY_LEFTCTRL];
    return;
  }
  const settingsrec& s = Settings;
  for (int p = 0; p < 2; p++) {
    if (s.whirl_enabled[p] && pressed(state, s.whirl_key[p])) {
      press(state, s.whirl_rotate_left[p]);
      press(state, s.whirl_rotate_right[p]);
    }
  }
  for (int p = 0; p < 2; p++) {
    if (s.brake_alias_enabled[p] && pressed(state, s.brake_alias_key[p]))
      press(state, s.brake_key[p]);
  }
  if (s.escape_alias_enabled && pressed(state, s.escape_alias_key))
    press(state, KEY_ESCAPE);
}
