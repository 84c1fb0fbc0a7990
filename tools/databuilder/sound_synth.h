// Synthesis of the game's sounds: the motor recordings, friction and the event sounds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using samples16 = std::vector<std::int16_t>;

namespace hangszint {

constexpr int RATE = 11025;

samples16 harl();    // engine start, idle loop, rev-up
samples16 harl2();   // revving, with the rev loop
samples16 dorzsol(); // friction loop
samples16 utodes();  // impact
samples16 torik();   // crash
samples16 siker();   // success
samples16 eves();    // eating
samples16 fordul();  // turning
samples16 ugras();   // volt

// A mono 16-bit WAV file at RATE with the plain 44-byte header.
std::vector<std::uint8_t> wavfajl(const samples16& s);

// Every sound the archive holds, by entry name.
std::vector<std::pair<std::string, samples16>> mind();

} // namespace hangszint
