// The browser: a canvas, keyboard, mouse, clock and Web Audio through emscripten.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/platform.h"

class webplatform : public platform {
public:
  webplatform();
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
  void file_saved(const char* path) override;

private:
  // The page's replay mode (?step=&shot=&keys=): the clock and keys move as the
  // headless backend's do, so a ride is the same state as a headless run of the keys.
  struct scripted {
    std::uint32_t at;
    bool down;
    int key;
  };
  struct replaymode {
    bool on = false;
    std::uint32_t now = 0, step = 0, shot = 0;
    std::vector<scripted> script; // in time order
    std::size_t next = 0;
    std::uint8_t keys[KEYSTATESIZE] = {};
    int mx = 0, my = 0;
    bool paused = true;
    double queued = 0; // sound bytes still waiting at queued_at
    std::uint32_t queued_at = 0;
  } fixed_;
  void apply_due();
  void settle_sound();

  std::uint32_t palette_[256] = {}; // palette index to canvas RGBA
  std::uint32_t rgba_[SCREENW * SCREENH] = {};
  double resumed_ = 0;          // when the browser last gave the thread back
};
