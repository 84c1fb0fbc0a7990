// The browser backend: the page's script (page.js) keeps the input and sound state; this side asks it.
#include "platform/web/webplatform.h"

#include <emscripten.h>

#include <algorithm>
#include <cstring>

webplatform::webplatform() {
  fixed_.step = (std::uint32_t)EM_ASM_INT({ return Module.moflweb.fixed ? Module.moflweb.fixed.step : 0; });
  fixed_.on = fixed_.step > 0;
  if (!fixed_.on)
    return;
  fixed_.shot = (std::uint32_t)EM_ASM_INT({ return Module.moflweb.fixed.shot; });
  int n = EM_ASM_INT({ return Module.moflweb.fixed.keys.length; });
  for (int i = 0; i < n; ++i) {
    scripted s;
    s.at = (std::uint32_t)EM_ASM_INT({ return Module.moflweb.fixed.keys[$0].at; }, i);
    s.down = EM_ASM_INT({ return Module.moflweb.fixed.keys[$0].down ? 1 : 0; }, i) != 0;
    s.key = EM_ASM_INT({ return Module.moflweb.fixed.keys[$0].key; }, i) & 255;
    fixed_.script.push_back(s);
  }
  std::stable_sort(fixed_.script.begin(), fixed_.script.end(),
                   [](const scripted& a, const scripted& b) { return a.at < b.at; });
}

void webplatform::apply_due() {
  for (; fixed_.next < fixed_.script.size() && fixed_.script[fixed_.next].at <= fixed_.now; ++fixed_.next)
    fixed_.keys[fixed_.script[fixed_.next].key] = fixed_.script[fixed_.next].down ? 0x80 : 0;
}

bool webplatform::video_probe(std::string& reason) {
  if (EM_ASM_INT({ return Module.moflweb && Module.moflweb.canvas() ? 1 : 0; }))
    return true;
  reason = "The page has no canvas.";
  return false;
}

bool webplatform::video_start(std::string& reason) {
  if (!video_probe(reason))
    return false;
  EM_ASM({ Module.moflweb.start(); });
  return true;
}

void webplatform::video_stop() {}

void webplatform::present(const std::uint8_t* pixels, const std::uint8_t* rgb, bool palette_changed) {
  // Always rebuilt: a fresh table costs 256 stores, a stale one a wrong frame.
  for (int i = 0; i < 256; ++i)
    palette_[i] = (std::uint32_t)rgb[3 * i] | (std::uint32_t)rgb[3 * i + 1] << 8 |
              (std::uint32_t)rgb[3 * i + 2] << 16 | 0xff000000u;
  for (int i = 0; i < SCREENW * SCREENH; ++i)
    rgba_[i] = palette_[pixels[i]];
  // The game's own time for this frame: from the browser handing back the thread to here.
  double work = emscripten_get_now() - resumed_;
  EM_ASM({ Module.moflweb.present($0, $1); }, rgba_, work);
  if (fixed_.on && fixed_.shot && fixed_.now >= fixed_.shot) {
    // The frame to compare stays on the canvas.
    EM_ASM({ Module.moflweb.fixed.shotAt = $0; }, fixed_.now);
    for (;;)
      emscripten_sleep(1000);
  }
}

// The browser gets the thread for the pause, as at every empty look at the events.
void webplatform::idle(int ms) {
  emscripten_sleep(ms > 0 ? ms : 0);
  resumed_ = emscripten_get_now();
}

bool webplatform::next_event(platevent& e, bool wait) {
  if (fixed_.on) {
    // The browser's own input is not part of the replay.
    EM_ASM({ Module.moflweb.events.length = 0; });
    apply_due();
    if (wait) {
      if (fixed_.next == fixed_.script.size())
        for (;;)
          emscripten_sleep(1000); // nothing could ever wake the game
      fixed_.now = std::max(fixed_.now, fixed_.script[fixed_.next].at);
      apply_due();
    }
    fixed_.now += fixed_.step;
    emscripten_sleep(0);
    resumed_ = emscripten_get_now();
    return false;
  }
  for (;;) {
    int got = EM_ASM_INT({ return Module.moflweb.nextEvent(); });
    if (got) {
      int kind = got & 0xff;
      e.type = (platevent::kind)kind;
      e.flag = (got >> 8) & 1;
      return true;
    }
    // Every empty look hands the thread back to the browser, which draws the
    // canvas and delivers input only then.
    emscripten_sleep(wait ? 10 : 0);
    resumed_ = emscripten_get_now();
    if (!wait)
      return false;
  }
}

void webplatform::keystate(std::uint8_t out[KEYSTATESIZE]) {
  if (fixed_.on) {
    std::memcpy(out, fixed_.keys, KEYSTATESIZE);
    return;
  }
  EM_ASM({ HEAPU8.set(Module.moflweb.keys, $0); }, out);
}

void webplatform::mouse_pos(int& x, int& y) {
  if (fixed_.on) {
    x = fixed_.mx;
    y = fixed_.my;
    return;
  }
  x = EM_ASM_INT({ return Module.moflweb.mouseX; });
  y = EM_ASM_INT({ return Module.moflweb.mouseY; });
}

// A page cannot move the pointer: the game's position holds until the next move.
void webplatform::set_mouse_pos(int x, int y) {
  fixed_.mx = x;
  fixed_.my = y;
  EM_ASM({ Module.moflweb.mouseX = $0; Module.moflweb.mouseY = $1; }, x, y);
}

void webplatform::show_cursor(bool show) { EM_ASM({ Module.moflweb.showCursor($0); }, show); }

std::uint32_t webplatform::ms() {
  return fixed_.on ? fixed_.now : (std::uint32_t)(std::uint64_t)emscripten_get_now();
}

bool webplatform::sound_open() {
  return fixed_.on || EM_ASM_INT({ return Module.moflweb.sound.open(); }) != 0;
}

// In the replay mode the queue drains by the clock, 11025 two-byte samples a second.
void webplatform::settle_sound() {
  if (!fixed_.paused)
    fixed_.queued = std::max(0.0, fixed_.queued - (double)(fixed_.now - fixed_.queued_at) * 22.05);
  fixed_.queued_at = fixed_.now;
}

void webplatform::sound_queue(const std::int16_t* samples, int count) {
  if (fixed_.on) {
    settle_sound();
    fixed_.queued += count > 0 ? (double)count * 2 : 0;
    return;
  }
  if (count > 0)
    EM_ASM({ Module.moflweb.sound.queue(HEAP16.subarray($0 >> 1, ($0 >> 1) + $1)); }, samples, count);
}

std::uint32_t webplatform::sound_queued_bytes() {
  if (fixed_.on) {
    settle_sound();
    return (std::uint32_t)(fixed_.queued + 0.5);
  }
  return (std::uint32_t)EM_ASM_INT({ return Module.moflweb.sound.queuedBytes(); });
}

void webplatform::sound_pause(bool paused) {
  settle_sound();
  fixed_.paused = paused;
  EM_ASM({ Module.moflweb.sound.paused = !!$0; }, paused);
}

void webplatform::message_box(const char* title, const char* text) {
  EM_ASM({ Module.moflweb.messageBox(UTF8ToString($0), UTF8ToString($1)); }, title, text);
  while (EM_ASM_INT({ return Module.moflweb.boxOpen ? 1 : 0; }))
    emscripten_sleep(20);
}

void webplatform::exit_program(int code) {
  EM_ASM({ Module.moflweb.files.scan(); Module.moflweb.ended($0); }, code);
  // A page cannot end its own process: stay asleep until it is closed or loaded again.
  for (;;)
    emscripten_sleep(1000);
}

std::string webplatform::self_path() { return "/mofl.set"; }

// Stored before the save returns: a page closed right after it keeps the file.
void webplatform::file_saved(const char* path) { EM_ASM({ Module.moflweb.files.saved(UTF8ToString($0)); }, path); }
