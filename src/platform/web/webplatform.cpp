// The browser backend: the page's script (page.js) keeps the input and sound state; this side asks it.
#include "platform/web/webplatform.h"

#include <emscripten.h>

#include <cstring>

namespace {
// The player's files are copied to the browser's store at most this often.
constexpr std::uint32_t SCANEVERY = 500;
} // namespace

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
}

// The browser gets the thread for the pause, as at every empty look at the events.
void webplatform::idle(int ms) {
  emscripten_sleep(ms > 0 ? ms : 0);
  resumed_ = emscripten_get_now();
}

bool webplatform::next_event(platevent& e, bool wait) {
  std::uint32_t now = ms();
  if (now - last_scan_ >= SCANEVERY) {
    last_scan_ = now;
    EM_ASM({ Module.moflweb.files.scan(); });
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
  EM_ASM({ HEAPU8.set(Module.moflweb.keys, $0); }, out);
}

void webplatform::mouse_pos(int& x, int& y) {
  x = EM_ASM_INT({ return Module.moflweb.mouseX; });
  y = EM_ASM_INT({ return Module.moflweb.mouseY; });
}

// A page cannot move the pointer: the game's position holds until the next move.
void webplatform::set_mouse_pos(int x, int y) {
  EM_ASM({ Module.moflweb.mouseX = $0; Module.moflweb.mouseY = $1; }, x, y);
}

void webplatform::show_cursor(bool show) { EM_ASM({ Module.moflweb.showCursor($0); }, show); }

std::uint32_t webplatform::ms() { return (std::uint32_t)(std::uint64_t)emscripten_get_now(); }

bool webplatform::sound_open() { return EM_ASM_INT({ return Module.moflweb.sound.open(); }) != 0; }

void webplatform::sound_queue(const std::int16_t* samples, int count) {
  if (count > 0)
    EM_ASM({ Module.moflweb.sound.queue(HEAP16.subarray($0 >> 1, ($0 >> 1) + $1)); }, samples, count);
}

std::uint32_t webplatform::sound_queued_bytes() {
  return (std::uint32_t)EM_ASM_INT({ return Module.moflweb.sound.queuedBytes(); });
}

void webplatform::sound_pause(bool paused) { EM_ASM({ Module.moflweb.sound.paused = !!$0; }, paused); }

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
