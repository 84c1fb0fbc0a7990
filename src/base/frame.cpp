// The message pump, the game clock, random numbers and the orderly stop.
#include "base/frame.h"

#include <cstdlib>

#include "base/error.h"
#include "base/files.h"
#include "base/platform.h"

platform* Platform = nullptr;

static std::uint32_t platformstamp() { return Platform ? Platform->ms() : 0; }
std::uint32_t (*Stampclock)() = platformstamp;

bool aktiv = false;
bool programzar = false;
bool ddkesz = false;
int Leftbutton = 0, Rightbutton = 0;
bool Editorrunning = false, Editorchanged = false;
bool Editorclose = false;
void (*Closehook)() = leallitas;
bool Fullredraw = false;
framehooks Framehooks;

static bool Kilepes = false; // the quit message is waiting
static bool Shown = true;     // a frame was presented since the last pump
constexpr int POLLPAUSE = 1;  // ms between the polls of a wait
static double Oraorigo = 0.0;

static void ablakzar() {
  aktiv = false;
  Kilepes = true;
}

static bool Closewaiting = false; // an outside close request not yet served
static bool Closing = false;      // the close hook has been called

static void zaraskeres() {
  if (programzar) {
    ablakzar();
    return;
  }
  // From outside. In a window a close button that does nothing reads as a hang,
  // so the request is served in front too, at the next safe point.
  Closewaiting = true;
}

static bool screenlocked() { return Framehooks.screen_locked && Framehooks.screen_locked(); }

// Serves a waiting close request where saving and stopping are safe: in the
// pump, with no lock of the screen held. True when it was handed to the editor.
static bool serve_close() {
  if (!Closewaiting || screenlocked())
    return false;
  Closewaiting = false;
  // An error stop under way (the hook's own too) has written its report and
  // waits on its screen: nothing more may be saved, the close just stops.
  if (hibavolt)
    leallitas();
  if (Closing)
    return false; // the hook is at work
  if (Editorrunning && Editorchanged) {
    Editorclose = true; // the editor asks about its unsaved work first
    return true;
  }
  Closing = true;
  if (Closehook)
    Closehook();
  leallitas();
}

static void uzenet(const platevent& e) {
  switch (e.type) {
  case platevent::activate:
    aktiv = e.flag;
    Fullredraw = true;
    break;
  case platevent::close:
    zaraskeres();
    break;
  case platevent::quit:
    Kilepes = true;
    break;
  case platevent::lbutton:
    Leftbutton = e.flag ? 1 : 0;
    break;
  case platevent::rbutton:
    Rightbutton = e.flag ? 1 : 0;
    break;
  case platevent::none:
    break;
  }
}

void frame_shown() { Shown = true; }

void uzenetek(int nincsbetu) {
  // Waits that only poll would otherwise keep a core busy; a loop that draws is
  // paced by its presents instead.
  if (!Shown && aktiv)
    Platform->idle(POLLPAUSE);
  Shown = false;
  if (Framehooks.feed_sound)
    Framehooks.feed_sound();
  // One that waited for a lock of the screen to go.
  bool handed = serve_close();
  for (;;) {
    if (Kilepes)
      Platform->exit_program(0);
    platevent e;
    // After a hand-over the pump returns even in the background, so that the
    // editor can put its question on the screen.
    if (Platform->next_event(e, !aktiv && !handed)) {
      uzenet(e);
      handed = serve_close() || handed;
      continue;
    }
    if (aktiv || handed)
      break;
  }
  if (Kilepes)
    Platform->exit_program(0);
  if (Framehooks.refresh_keys)
    Framehooks.refresh_keys(nincsbetu);
}

// The counter is read as unsigned so the whole 32-bit range counts as positive.
static double orareading() { return (double)Platform->ms() * 0.182; }

void oranullaz() { Oraorigo = orareading(); }

double oraallas() { return orareading() - Oraorigo; }

void varakozas(int ms) {
  double start = orareading() / 182.0;
  do {
    uzenetek(0);
  } while (ms * 0.001 + start > orareading() / 182.0);
}

int veletlen(int n) {
  if (n <= 0) {
    belsohiba("veletlen: n <= 0!");
    return 0;
  }
  return std::rand() % n;
}

void leallitas() {
  if (Framehooks.display_release)
    Framehooks.display_release();
  if (Framehooks.release_keys)
    Framehooks.release_keys();
  programzar = true;
  zaraskeres();
  for (;;)
    uzenetek(0);
}

bool marker_exists(const char* name) { return file_exists_ci(name); }

void frame_reset() {
  aktiv = false;
  programzar = ddkesz = false;
  Leftbutton = Rightbutton = 0;
  Editorrunning = Editorchanged = Editorclose = false;
  Closehook = leallitas;
  Closewaiting = Closing = false;
  Fullredraw = false;
  Kilepes = false;
  Shown = true;
  Oraorigo = 0.0;
  Framehooks = framehooks{};
}
