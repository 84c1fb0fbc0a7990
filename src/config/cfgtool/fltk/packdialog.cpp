// The pack dialog: name, pattern and statistics file of one row of the pack table.
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Return_Button.H>

#include "config/cfgtool/fltk/shell.h"

namespace {

// Runs the pack dialog as a modal loop of its own. The callbacks only record how it ended;
// packwindow waits for that, checks the texts and copies them to the caller only when they are
// accepted, so a cancel leaves the caller's fields untouched.
enum class ending { open, ok, cancel };

struct packwin {
  // Must stay the first widget: its constructor makes it the current group, and the members
  // declared after it become its children until win.end().
  Fl_Double_Window win{S(330), S(170), "Add a LEV pack"};
  Fl_Input name{S(100), S(14), S(216), S(26), "Pack name:"};
  Fl_Input pattern{S(100), S(48), S(100), S(26), "Pattern:"};
  Fl_Input stats{S(100), S(82), S(216), S(26), "Stats file:"};
  Fl_Return_Button ok{S(140), S(128), S(84), S(28), "OK"};
  Fl_Button cancel{S(232), S(128), S(84), S(28), "Cancel"};
  ending end = ending::open;

  packwin() {
    win.end();
    win.set_modal();
    win.position((Fl::w() - win.w()) / 2, (Fl::h() - win.h()) / 2);
    name.maximum_size(PACKNAMEMAX);
    pattern.maximum_size(PACKTEXTMAX);
    stats.maximum_size(PACKSTATSMAX);
    ok.callback([](Fl_Widget*, void* p) { static_cast<packwin*>(p)->end = ending::ok; }, this);
    cancel.callback([](Fl_Widget*, void* p) { static_cast<packwin*>(p)->end = ending::cancel; }, this);
    win.callback([](Fl_Widget*, void* p) { static_cast<packwin*>(p)->end = ending::cancel; }, this);
  }
};

} // namespace

bool packwindow(packfields& f, bool adding) {
  packwin d;
  d.name.value(f.name.c_str());
  d.pattern.value(f.pattern.c_str());
  d.stats.value(f.stats.c_str());
  // store_fields writes the name only for a row being added, so when editing it is shown but
  // locked, and the focus starts on the pattern.
  if (!adding)
    d.name.deactivate();
  d.win.show();
  (adding ? d.name : d.pattern).take_focus();
  for (;;) {
    while (d.end == ending::open && d.win.shown())
      Fl::wait();
    if (d.end != ending::ok)
      return false;
    packfields got{d.name.value(), d.pattern.value(), d.stats.value()};
    if (const char* why = fields_refused(got)) {
      // The dialog stays open on a refused OK, the row as it was.
      errorbox(why);
      // Without this reset the wait would be skipped and the same refusal shown again and again.
      d.end = ending::open;
      continue;
    }
    f = got;
    return true;
  }
}
