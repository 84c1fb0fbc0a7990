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
bool Fullredraw = false;
framehooks Framehooks;

static bool Kilepes = false; // the quit message is waiting
static double Oraorigo = 0.0;

static void ablakzar() {
  aktiv = false;
  Kilepes = true;
}

static void zaraskeres() {
  if (programzar) {
    ablakzar();
    return;
  }
  // From outside: ignored while in front or while the editor holds unsaved work.
  if (aktiv)
    return;
  if (Editorrunning && Editorchanged)
    return;
  if (ddkesz) {
    if (Framehooks.display_release)
      Framehooks.display_release();
    if (Framehooks.release_keys)
      Framehooks.release_keys();
  }
  ablakzar();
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

void uzenetek(int nincsbetu) {
  if (Framehooks.feed_sound)
    Framehooks.feed_sound();
  for (;;) {
    if (Kilepes)
      Platform->exit_program(0);
    platevent e;
    if (Platform->next_event(e, !aktiv)) {
      uzenet(e);
      continue;
    }
    if (aktiv)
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
  Editorrunning = Editorchanged = false;
  Fullredraw = false;
  Kilepes = false;
  Oraorigo = 0.0;
  Framehooks = framehooks{};
}
