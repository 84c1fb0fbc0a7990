// The test backend: everything the game asks of the machine, kept in memory.
#include "platform/headless/headless.h"

#include <png.h>

#include "base/files.h"

#include <algorithm>
#include <cctype>
#include <cstring>

// Plays the machine from a script and records what the program puts out. Input is entered with a
// time, kept sorted, and takes effect when next_event or mouse_pos applies what is due. In these
// methods the clock moves only in next_event: by autostep when the queue is empty, or straight to
// the next script entry when waiting. Frames, sound samples and message boxes are stored for tests
// to look at.
void headless::at(std::uint32_t t, scripted::kind k, int a, int b, int c) {
  scripted s{t, k, a, b, c};
  // upper_bound puts an entry behind those of the same time, so equal times run in the order they
  // were entered.
  auto pos = std::upper_bound(script_.begin(), script_.end(), t,
                              [](std::uint32_t v, const scripted& e) { return v < e.at; });
  script_.insert(pos, s);
}

void headless::type_key(gamekey k) {
  at(now, scripted::keydown, k);
  // One step later, so one pump sees the key down; with both at the same time the press would be
  // lost.
  at(now + autostep, scripted::keyup, k);
}

void headless::type_keys(const std::vector<gamekey>& ks, std::uint32_t gap) {
  std::uint32_t t = now;
  for (gamekey k : ks) {
    at(t, scripted::keydown, k);
    at(t + autostep, scripted::keyup, k);
    // At least two steps, so each key is up for a step before the next goes down, even when the
    // same key repeats.
    t += std::max<std::uint32_t>(gap, 2 * autostep);
  }
}

// Letters and digits in the key-state numbering.
static int scan_of(char c) {
  static const char* rows[] = {"1234567890", "qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static const int starts[] = {2, 16, 30, 44};
  c = (char)std::tolower((unsigned char)c);
  // The code is the row's start plus the place in the row: 'e' is at 2 in the row from 16, giving
  // 18. The character must not be nul, since strchr would find the string's end.
  for (int r = 0; r < 4; ++r)
    if (const char* p = std::strchr(rows[r], c))
      return starts[r] + (int)(p - rows[r]);
  if (c == ' ')
    return 57;
  if (c == '.')
    return 52;
  return 0;
}

void headless::type_text(const char* text, std::uint32_t gap) {
  std::uint32_t t = now;
  // A capital takes steps 0 to 3, so four steps keep it clear of the next character.
  gap = std::max<std::uint32_t>(gap, 4 * autostep);
  for (const char* p = text; *p; ++p) {
    int k = scan_of(*p);
    // Characters without a code are left out and take no time.
    if (!k)
      continue;
    bool upper = std::isupper((unsigned char)*p);
    // Key 42 goes down a step before the letter and up a step after it.
    if (upper)
      at(t, scripted::keydown, 42);
    at(t + autostep, scripted::keydown, k);
    at(t + 2 * autostep, scripted::keyup, k);
    if (upper)
      at(t + 3 * autostep, scripted::keyup, 42);
    t += gap;
  }
}

void headless::click(bool left) { click_at(now, left); }

void headless::click_at(std::uint32_t t, bool left) {
  auto k = left ? scripted::lbutton : scripted::rbutton;
  at(t, k, 1);
  at(t + 4 * autostep, k, 0);
}

void headless::apply_due(bool moves_only) {
  if (moves_only) {
    // The cursor may be read between pumps; keys and buttons wait for the pump.
    for (std::size_t i = 0; i < script_.size() && script_[i].at <= now;) {
      // Moves are taken out of turn while earlier keys and buttons stay in place. After an erase
      // the next entry sits at i, so i does not advance.
      if (script_[i].what == scripted::mousemove) {
        mx_ = script_[i].a;
        my_ = script_[i].b;
        script_.erase(script_.begin() + (std::ptrdiff_t)i);
      } else {
        ++i;
      }
    }
    return;
  }
  std::size_t n = 0;
  while (n < script_.size() && script_[n].at <= now) {
    const scripted& s = script_[n++];
    switch (s.what) {
    case scripted::keydown:
      // Keys change only the state table and queue no event, unlike the mouse buttons.
      keys_[s.a & 255] = 0x80;
      break;
    case scripted::keyup:
      keys_[s.a & 255] = 0;
      break;
    case scripted::mousemove:
      mx_ = s.a;
      my_ = s.b;
      break;
    case scripted::lbutton:
      events_.push_back({platevent::lbutton, s.a != 0});
      break;
    case scripted::rbutton:
      events_.push_back({platevent::rbutton, s.a != 0});
      break;
    case scripted::activate:
      events_.push_back({platevent::activate, s.a != 0});
      break;
    case scripted::close:
      events_.push_back({platevent::close, false});
      break;
    case scripted::padplug:
      if (s.a >= 0 && s.a < PADS) {
        // Plugging in or out also clears held buttons and axes.
        pads_[s.a] = padstate{};
        pads_[s.a].connected = s.b != 0;
      }
      break;
    case scripted::padbutton:
      if (s.a >= 0 && s.a < PADS && s.b >= 0 && s.b < (int)::padbutton::count)
        pads_[s.a].buttons[s.b] = s.c != 0;
      break;
    case scripted::padaxis:
      if (s.a >= 0 && s.a < PADS && s.b >= 0 && s.b < (int)::padaxis::count)
        pads_[s.a].axes[s.b] = s.c;
      break;
    }
  }
  // Erased only after the loop, as s refers into the script.
  script_.erase(script_.begin(), script_.begin() + n);
}

bool headless::video_probe(std::string& reason) {
  if (fail_probe) {
    reason = "no video in this test";
    return false;
  }
  return true;
}

bool headless::video_start(std::string& reason) {
  if (fail_video) {
    reason = "no display in this test";
    return false;
  }
  video_up = true;
  return true;
}

void headless::video_stop() { video_up = false; }

void headless::present(const std::uint8_t* pixels, const std::uint8_t* rgb, bool palette_changed) {
  // Counts every call, also when frames are not kept or old ones have been dropped.
  ++presents;
  // 256 colours of three bytes.
  std::memcpy(rgb_.data(), rgb, 768);
  if (!keep_frames)
    return;
  frame f;
  f.pixels.assign(pixels, pixels + SCREENW * SCREENH);
  f.rgb = rgb_;
  f.palette_changed = palette_changed;
  f.at = now;
  frames.push_back(std::move(f));
  while (frames.size() > max_frames)
    frames.pop_front();
}

bool headless::next_event(platevent& e, bool wait) {
  apply_due();
  // A waiting call can still return false: a key or mouse move that falls due wakes it but queues
  // no event.
  if (events_.empty() && wait) {
    // Sleeping in the background: time passes until something is scripted.
    if (script_.empty())
      exit_program(99); // nothing could ever wake the program
    now = std::max(now, script_.front().at);
    apply_due();
  }
  if (events_.empty()) {
    // The pump has drained the queue and is about to return: one pump's worth
    // of time, whose script the next pump sees.
    now += autostep;
    return false;
  }
  e = events_.front();
  events_.pop_front();
  return true;
}

// Applies nothing itself, so keys are as the last next_event left them.
void headless::keystate(std::uint8_t out[KEYSTATESIZE]) { std::memcpy(out, keys_, KEYSTATESIZE); }

void headless::pads(padstate out[PADS]) {
  for (int i = 0; i < PADS; ++i)
    out[i] = pads_[i];
}

void headless::mouse_pos(int& x, int& y) {
  apply_due(true);
  x = mx_;
  y = my_;
}

// Holds until the next scripted move falls due.
void headless::set_mouse_pos(int x, int y) {
  mx_ = x;
  my_ = y;
}

// Brings the waiting amount up to now: the device plays only while not paused.
void headless::sound_settle() {
  if (!sound_paused) {
    queued_ -= (double)(now - queued_at_) * sound_drain_per_ms;
    if (queued_ < 0)
      queued_ = 0;
  }
  // Also set while paused, so that paused time is not drained after resuming.
  queued_at_ = now;
}

void headless::sound_queue(const std::int16_t* samples, int count) {
  if (!sound_device || count <= 0)
    return;
  // Settles first, or the new samples would be drained for time before they came.
  sound_settle();
  sound.insert(sound.end(), samples, samples + count);
  // In bytes, two per sample: 100 samples add 200.
  queued_ += (double)count * 2;
}

std::uint32_t headless::sound_queued_bytes() {
  sound_settle();
  return (std::uint32_t)(queued_ + 0.5);
}

void headless::sound_pause(bool paused) {
  // The time so far must be settled under the old pause state before it changes.
  sound_settle();
  sound_paused = paused;
}

void headless::message_box(const char* title, const char* text) {
  message_boxes.push_back(std::string(title) + ": " + text);
}

// Throws, so it does not return to the caller; the exit code travels in the exception.
void headless::exit_program(int code) { throw program_exit{code}; }

// The libpng write callback: appends to the vector given to png_set_write_fn.
static void png_to_vector(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

bool headless::write_png(const char* path, int w, int h,
                         const std::function<void(int y, std::uint8_t* rgbrow)>& rgbrow) {
  if (w < 1 || h < 1)
    return false;
  // Both vectors are built before setjmp, so they are still destroyed normally when an error jumps
  // back.
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint8_t> row((std::size_t)w * 3);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // A libpng error in any later call comes back here with a nonzero value and ends in false.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &bytes, png_to_vector, nullptr);
  png_set_IHDR(png, info, (png_uint_32)w, (png_uint_32)h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) {
    // The row buffer is reused, so the callback has to fill all w * 3 bytes each time.
    rgbrow(y, row.data());
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // The file is written only once the whole picture is encoded, so an encoding error does not
  // touch it.
  return write_file_atomic(path, bytes.data(), bytes.size());
}

bool headless::write_png(const frame& f, const char* path) {
  return write_png(path, SCREENW, SCREENH, [&f](int y, std::uint8_t* row) {
    // Each pixel is an index into the frame's own palette: pixel 5 takes bytes 15 to 17.
    for (int x = 0; x < SCREENW; ++x)
      std::memcpy(&row[x * 3], &f.rgb[f.pixels[y * SCREENW + x] * 3], 3);
  });
}
