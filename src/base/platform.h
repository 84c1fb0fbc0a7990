// The narrow interface between the game and the machine: window, screen, keys, mouse, clock, sound.
#pragma once

#include <cstdint>
#include <string>

// Game key codes: the 256-entry scan-code numbering of the key state table
// (PC set 1, extended keys + 128). Backends translate their own key numbering
// into this one; the two are distinct types so they cannot be mixed up.
using gamekey = std::uint8_t;
constexpr int KEYSTATESIZE = 256;

constexpr int SCREENW = 640;
constexpr int SCREENH = 480;

// One window-system event, in the terms the message pump understands.
struct platevent {
  enum kind { none, activate, close, quit, lbutton, rbutton } type = none;
  bool flag = false; // activate: gained; lbutton/rbutton: pressed
};

// Game controller inputs, laid out as SDL's game controller interface names them
// (A at the bottom of the four face buttons; the cross is the D-pad). Backends translate
// their own numbering.
enum class padbutton : int { a, b, x, y, back, start, cross_up, cross_down, cross_left, cross_right, count };
enum class padaxis : int { leftx, lefty, lefttrigger, righttrigger, count };
constexpr int PADS = 2; // the first drives player A, the second player B

struct padstate {
  bool connected = false;
  bool buttons[(int)padbutton::count] = {};
  int axes[(int)padaxis::count] = {}; // sticks -32768..32767 (right, down positive), triggers 0..32767
};

class platform {
public:
  virtual ~platform() = default;

  // Window and screen. video_probe only checks that the video system starts
  // (start-up asks before anything else); video_start opens the 640 x 480
  // screen. On failure both fill reason and return false.
  virtual bool video_probe(std::string& reason) = 0;
  virtual bool video_start(std::string& reason) = 0;
  virtual void video_stop() = 0;
  // pixels: 640 x 480 palette indices, row 0 at the top; rgb: 256 x 3 bytes,
  // 8-bit components. palette_changed is false when rgb is the same as last time.
  virtual void present(const std::uint8_t* pixels, const std::uint8_t* rgb, bool palette_changed) = 0;

  // Takes the next window event; with wait set, sleeps until there is one.
  // Returns false when no event is waiting.
  virtual bool next_event(platevent& e, bool wait) = 0;

  // The held keys: out[code] has bit 7 set while the key is down.
  virtual void keystate(std::uint8_t out[KEYSTATESIZE]) = 0;

  // Mouse in screen pixels (0..639, 0..479) whatever the window's scale.
  virtual void mouse_pos(int& x, int& y) = 0;
  virtual void set_mouse_pos(int x, int y) = 0;
  virtual void show_cursor(bool show) = 0;

  // Milliseconds since some fixed moment, wrapping at 2^32.
  virtual std::uint32_t ms() = 0;
  // Gives the processor away for about ms milliseconds: the pause between two
  // polls of a loop that waits for a key, a click or the clock.
  virtual void idle(int ms) = 0;

  // Sound output: 11025 Hz, mono, signed 16-bit. sound_open returns false when
  // there is no device; the game then stays silent.
  virtual bool sound_open() = 0;
  // Asked before sound_open: a device buffer deep enough for a machine that
  // cannot keep a shallow one fed, at some more delay. Backends may ignore it.
  virtual void sound_prefer_deep(bool deep) { (void)deep; }
  virtual void sound_queue(const std::int16_t* samples, int count) = 0;
  virtual std::uint32_t sound_queued_bytes() = 0;
  virtual void sound_pause(bool paused) = 0;

  // The system message box (or its stand-in), waits until it is dismissed.
  virtual void message_box(const char* title, const char* text) = 0;

  // Ends the program. The SDL backend exits the process; the headless backend
  // throws to the test harness.
  [[noreturn]] virtual void exit_program(int code) = 0;

  // Path of the running program's own file (for the built-in settings block).
  virtual std::string self_path() = 0;

  // A whole file the game has just written (path as given to the save). A backend that
  // keeps the player's files elsewhere stores it now; the others ignore it.
  virtual void file_saved(const char* path) {}

  // The first PADS game controllers plugged in, in the order they came; a slot without
  // one is not connected. A backend without controllers leaves them all unconnected.
  virtual void pads(padstate out[PADS]) {
    for (int i = 0; i < PADS; ++i)
      out[i] = padstate{};
  }
};

// The backend in use; set once by main (or by a test) before anything else.
extern platform* Platform;
