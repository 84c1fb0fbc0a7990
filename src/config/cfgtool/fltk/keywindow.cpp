// The key window: shows one prompt and takes the next key press by the keyboard's own key number.
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include "config/cfgtool/cfgkeys.h"
#include "config/cfgtool/fltk/shell.h"

namespace {

class keywin : public Fl_Double_Window {
public:
  explicit keywin(const char* prompt) : Fl_Double_Window(S(200), S(200), TOOLTITLE), text(prompt) {
    xclass("WhirlWndClass");
    set_modal();
    position((Fl::w() - w()) / 2, (Fl::h() - h()) / 2);
    end();
  }
  int code = KEYNONE;
  int keysym = 0; // the key that closed the window

  void draw() override {
    fl_color(FL_BACKGROUND_COLOR);
    fl_rectf(0, 0, w(), h());
    fl_color(FL_FOREGROUND_COLOR);
    fl_font(FL_HELVETICA, S(13));
    fl_draw(text, S(10), S(10) + fl_height() - fl_descent());
  }

  int handle(int e) override {
    switch (e) {
    case FL_FOCUS:
    case FL_UNFOCUS:
      return 1;
    case FL_KEYBOARD:
    case FL_SHORTCUT:
      key();
      return 1; // every key belongs to the window, Escape too
    }
    return Fl_Double_Window::handle(e);
  }

private:
  const char* text;

  void key() {
    // The X key code is the keyboard's own number plus 8, whatever the layout.
    if (!fl_xevent || fl_xevent->type != KeyPress)
      return;
    keypress k;
    if (!press_of_keynumber((int)fl_xevent->xkey.keycode - 8, (Fl::event_state() & FL_ALT) != 0, k))
      return;
    int c = key_code(k);
    if (c == KEYNONE)
      return;
    if (c == CTRLQUESTIONCODE)
      c = after_ctrl_question(c, ask(CTRLQUESTION));
    code = c;
    keysym = Fl::event_key();
    hide();
  }
};

// While the key that closed a window is still held, its repeats must not reach the
// main dialog (Space or Enter would press a button there).
int dropkeys(int e, Fl_Window* w) {
  if (e == FL_KEYBOARD || e == FL_KEYUP || e == FL_SHORTCUT)
    return 1;
  return Fl::handle_(e, w);
}

} // namespace

int keywindow(const char* prompt) {
  keywin w(prompt);
  w.show();
  Fl::focus(&w);
  while (w.shown())
    Fl::wait();
  if (w.keysym) {
    Fl::event_dispatch(dropkeys);
    for (int i = 0; i < 150 && Fl::get_key(w.keysym); i++)
      Fl::wait(0.02);
    Fl::event_dispatch(nullptr);
  }
  return w.code;
}
