// A loaded replay played through the game's replay loop, renderer and mixer on a virtual clock into a video file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "play/video/encoder.h"

// Whether the loaded replay (level identifier azon) may be played against its level; on
// ok the level is the current one.
enum class replaylevel {
  ok,
  missing,  // no level of the recorded name
  changed,  // the level is not the one recorded (identifier, objects)
  notloaded // the loader refused the level (and told why)
};
replaylevel load_replay_level(std::int32_t azon);
// The game's message lines for missing and changed (two lines each), else nulls.
void replaylevel_text(replaylevel r, const char*& line1, const char*& line2);

struct videojob {
  videoshape par;
  double from = 0.0; // seconds of replay time
  double to = -1.0;  // seconds of replay time; below zero: the end of the recording
  // Now and then with the share of the frames done (0 .. 1); false abandons the encode.
  std::function<bool(double done)> progress;
};

// Seconds the loaded replay lasts (the longer rider of two).
double replay_seconds();

// Plays the recorders against the current level (named szintnev) into path. The video
// runs on its own clock: each encoded frame is exactly 1/fps of replay time, whatever the
// machine's speed. The backend in use is set aside meanwhile and back afterwards.
// false with the fault told in fault (and no file written).
bool replay_video(const char* szintnev, const std::string& path, videojob& job, std::string& fault);
