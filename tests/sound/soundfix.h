// Sound test fixtures: loose archive files in directory mode, and small WAV files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Switches the archive to directory mode over an emptied ../files/.
void loose_archive();
// Writes a loose archive entry.
void put_entry(const std::string& name, const std::vector<std::uint8_t>& bytes);
// A mono 16-bit WAV image; channels and the data size field may be forced.
std::vector<std::uint8_t> wav_bytes(const std::vector<std::int16_t>& s, int channels = 1,
                                    long datasize = -1);
// The motor, friction and event files with flat, recognisable levels (see soundfix.cpp).
void motor_fixture();
// Starts sound over the files in place, as the first ride does.
void start_sound(bool compatibility = false);
// Mixes chunks of n samples and appends them.
void mix(std::vector<std::int16_t>& out, int chunks, int n = 550);
