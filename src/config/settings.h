// The built-in settings block: extra ride keys, replay keys, chooser switch, pack table.
#pragma once

#include <cstdint>

constexpr int PACKROWS = 64;
constexpr int PACKROWSIZE = 64;
constexpr int PACKTABLESIZE = PACKROWS * PACKROWSIZE;

// Set just before a ride loop is entered, cleared just after it returns.
extern std::uint8_t in_ride;
// Left Ctrl as last seen outside a ride (for the choosers' fast search).
extern std::uint8_t ctrl_state;

// Runs after every key-state refresh, on the refreshed buffer.
void apply_ride_keys(std::uint8_t* state);
