// The game's own message window: SDL's window surface, the built-in letters, one OK button.
#include "platform/sdl/msgwindow.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/sdl/msgfont.h"

// Shows a message in a window of its own and blocks until it is answered. message_window lays the
// text out once, then runs a private event loop that repaints the whole window from that layout,
// through draw, letters and fill, whenever the pressed state or the window changes. The
// environment check stands apart and is not consulted here, so the choice of window is the
// caller's.
bool own_message_window_forced() {
  const char* v = std::getenv("MOFL_OWN_MESSAGE_WINDOW");
  return v && std::strcmp(v, "1") == 0;
}

namespace {

void fill(SDL_Surface* s, int x, int y, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
  SDL_Rect rc{x, y, w, h};
  SDL_FillRect(s, &rc, SDL_MapRGB(s->format, r, g, b));
}

// Each set glyph bit becomes an S x S square. With S at 2 and an advance of 6, character 3 starts
// 36 pixels right of x; column 0 tests bit 4, column 4 bit 0.
void letters(SDL_Surface* s, int x, int y, const std::string& text) {
  const int S = message_layout::SCALE;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::uint8_t* rows = message_glyph(text[i]);
    for (int gy = 0; gy < MESSAGE_GLYPH_H; ++gy)
      for (int gx = 0; gx < MESSAGE_GLYPH_W; ++gx)
        if (rows[gy] >> (MESSAGE_GLYPH_W - 1 - gx) & 1)
          fill(s, x + (int(i) * MESSAGE_ADVANCE + gx) * S, y + gy * S, S, S, 0x10, 0x10, 0x18);
  }
}

void draw(SDL_Window* w, const message_layout& l, bool pressed) {
  // Fetched anew at each draw, because SDL invalidates a window's surface when the window is
  // resized.
  SDL_Surface* s = SDL_GetWindowSurface(w);
  if (!s)
    return;
  fill(s, 0, 0, s->w, s->h, 0xe8, 0xe4, 0xd8);
  for (std::size_t i = 0; i < l.lines.size(); ++i)
    letters(s, l.textx, l.texty + int(i) * MESSAGE_LINE_H * message_layout::SCALE, l.lines[i]);
  const message_button& b = l.ok;
  fill(s, b.x, b.y, b.w, b.h, 0x10, 0x10, 0x18);
  Uint8 face = pressed ? 0xa8 : 0xc8;
  fill(s, b.x + 2, b.y + 2, b.w - 4, b.h - 4, face, face, face - 8);
  const int S = message_layout::SCALE;
  // The width of two cells less the gap after the last: (12 - 1) * 2 = 22 pixels, so the visible
  // letters are centred.
  int tw = (2 * MESSAGE_ADVANCE - (MESSAGE_ADVANCE - MESSAGE_GLYPH_W)) * S;
  letters(s, b.x + (b.w - tw) / 2, b.y + (b.h - MESSAGE_GLYPH_H * S) / 2, "OK");
  SDL_UpdateWindowSurface(w);
}

} // namespace

bool message_window(const char* title, const char* text) {
  // Video may not be up yet when a message is due; if started here, it stays up after the window
  // closes.
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return false;
  const message_layout l = layout_message(text ? text : "");
  SDL_Window* w = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, l.w, l.h,
                                   SDL_WINDOW_SHOWN | SDL_WINDOW_ALWAYS_ON_TOP);
  if (!w)
    return false;
  // The loop drains the whole queue, so input for other windows is dropped; the id keeps it from
  // answering this one.
  const Uint32 id = SDL_GetWindowID(w);
  SDL_RaiseWindow(w);
  bool pressed = false, done = false;
  draw(w, l, pressed);
  while (!done) {
    SDL_Event e;
    if (!SDL_WaitEventTimeout(&e, 200)) {
      draw(w, l, pressed); // a window manager may have lost what was shown
      continue;
    }
    switch (e.type) {
    case SDL_QUIT:
      done = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.windowID != id)
        break;
      if (e.window.event == SDL_WINDOWEVENT_CLOSE)
        done = true;
      else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        draw(w, l, pressed);
      break;
    case SDL_KEYDOWN:
      // A key held down from before the window came is no answer to it.
      if (e.key.windowID == id && !e.key.repeat) {
        SDL_Keycode k = e.key.keysym.sym;
        done = k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_ESCAPE;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.windowID == id && e.button.button == SDL_BUTTON_LEFT && l.ok.contains(e.button.x, e.button.y)) {
        pressed = true;
        draw(w, l, pressed);
      }
      break;
    case SDL_MOUSEBUTTONUP:
      // A press that left the button before its release is no click on it.
      if (e.button.windowID == id && e.button.button == SDL_BUTTON_LEFT) {
        // Both ends of the click must be on OK: a press elsewhere released over the button leaves
        // pressed false and the window open.
        done = pressed && l.ok.contains(e.button.x, e.button.y);
        if (pressed && !done) {
          pressed = false;
          draw(w, l, pressed);
        }
      }
      break;
    default:
      break;
    }
  }
  SDL_DestroyWindow(w);
  return true;
}
