// The test backend: no window, a virtual clock, scripted input, captured frames, a silent sink.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "base/platform.h"

// Thrown by exit_program so that a test can look at what the program left behind.
struct program_exit {
  int code;
};

class headless : public platform {
public:
  struct frame {
    std::vector<std::uint8_t> pixels; // 640 x 480, row 0 at the top
    std::array<std::uint8_t, 768> rgb; // 8-bit components
    bool palette_changed = false;
    std::uint32_t at = 0; // virtual time of the present
  };
  struct scripted {
    std::uint32_t at;
    enum kind { keydown, keyup, mousemove, lbutton, rbutton, activate, close, padplug, padbutton, padaxis } what;
    int a = 0, b = 0, c = 0; // pads: a the slot, b the control (or plugged in), c pressed or the axis value
  };

  // Clock: advanced by `autostep` ms each time the event queue is found empty
  // (once per pump call). A pump sees the script up to the time at which it
  // started; its own step takes effect at the next pump.
  std::uint32_t now = 0;
  std::uint32_t autostep = 1;
  void advance(std::uint32_t ms) { now += ms; }

  // Scripted input, applied when the clock reaches each entry's time.
  void at(std::uint32_t t, scripted::kind k, int a = 0, int b = 0, int c = 0);
  void key_down(gamekey k) { at(now, scripted::keydown, k); }
  void key_up(gamekey k) { at(now, scripted::keyup, k); }
  void key_down_at(std::uint32_t t, gamekey k) { at(t, scripted::keydown, k); }
  void key_up_at(std::uint32_t t, gamekey k) { at(t, scripted::keyup, k); }
  // Pressed now and released after one more pump: a typed key.
  void type_key(gamekey k);
  void type_keys(const std::vector<gamekey>& ks, std::uint32_t gap = 2);
  // Types the text (letters, digits, space, '.'; upper case through Left Shift).
  void type_text(const char* text, std::uint32_t gap = 4);
  void mouse_move(int x, int y) { at(now, scripted::mousemove, x, y); }
  void mouse_move_at(std::uint32_t t, int x, int y) { at(t, scripted::mousemove, x, y); }
  // Button down now, up four pump steps later.
  void click(bool left = true);
  void click_at(std::uint32_t t, bool left = true);
  void activate(std::uint32_t t, bool gained) { at(t, scripted::activate, gained ? 1 : 0); }
  void close_request(std::uint32_t t) { at(t, scripted::close); }
  // Game controllers: slot 0 drives player A, slot 1 player B. Unplugging releases everything.
  void pad_plug(std::uint32_t t, int slot, bool in) { at(t, scripted::padplug, slot, in ? 1 : 0); }
  void pad_button(std::uint32_t t, int slot, ::padbutton b, bool down) {
    at(t, scripted::padbutton, slot, (int)b, down ? 1 : 0);
  }
  void pad_axis(std::uint32_t t, int slot, ::padaxis x, int value) { at(t, scripted::padaxis, slot, (int)x, value); }
  // Nothing scripted is still waiting.
  bool script_done() const { return script_.empty(); }

  // What the program produced.
  bool video_up = false;
  bool keep_frames = true;
  std::size_t max_frames = 64; // oldest frames are dropped beyond this
  std::deque<frame> frames;
  std::vector<std::int16_t> sound;
  bool sound_device = true;
  bool sound_paused = true;
  bool sound_deep = false; // the deeper device buffer was asked for
  std::vector<std::string> message_boxes;
  bool fail_video = false;
  bool fail_probe = false;
  int presents = 0; // frames presented, kept or not
  int idles = 0;     // pauses between polls
  long idled_ms = 0; // and their length
  std::string self_exe;
  bool cursor_shown = true;
  double sound_drain_per_ms = 22.05; // bytes the virtual device plays per ms (11025 Hz, 16-bit)

  // Forgets the kept samples and empties the virtual device's queue.
  void sound_clear() {
    sound.clear();
    queued_ = 0;
    queued_at_ = now;
  }

  // Writes a captured frame as an RGB PNG; false on failure.
  static bool write_png(const frame& f, const char* path);
  // Writes any w x h RGB picture whose rows (top first) rgbrow fills, 3 bytes a
  // pixel; encoded in memory and written whole, so a failure leaves no half file.
  static bool write_png(const char* path, int w, int h,
                        const std::function<void(int y, std::uint8_t* rgbrow)>& rgbrow);

  bool video_probe(std::string& reason) override;
  bool video_start(std::string& reason) override;
  void video_stop() override;
  void present(const std::uint8_t* pixels, const std::uint8_t* rgb, bool palette_changed) override;
  bool next_event(platevent& e, bool wait) override;
  void keystate(std::uint8_t out[KEYSTATESIZE]) override;
  void mouse_pos(int& x, int& y) override;
  void set_mouse_pos(int x, int y) override;
  void show_cursor(bool show) override { cursor_shown = show; }
  std::uint32_t ms() override { return now; }
  // Only counted: the virtual clock moves with the pump alone, so a wait takes
  // as many pumps as before.
  void idle(int ms) override {
    ++idles;
    idled_ms += ms;
  }
  bool sound_open() override { return sound_device; }
  void sound_prefer_deep(bool deep) override { sound_deep = deep; }
  void sound_queue(const std::int16_t* samples, int count) override;
  std::uint32_t sound_queued_bytes() override;
  void sound_pause(bool paused) override;
  void message_box(const char* title, const char* text) override;
  [[noreturn]] void exit_program(int code) override;
  std::string self_path() override { return self_exe; }
  void pads(padstate out[PADS]) override;

private:
  void apply_due(bool moves_only = false);
  void sound_settle();
  std::vector<scripted> script_; // kept in time order
  std::deque<platevent> events_;
  std::uint8_t keys_[KEYSTATESIZE] = {};
  padstate pads_[PADS];
  int mx_ = 0, my_ = 0;
  double queued_ = 0; // bytes still waiting at queued_at_
  std::uint32_t queued_at_ = 0;
  std::array<std::uint8_t, 768> rgb_{};
};
