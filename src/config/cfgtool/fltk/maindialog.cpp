// The main dialog: the switch and key groups, the list of packs and its buttons, OK.
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Return_Button.H>

#include <cmath>
#include <map>

#include "config/cfgtool/cfgkeys.h"
#include "config/cfgtool/fltk/shell.h"

namespace {

// The shell's answers to the model's questions.
struct fltkui : userquestions {
  int readkey(const char* prompt) override { return keywindow(prompt); }
  // The :: is needed: a plain ask would find this member again and call itself without end.
  bool ask(const char* text) override { return ::ask(text); }
  void inform(const char* text) override { infobox(text); }
  bool packdialog(packfields& f, bool adding) override { return packwindow(f, adding); }
};

// A wheel of our own on the dialog's title bar.
Fl_RGB_Image* icon() {
  constexpr int N = 32;
  // Static because the FLTK image keeps a pointer to these bytes and does not copy them.
  static unsigned char px[N * N * 3];
  for (int y = 0; y < N; y++)
    for (int x = 0; x < N; x++) {
      // The centre lies between pixels 15 and 16, which makes the 32-pixel wheel symmetric.
      double dx = x - 15.5, dy = y - 15.5, r = std::sqrt(dx * dx + dy * dy);
      // Four bands through the centre make eight spokes. On a diagonal, dx - dy is about 1.41
      // times the distance from the line, so 1.6 there gives nearly the same width as 1.2 on the
      // straight ones.
      bool spoke = r < 11 && (std::fabs(dx) < 1.2 || std::fabs(dy) < 1.2 || std::fabs(dx - dy) < 1.6 ||
                              std::fabs(dx + dy) < 1.6);
      unsigned char* p = px + 3 * (y * N + x);
      // Tested from the outside in: background, rim, then hub and spokes, and what is left is the
      // light gap between spokes. The corner pixel 0,0 has r of about 21.9 and is background.
      if (r > 15.5) { p[0] = 236, p[1] = 236, p[2] = 236; }
      else if (r > 11) { p[0] = 40, p[1] = 40, p[2] = 48; }
      else if (r < 3 || spoke) { p[0] = 230, p[1] = 120, p[2] = 20; }
      else { p[0] = 250, p[1] = 250, p[2] = 245; }
    }
  static Fl_RGB_Image img(px, N, N, 3);
  return &img;
}

// Joins the widgets to the model. The list and the buttons act on the model at once, while the
// check boxes keep their state to themselves until OK. The widgets made with new belong to win,
// which deletes them, so the pointers kept here must not be deleted.
struct mainwin {
  tooldialog& model;
  fltkui ui;
  Fl_Double_Window win{S(510), S(388), TOOLCAPTION};
  Fl_Hold_Browser* list = nullptr;
  std::map<int, Fl_Check_Button*> checks;
  std::map<Fl_Widget*, int> ids; // a button's control identifier
  // The main loop runs while this is open; press sets ok and closecb sets quit.
  enum { open, ok, quit } end = open;

  explicit mainwin(tooldialog& m) : model(m) {
    // Until win.end(), each new widget becomes a child of the current group, so no add calls are
    // needed.
    win.begin();
    // Left column: the ride keys and the replay keys.
    group(12, 26, 220, 74, "Whirl");
    check(22, 36, 120, ID_WHIRL_OFF_A, "Disable for P1");
    button(146, 35, 76, ID_WHIRL_KEYS_A, "P1 keys");
    check(22, 66, 120, ID_WHIRL_OFF_B, "Disable for P2");
    button(146, 65, 76, ID_WHIRL_KEYS_B, "P2 keys");
    group(12, 122, 220, 74, "Brake alias");
    check(22, 132, 120, ID_BRAKE_OFF_A, "Disable for P1");
    button(146, 131, 76, ID_BRAKE_KEYS_A, "P1 keys");
    check(22, 162, 120, ID_BRAKE_OFF_B, "Disable for P2");
    button(146, 161, 76, ID_BRAKE_KEYS_B, "P2 keys");
    group(12, 218, 220, 46, "Escape alias");
    check(22, 229, 96, ID_ESCAPE_OFF, "Disable");
    button(122, 228, 100, ID_ESCAPE_KEY, "Esc alias key");
    group(12, 286, 220, 46, "Replay control");
    button(22, 296, 200, ID_REPLAY_KEYS, "Replay control keys");
    // Right column: the choosers' search and the packs.
    group(248, 26, 250, 46, "Fast search");
    check(258, 37, 230, ID_FAST_SEARCH_CTRL, "Left CTRL must be pressed");
    group(248, 94, 250, 238, "LEV packs");
    list = new Fl_Hold_Browser(S(258), S(104), S(150), S(218));
    list->textsize(S(13));
    list->callback(listcb, this);
    // NOT_CHANGED is needed for the double click: its second click lands on a row already selected
    // and would otherwise not call listcb.
    list->when(FL_WHEN_CHANGED | FL_WHEN_NOT_CHANGED);
    button(418, 104, 70, ID_ADD, "Add");
    button(418, 136, 70, ID_EDIT, "Edit");
    button(418, 168, 70, ID_DELETE, "Delete");
    button(418, 264, 70, ID_UP, "Up");
    button(418, 296, 70, ID_DOWN, "Down");
    auto* okb = new Fl_Return_Button(S(418), S(348), S(80), S(28), "OK");
    okb->callback(buttoncb, this);
    ids[okb] = ID_OK;
    win.end();
    win.callback(closecb, this);
    win.icon(icon());
    win.position((Fl::w() - win.w()) / 2, (Fl::h() - win.h()) / 2);
    // The boxes are filled from the model only here; refill leaves them alone, so ticks made
    // before another button is pressed are kept.
    for (auto& [id, c] : checks)
      c->value(model.checked(id));
    refill();
  }

  void group(int x, int y, int w, int h, const char* label) {
    auto* g = new Fl_Group(S(x), S(y), S(w), S(h), label);
    g->box(FL_ENGRAVED_FRAME);
    g->align(FL_ALIGN_TOP_LEFT);
    // Closed at once, so that the buttons placed over the frame become children of the window and
    // not of the frame.
    g->end();
  }
  void check(int x, int y, int w, int id, const char* label) {
    auto* c = new Fl_Check_Button(S(x), S(y), S(w), S(24), label);
    checks[id] = c;
  }
  void button(int x, int y, int w, int id, const char* label) {
    auto* b = new Fl_Button(S(x), S(y), S(w), S(26), label);
    b->callback(buttoncb, this);
    ids[b] = id;
  }

  void refill() {
    list->clear();
    for (const std::string& n : model.names)
      list->add(n.c_str());
    if (model.selected >= 0 && model.selected < list->size())
      list->select(model.selected + 1);
  }

  void press(int id) {
    // The model must have the check boxes before it handles OK.
    if (id == ID_OK)
      for (auto& [cid, c] : checks)
        model.setchecked(cid, c->value() != 0);
    // True from the model ends the dialog. After any other press the names or the selection may
    // have changed, so the list is built anew.
    if (model.press(id, ui)) {
      end = ok;
      return;
    }
    refill();
  }

  static void buttoncb(Fl_Widget* w, void* p) {
    auto* m = static_cast<mainwin*>(p);
    m->press(m->ids[w]);
  }
  static void listcb(Fl_Widget*, void* p) {
    auto* m = static_cast<mainwin*>(p);
    // The browser gives 0 for no selection, which becomes -1 here.
    m->model.selected = m->list->value() - 1;
    // A double click edits the row, on the release of the button. The click count is cleared
    // first, so that it does not count towards another double click.
    if (Fl::event_clicks() && Fl::event() == FL_RELEASE && m->model.selected >= 0) {
      Fl::event_clicks(0);
      m->press(ID_EDIT);
    }
  }
  static void closecb(Fl_Widget*, void* p) {
    auto* m = static_cast<mainwin*>(p);
    // This callback replaces FLTK's own, which would hide the window, so when the model says no
    // the dialog simply stays open.
    if (m->model.close(m->ui))
      m->end = quit;
  }
};

} // namespace

// A window hidden in some other way also ends the loop; end is then still open and the result is
// false, as for quitting.
bool maindialog(tooldialog& model) {
  mainwin m(model);
  m.win.show();
  while (m.end == mainwin::open && m.win.shown())
    Fl::wait();
  return m.end == mainwin::ok;
}
