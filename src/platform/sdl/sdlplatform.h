// The real machine: a window, keyboard, mouse, clock and sound through SDL2.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/platform.h"
#include "platform/sdl/convert.h"

// Only pointers to these cross this header, so SDL's own headers stay in the backend.
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;
struct _SDL_GameController;

class sdlplatform : public platform {
public:
  sdlplatform();
  sdlplatform(const sdlplatform&) = delete;
  sdlplatform& operator=(const sdlplatform&) = delete;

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
  void sound_prefer_deep(bool deep) override { audio_deep_ = deep; }
  void sound_queue(const std::int16_t* samples, int count) override;
  std::uint32_t sound_queued_bytes() override;
  void sound_pause(bool paused) override;
  void message_box(const char* title, const char* text) override;
  [[noreturn]] void exit_program(int code) override;
  std::string self_path() override;
  void pads(padstate out[PADS]) override;

  // The window, for tests that play the window manager; null when none is open.
  SDL_Window* window() const { return window_; }
  // Samples of the open sound device's own buffer, 0 when none is open.
  int sound_device_samples() const { return audio_ ? audio_samples_ : 0; }

private:
  void fit();
  bool translate(const SDL_Event& ev, platevent& e);
  void redraw();
  void pace();
  void pad_added(int device);
  void pad_removed(int instance);

  bool video_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool palette_set_ = false;
  bool shown_ = false; // the texture holds a frame
  std::uint32_t words_[256] = {}; // the palette as texture pixels
  palette_converter convert_; // with the pair table of words_
  std::vector<std::uint8_t> last_; // the frame the texture holds
  // Frame pacing where the renderer cannot wait for the retrace.
  bool retrace_wait_ = false;
  std::uint64_t period_ = 0; // performance-counter ticks a refresh
  std::uint64_t due_ = 0;    // when the next frame may be shown
  bool enter_hidden_ = false; // Enter of Alt+Enter, hidden until released
  std::uint32_t audio_ = 0;   // the open device, 0 when none
  int audio_samples_ = 0;     // its buffer as SDL granted it
  bool audio_deep_ = false;    // the deeper device buffer was asked for
  // Open game controllers in the order they were plugged in, with their instance ids.
  static constexpr int MAXPADS = 8;
  _SDL_GameController* pads_[MAXPADS] = {};
  int padids_[MAXPADS] = {};
  int padcount_ = 0;
};

// One backend for the whole program (a second instance would fight over SDL).
platform* sdl_platform();
