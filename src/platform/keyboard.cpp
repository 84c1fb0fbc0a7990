// Key-state refresh, the typed-key queue and the mouse, all driven from the pump.
#include "platform/keyboard.h"

#include <cstring>

#include "base/error.h"
#include "base/frame.h"
#include "config/settings.h"
#include "platform/gamepad.h"

// Keeps two snapshots of the key state and a short queue of typed codes. A refresh, hooked into
// the pump by mk_init, reads the keys into the older snapshot, makes it the current one, then
// compares the two to queue what has just gone down. Functions that wait for a key or poll the
// buttons run the pump themselves through uzenetek(0). mk_init has to come before a refresh.
static bool Kesz = false;      // mk_init has run
static bool Eszkozvan = false; // the keyboard is not released
static unsigned char Allapot[2][KEYSTATESIZE];
static int Mostani = 0; // which of the two buffers holds the current state
static int Buffer[MAXBUFFER];
static int Bufferszam = 0;
static int Betutabla[KEYSTATESIZE];

// Entries left at 0 type nothing. Several keys may share a code: 28 and 156 both type KEY_ENTER,
// 12 and 74 both KEY_LEFT.
static void betutabla() {
  std::memset(Betutabla, 0, sizeof Betutabla);
  static const struct {
    int code, typed;
  } specialis[] = {
      {1, KEY_ESC},     {28, KEY_ENTER},   {156, KEY_ENTER}, {200, KEY_UP},     {72, KEY_UP},
      {208, KEY_DOWN},  {80, KEY_DOWN},    {203, KEY_LEFT},  {75, KEY_LEFT},    {12, KEY_LEFT},
      {74, KEY_LEFT},   {205, KEY_RIGHT},  {77, KEY_RIGHT},  {13, KEY_RIGHT},   {78, KEY_RIGHT},
      {201, KEY_PGUP},  {73, KEY_PGUP},    {209, KEY_PGDOWN}, {81, KEY_PGDOWN}, {211, KEY_DEL},
      {83, KEY_DEL},    {14, KEY_BACKSPACE}, {57, ' '},      {52, '.'},         {11, '0'},
  };
  for (const auto& s : specialis)
    Betutabla[s.code] = s.typed;
  // Digit d sits on scan code d + 1, so code 4 types '3'; 0 is code 11, in the list above.
  for (int d = 1; d <= 9; ++d)
    Betutabla[1 + d] = '0' + d;
  static const int betuk[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  for (int i = 0; i < 26; ++i)
    Betutabla[betuk[i]] = 'a' + i;
}

// With nincsbetu set the snapshots still move on, so a key pressed then and held is not queued by
// a later refresh either.
static void refresh_keys(int nincsbetu) {
  mkw_getDIstate();
  if (!nincsbetu)
    mk_collect();
}

void mk_init() {
  if (Kesz) {
    belsohiba("mk_init-ben Kesz!");
    return;
  }
  Kesz = true;
  Eszkozvan = true;
  std::memset(Allapot, 0, sizeof Allapot);
  Mostani = 0;
  Bufferszam = 0;
  betutabla();
  Framehooks.refresh_keys = refresh_keys;
  Framehooks.release_keys = mk_release;
}

void mk_release() { Eszkozvan = false; }

void refreshDI(unsigned char* buffer) {
  if (!Eszkozvan) {
    belsohiba("refreshDI-ben nincs billentyuzet!");
    return;
  }
  Platform->keystate(buffer);
  // Before the aliases, so that a pad's brake or turn counts as the key itself.
  apply_pads(buffer);
  apply_ride_keys(buffer);
}

void mkw_getDIstate() {
  if (!Kesz) {
    belsohiba("mkw_getDIstate-ben !Kesz!");
    return;
  }
  // Filled before the flip, so the previous state survives for mk_collect to compare with.
  refreshDI(Allapot[1 - Mostani]);
  Mostani = 1 - Mostani;
}

void mk_collect() {
  if (!Kesz)
    return;
  const unsigned char* most = Allapot[Mostani];
  const unsigned char* elozo = Allapot[1 - Mostani];
  bool shift = most[SC_LSHIFT] || most[SC_RSHIFT];
  for (int i = 0; i < KEYSTATESIZE; ++i) {
    // Only a change from up to down counts: a held key types once, without repeating.
    if (!most[i] || elozo[i])
      continue;
    int c = Betutabla[i];
    // When the queue is full, new keys are dropped and the waiting ones stay.
    if (!c || Bufferszam >= MAXBUFFER)
      continue;
    // Shift changes letters only: 'a' (97) becomes 'A' (65), but '1' stays '1'.
    if (shift && c >= 'a' && c <= 'z')
      c -= 32;
    Buffer[Bufferszam++] = c;
  }
}

int mk_getstate(int code) {
  if (code < 0 || code >= KEYSTATESIZE) {
    belsohiba("mk_getstate-ben code kivul esik!");
    return 0;
  }
  return Allapot[Mostani][code];
}

int mk_getextchar() {
  while (Bufferszam == 0)
    uzenetek(0);
  int c = Buffer[0];
  std::memmove(Buffer, Buffer + 1, (Bufferszam - 1) * sizeof Buffer[0]);
  --Bufferszam;
  return c;
}

bool mk_kbhit() {
  uzenetek(0);
  return Bufferszam > 0;
}

void mk_emptychar() {
  uzenetek(0);
  Bufferszam = 0;
}

bool mk_altctrl() { return mk_getstate(SC_LALT) && mk_getstate(SC_LCTRL); }

int mk_typedcode(int code) {
  if (code < 0 || code >= KEYSTATESIZE)
    return 0;
  // Lets the look-up work before mk_init has built the table.
  if (!Kesz)
    betutabla();
  return Betutabla[code];
}

void mk_getmouse(int* x, int* y) { Platform->mouse_pos(*x, *y); }

void mk_setmouse(int x, int y) { Platform->set_mouse_pos(x, y); }

int mk_leftbutton() {
  uzenetek(0);
  return Leftbutton;
}

int mk_rightbutton() {
  uzenetek(0);
  return Rightbutton;
}

void keyboard_reset() {
  // Cleared only while it is still this file's own, so a hook set by other code stays.
  if (Framehooks.refresh_keys == refresh_keys)
    Framehooks.refresh_keys = nullptr;
  if (Framehooks.release_keys == mk_release)
    Framehooks.release_keys = nullptr;
  Kesz = Eszkozvan = false;
  std::memset(Allapot, 0, sizeof Allapot);
  Mostani = 0;
  Bufferszam = 0;
  gamepad_reset();
}
