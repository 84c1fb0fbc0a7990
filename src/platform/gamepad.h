// Game controllers as keys: each control held gives the key state of the key it stands for.
#pragma once

#include <cstdint>

#include "base/platform.h"

// What a control stands for: in a ride one of the player's ride keys, in the menus a key there.
enum class padaction : int { none, throttle, brake, voltleft, voltright, turn, viewsize, escape, up, down, left, right, enter };

struct padmapping {
  bool isaxis;
  int control;      // a padbutton, or a padaxis
  int sign;         // axis: the direction that counts (+1 or -1)
  padaction ride;   // while a ride runs
  padaction menu;   // everywhere else
};

// The mapping, one row per control (and per direction of an axis).
extern const padmapping PADMAP[];
extern const int PADMAPROWS;

// An axis counts as held past half its travel.
constexpr int PADHALF = 16384;
bool axis_held(int value, int sign);

// The key codes of one player's ride actions, indexed by padaction (none and the
// menu actions unused). The ride sets them from the player's own keys.
struct padridekeys {
  int code[(int)padaction::enter + 1] = {};
};
void pad_set_ridekeys(int player, const padridekeys& k);
// The delivered ride keys of player 0 (A) or 1 (B).
padridekeys pad_default_ridekeys(int player);

// Adds the held controls of the backend's pads to a refreshed key state.
void apply_pads(std::uint8_t* state);

// Back to the delivered ride keys (tests).
void gamepad_reset();
