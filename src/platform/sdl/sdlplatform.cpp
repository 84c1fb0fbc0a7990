// The SDL2 backend: the 8-bit screen shown through a streaming texture, events, keys, sound.
#include "platform/sdl/sdlplatform.h"

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/sdl/msgwindow.h"
#include "platform/sdl/scancodes.h"

namespace {
constexpr int SOUNDRATE = 11025;
// Device buffers, both under a chunk of 550 samples: 17.4 ms, and 46 ms for a
// machine too busy to wake the sound thread that often.
constexpr int DEVICESAMPLES = 192;
constexpr int DEEPDEVICESAMPLES = 512;
} // namespace

sdlplatform::sdlplatform() {
  // A signal from the terminal is not a window's close request (which the
  // program ignores while in front): let it end the process as usual.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_Init(SDL_INIT_TIMER);
  // Controllers already plugged in arrive as added events, like those plugged in later.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void sdlplatform::pad_added(int device) {
  if (padcount_ >= MAXPADS || !SDL_IsGameController(device))
    return;
  SDL_GameController* c = SDL_GameControllerOpen(device);
  if (!c)
    return;
  int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  for (int i = 0; i < padcount_; ++i)
    if (padids_[i] == id) {
      SDL_GameControllerClose(c); // the same one announced twice
      return;
    }
  pads_[padcount_] = c;
  padids_[padcount_++] = id;
}

void sdlplatform::pad_removed(int instance) {
  for (int i = 0; i < padcount_; ++i) {
    if (padids_[i] != instance)
      continue;
    SDL_GameControllerClose(pads_[i]);
    for (int j = i + 1; j < padcount_; ++j) {
      pads_[j - 1] = pads_[j];
      padids_[j - 1] = padids_[j];
    }
    --padcount_;
    return;
  }
}

// SDL's names of the controls, in the order of padbutton and padaxis.
static const SDL_GameControllerButton Padbuttons[(int)padbutton::count] = {
    SDL_CONTROLLER_BUTTON_A,       SDL_CONTROLLER_BUTTON_B,         SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,       SDL_CONTROLLER_BUTTON_BACK,      SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
    SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
static const SDL_GameControllerAxis Padaxes[(int)padaxis::count] = {
    SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY, SDL_CONTROLLER_AXIS_TRIGGERLEFT,
    SDL_CONTROLLER_AXIS_TRIGGERRIGHT};

void sdlplatform::pads(padstate out[PADS]) {
  for (int p = 0; p < PADS; ++p) {
    out[p] = padstate{};
    if (p >= padcount_)
      continue;
    out[p].connected = true;
    for (int b = 0; b < (int)padbutton::count; ++b)
      out[p].buttons[b] = SDL_GameControllerGetButton(pads_[p], Padbuttons[b]) != 0;
    for (int a = 0; a < (int)padaxis::count; ++a)
      out[p].axes[a] = SDL_GameControllerGetAxis(pads_[p], Padaxes[a]);
  }
}

void sdlplatform::show_cursor(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

std::uint32_t sdlplatform::ms() { return SDL_GetTicks(); }

void sdlplatform::idle(int ms) { SDL_Delay((Uint32)(ms > 0 ? ms : 0)); }

bool sdlplatform::video_probe(std::string& reason) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    reason = SDL_GetError();
    return false;
  }
  video_ = true;
  return true;
}

// The largest integer multiple of 640 x 480, up to 2, that fits the desktop.
static int first_scale() {
  SDL_Rect r;
  if (SDL_GetDisplayUsableBounds(0, &r) != 0) {
    SDL_DisplayMode m;
    if (SDL_GetDesktopDisplayMode(0, &m) != 0)
      return 1;
    r.w = m.w;
    r.h = m.h;
  }
  return (r.w >= 2 * SCREENW && r.h >= 2 * SCREENH) ? 2 : 1;
}

bool sdlplatform::video_start(std::string& reason) {
  if (!video_ && !video_probe(reason))
    return false;
  int s = first_scale();
  window_ = SDL_CreateWindow("Motoflux", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, SCREENW * s,
                             SCREENH * s,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (!window_) {
    reason = SDL_GetError();
    return false;
  }
  // Below one screen pixel per pixel there is no whole scale; where the
  // window manager does not keep to this, fit() scales the picture down.
  SDL_SetWindowMinimumSize(window_, SCREENW, SCREENH);
  // Vertical sync only where the display says how fast it refreshes; otherwise
  // a present could block for an unknown time.
  Uint32 flags = SDL_RENDERER_ACCELERATED;
  SDL_DisplayMode m;
  int d = SDL_GetWindowDisplayIndex(window_);
  if (d >= 0 && SDL_GetCurrentDisplayMode(d, &m) == 0 && m.refresh_rate > 0)
    flags |= SDL_RENDERER_PRESENTVSYNC;
  renderer_ = SDL_CreateRenderer(window_, -1, flags);
  if (!renderer_)
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    reason = SDL_GetError();
    video_stop();
    return false;
  }
  SDL_RendererInfo info;
  retrace_wait_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
  int hz = (d >= 0 && SDL_GetCurrentDisplayMode(d, &m) == 0 && m.refresh_rate > 0) ? m.refresh_rate : 60;
  period_ = SDL_GetPerformanceFrequency() / (Uint64)hz;
  due_ = 0;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_RenderSetLogicalSize(renderer_, SCREENW, SCREENH);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               SCREENW, SCREENH);
  if (!texture_) {
    reason = SDL_GetError();
    video_stop();
    return false;
  }
  fit();
  palette_set_ = false;
  shown_ = false;
  // Shown only now: a renderer may replace the window it was given, and the
  // desktop should never see the first one come and go.
  SDL_ShowWindow(window_);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
  return true;
}

// Whole multiples keep pixels sharp. Below one screen pixel per pixel SDL's
// integer scaling would stay at 1 and cut the view off, so a window that the
// window manager made smaller than the minimum gets the picture scaled down
// (aspect kept), smoothed because rows and columns would otherwise vanish.
void sdlplatform::fit() {
  int w = 0, h = 0;
  if (!renderer_ || SDL_GetRendererOutputSize(renderer_, &w, &h) != 0)
    return;
  bool whole = w >= SCREENW && h >= SCREENH;
  SDL_RenderSetIntegerScale(renderer_, whole ? SDL_TRUE : SDL_FALSE);
  if (texture_)
    SDL_SetTextureScaleMode(texture_, whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
}

void sdlplatform::video_stop() {
  if (texture_)
    SDL_DestroyTexture(texture_);
  if (renderer_)
    SDL_DestroyRenderer(renderer_);
  if (window_)
    SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  shown_ = false;
}

// Where presents return at once (no retrace to wait for, as under a virtual X
// server) frames are spaced to the refresh rate by sleeping. A renderer that
// does wait is left alone: its presents come a period apart already.
void sdlplatform::pace() {
  Uint64 now = SDL_GetPerformanceCounter();
  if (retrace_wait_ && due_ && now >= due_ - period_ / 4) {
    due_ = now + period_;
    return;
  }
  if (now < due_) {
    Uint64 wait = (due_ - now) * 1000000 / SDL_GetPerformanceFrequency();
    std::this_thread::sleep_for(std::chrono::microseconds(wait));
    now = SDL_GetPerformanceCounter();
  }
  // Keep the cadence, but a late frame owes nothing to the next.
  due_ = (due_ && now < due_ + period_) ? due_ + period_ : now + period_;
}

void sdlplatform::present(const std::uint8_t* pixels, const std::uint8_t* rgb, bool palette_changed) {
  if (!texture_)
    return;
  bool newpal = palette_changed || !palette_set_;
  if (newpal) {
    palette_words(rgb, words_);
    palette_set_ = true;
  }
  constexpr std::size_t size = (std::size_t)SCREENW * SCREENH;
  // A screen that waits shows the same frame again and again: the window
  // already holds it.
  bool same = shown_ && !newpal && last_.size() == size && std::memcmp(last_.data(), pixels, size) == 0;
  if (!same) {
    void* tex;
    int pitch;
    if (SDL_LockTexture(texture_, nullptr, &tex, &pitch) != 0) {
      pace(); // a failing present must not turn its loop into a busy one
      return;
    }
    convert_.convert(pixels, SCREENW, SCREENH, words_, tex, pitch);
    SDL_UnlockTexture(texture_);
    last_.assign(pixels, pixels + size);
    shown_ = true;
    redraw();
  }
  pace();
}

void sdlplatform::redraw() {
  if (!renderer_)
    return;
  SDL_RenderClear(renderer_);
  if (shown_)
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

bool sdlplatform::translate(const SDL_Event& ev, platevent& e) {
  switch (ev.type) {
  case SDL_QUIT:
    e = {platevent::close, false};
    return true;
  case SDL_WINDOWEVENT:
    switch (ev.window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      e = {platevent::activate, true};
      return true;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      e = {platevent::activate, false};
      return true;
    case SDL_WINDOWEVENT_CLOSE:
      e = {platevent::close, false};
      return true;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      fit();
      redraw();
      return false;
    case SDL_WINDOWEVENT_EXPOSED:
      redraw();
      return false;
    default:
      return false;
    }
  case SDL_KEYDOWN:
    if (ev.key.keysym.scancode == SDL_SCANCODE_RETURN && (ev.key.keysym.mod & KMOD_ALT)) {
      enter_hidden_ = true;
      if (!ev.key.repeat && window_) {
        bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        int x, y;
        mouse_pos(x, y);
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        // The pointer keeps its screen pixel, not its place on the desktop.
        set_mouse_pos(x, y);
        redraw();
      }
    }
    return false;
  case SDL_KEYUP:
    if (ev.key.keysym.scancode == SDL_SCANCODE_RETURN)
      enter_hidden_ = false;
    return false;
  case SDL_CONTROLLERDEVICEADDED:
    pad_added(ev.cdevice.which);
    return false;
  case SDL_CONTROLLERDEVICEREMOVED:
    pad_removed(ev.cdevice.which);
    return false;
  case SDL_MOUSEBUTTONDOWN:
  case SDL_MOUSEBUTTONUP: {
    bool down = ev.type == SDL_MOUSEBUTTONDOWN;
    if (ev.button.button == SDL_BUTTON_LEFT) {
      e = {platevent::lbutton, down};
      return true;
    }
    if (ev.button.button == SDL_BUTTON_RIGHT) {
      e = {platevent::rbutton, down};
      return true;
    }
    return false;
  }
  default:
    return false;
  }
}

bool sdlplatform::next_event(platevent& e, bool wait) {
  SDL_Event ev;
  for (;;) {
    int got = wait ? SDL_WaitEvent(&ev) : SDL_PollEvent(&ev);
    if (!got) {
      if (wait && !video_)
        return false; // nothing could ever arrive
      if (!wait)
        return false;
      SDL_Delay(10); // a failing wait must not spin
      continue;
    }
    if (translate(ev, e))
      return true;
  }
}

void sdlplatform::keystate(std::uint8_t out[KEYSTATESIZE]) {
  std::memset(out, 0, KEYSTATESIZE);
  int n = 0;
  const Uint8* st = SDL_GetKeyboardState(&n);
  if (!st)
    return;
  for (int i = 0; i < n; ++i) {
    if (!st[i])
      continue;
    if (enter_hidden_ && i == SDL_SCANCODE_RETURN)
      continue;
    if (gamekey k = sdl_gamekey(sdlkey(i)))
      out[k] = 0x80;
  }
}

static int clampi(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

void sdlplatform::mouse_pos(int& x, int& y) {
  int wx = 0, wy = 0;
  SDL_GetMouseState(&wx, &wy);
  if (!renderer_) {
    x = wx;
    y = wy;
    return;
  }
  float lx, ly;
  SDL_RenderWindowToLogical(renderer_, wx, wy, &lx, &ly);
  x = clampi((int)lx, 0, SCREENW - 1);
  y = clampi((int)ly, 0, SCREENH - 1);
}

void sdlplatform::set_mouse_pos(int x, int y) {
  if (!window_)
    return;
  int wx = x, wy = y;
  if (renderer_)
    SDL_RenderLogicalToWindow(renderer_, (float)x + 0.5f, (float)y + 0.5f, &wx, &wy);
  SDL_WarpMouseInWindow(window_, wx, wy);
}

bool sdlplatform::sound_open() {
  if (audio_)
    return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    return false;
  SDL_AudioSpec want{}, have{};
  want.freq = SOUNDRATE;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  // The device's buffer is delay on top of the game's queue, so it stays under
  // one chunk. SDL asks PulseAudio for a stream of this one buffer (adjusted
  // latency), which bounds the server's part too unless PULSE_LATENCY_MSEC
  // overrides it.
  want.samples = audio_deep_ ? DEEPDEVICESAMPLES : DEVICESAMPLES;
  want.callback = nullptr; // pushed with SDL_QueueAudio
  // No changes allowed: SDL converts to whatever the device wants.
  audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  audio_samples_ = have.samples;
  return audio_ != 0; // opened paused
}

void sdlplatform::sound_queue(const std::int16_t* samples, int count) {
  if (audio_ && count > 0)
    SDL_QueueAudio(audio_, samples, (Uint32)count * 2);
}

// SDL's queue only: the device takes a whole buffer from it at a time, and a
// feed that waited for the device's buffer to be counted as well came too late
// for the next take on a busy machine, which then played silence.
std::uint32_t sdlplatform::sound_queued_bytes() { return audio_ ? SDL_GetQueuedAudioSize(audio_) : 0; }

void sdlplatform::sound_pause(bool paused) {
  if (audio_)
    SDL_PauseAudioDevice(audio_, paused ? 1 : 0);
}

void sdlplatform::message_box(const char* title, const char* text) {
  // Always on standard error too: a box may show nowhere a user looks, or nowhere at all.
  std::fprintf(stderr, "%s: %s\n", title, text);
  std::fflush(stderr);
  if (!own_message_window_forced() && SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title, text, window_) == 0)
    return;
  message_window(title, text);
}

void sdlplatform::exit_program(int code) {
  if (audio_)
    SDL_CloseAudioDevice(audio_);
  video_stop();
  SDL_Quit();
  std::exit(code);
}

std::string sdlplatform::self_path() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0)
    return "";
  buf[n] = 0;
  return buf;
}

platform* sdl_platform() {
  static sdlplatform P;
  return &P;
}
