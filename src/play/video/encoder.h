// Writing a replay's frames and sound as a video file: H.264 and AAC in MP4, VP9 and Opus in WebM.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

// The containers a video can be written in, told by the output name's ending.
enum class videoformat { none, movie, web }; // MP4 with H.264 and AAC; WebM with VP9 and Opus
videoformat video_format_of(const std::string& path);

struct videoshape {
  int rate = 30;  // frames a second: 30 or 60
  int scale = 1;  // 1, 2 or 3: each screen pixel becomes scale x scale
};

// The file is written under a temporary name beside the output and renamed over it at
// finish(), so that a failed or abandoned encode leaves no half video.
class videoencoder {
public:
  videoencoder();
  ~videoencoder();
  videoencoder(const videoencoder&) = delete;
  videoencoder& operator=(const videoencoder&) = delete;

  // false with the fault in fault().
  bool open(const std::string& path, const videoshape& p);
  // One 640 x 480 screen of palette indices (row 0 at the top) and its 256 RGB colours.
  bool frame(const std::uint8_t* pixels, const std::uint8_t* rgb);
  // Mixer output: mono 16-bit samples at the mixer's rate.
  bool sound(const std::int16_t* samples, int count);
  // Flushes the encoders and puts the file in place.
  bool finish();
  const std::string& fault() const { return fault_; }
  long frames() const { return frames_; }

private:
  struct state;
  std::unique_ptr<state> p_;
  std::string fault_;
  long frames_ = 0;
};
