// The browser: a canvas, keyboard, mouse, clock and Web Audio through emscripten.
#pragma once

#include <cstdint>
#include <string>

#include "base/platform.h"

class webplatform : public platform {
public:
  bool video_probe(std::string& reason) override;
  bool video_start(std::string& reason) override;
  void video_stop() override;
  void present(const std::uint8_t* pixels, const std::uint8_t* rgb, bool palette_changed) override;
  bool next_event(platevent& e, bool wait) override;
  void keystate(std::uint8_t out[KEYSTATESIZE]) override;
  void mouse_pos(int& x, int& y) override;
  void set_mouse_pos(int x, int y) override;
  void show_cursor(bool show) override;
  std::uint32_t ms() override;
  void idle(int ms) override;
  bool sound_open() override;
  void sound_queue(const std::int16_t* samples, int count) override;
  std::uint32_t sound_queued_bytes() override;
  void sound_pause(bool paused) override;
  void message_box(const char* title, const char* text) override;
  [[noreturn]] void exit_program(int code) override;
  std::string self_path() override;

private:
  std::uint32_t palette_[256] = {}; // palette index to canvas RGBA
  std::uint32_t rgba_[SCREENW * SCREENH] = {};
  std::uint32_t last_scan_ = 0; // when the player's files were last looked at
  double resumed_ = 0;          // when the browser last gave the thread back
};
