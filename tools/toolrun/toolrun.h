// What the level makers' tools share: one-line fault reports, the game data they read, whole files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Names the tool and turns the game's error stops into one line on standard error,
// "NAME: fault", so that a tool never leaves an error.txt behind. The stop still ends
// through the platform (on the headless backend, program_exit), which main turns into
// exit status 1.
void tool_start(const char* name);

// "NAME: " and the text on standard error; returns 1, the status of a fault.
[[gnu::format(printf, 1, 2)]] int tool_fault(const char* fmt, ...);
// The usage text on standard error; returns 2, the status of a wrong command line.
int tool_usage(const char* text);

// Where the game data (lgr/) is read from: the working directory when it has lgr/,
// else the directory holding the tool's own program (the game directory it was built
// into). Empty when neither has it.
std::string tool_game_dir();
// Makes tool_game_dir the working directory, as the game's loaders expect; false (with
// the fault told) when there is none. Paths from the command line are made absolute first.
bool tool_enter_game_dir();

// A whole regular file (the name's case may differ, as everywhere in the game) of at
// most maxsize bytes, by default more than any level text; false when it cannot be read,
// with why the one line to tell: "cannot read PATH: reason" (a directory, a device, too long, empty).
constexpr std::size_t TOOL_READMAX = std::size_t(64) << 20;
bool tool_read(const std::string& path, std::vector<std::uint8_t>& out, std::string& why,
               std::size_t maxsize = TOOL_READMAX);
