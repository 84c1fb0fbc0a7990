// moflcfg: checks the game program (of the game directory, or installed beside it), runs the dialog, saves the settings.
#include <FL/Fl.H>
#include <FL/fl_ask.H>
#include <FL/x.H>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "config/cfgtool/fltk/shell.h"

int Scale = 1;
static bool Display_open = false;

static void box(void (*show)(const char*, ...), const char* text) {
  if (!Display_open) {
    std::fprintf(stderr, "%s: %s\n", TOOLTITLE, text);
    return;
  }
  fl_message_title(TOOLTITLE);
  show("%s", text);
}

void errorbox(const char* text) { box(fl_alert, text); }
void infobox(const char* text) { box(fl_message, text); }

bool ask(const char* text) {
  if (!Display_open)
    return false;
  fl_message_title(TOOLTITLE);
  // Enter answers Yes, Escape No.
  return fl_choice("%s", "No", "Yes", nullptr, text) == 1;
}

static std::string self_path() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, (std::size_t)n) : std::string();
}

int main() {
  programimage image;
  std::string program = program_to_edit(self_path());
  loadresult got = load_image(program.c_str(), Buildsize, Builddigest, image);
  Display* d = XOpenDisplay(nullptr);
  if (d) {
    fl_open_display(d);
    Display_open = true;
  }
  if (got != loadresult::ok) {
    errorbox(load_message(got));
    return 1;
  }
  // Without a window system the dialog cannot exist at all.
  if (!d) {
    std::fprintf(stderr, "%s: cannot open the display\n", TOOLTITLE);
    return 2;
  }
  float h = 0, v = 0;
  Fl::screen_dpi(h, v);
  Scale = (h >= 144 || v >= 144) ? 2 : 1;
  Fl::scheme("gtk+");
  FL_NORMAL_SIZE = S(13);
  fl_message_font(FL_HELVETICA, S(13));

  // Told before any editing, so that nobody changes settings that cannot be kept.
  bool writable = program_writable(program);
  if (!writable)
    infobox(readonly_message(program).c_str());
  tooldialog model(image);
  if (!maindialog(model))
    return 0;
  if (!writable) {
    errorbox(readonly_message(program).c_str());
    return 1;
  }
  saveresult put = save_image(program.c_str(), image);
  if (put != saveresult::ok) {
    errorbox(save_message(put));
    return 1;
  }
  return 0;
}
