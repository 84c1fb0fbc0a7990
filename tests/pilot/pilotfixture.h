// Small levels for the autopilot's tests, written in the level text form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A flat box: the bike starts facing left with a food behind it, so a ride must turn
// around twice; the exit is on the left.
std::string turnback_text();
// A box with a wall 6 high standing up from the floor between the start and the exit.
std::string wall_text();
// The file image of a level text (a failed build fails the test).
std::vector<std::uint8_t> image_of(const std::string& text);
