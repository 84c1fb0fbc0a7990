// The error stop's screen once the display is up: the menu's message screen, left with Escape or Enter.
#include "app/messagescreen.h"

#include "base/error.h"
#include "menu/menupics.h"
#include "menu/messages.h"
#include "platform/display.h"
#include "platform/keyboard.h"

static bool kepernyofent() { return Displayup; }

void messagescreen_init() {
  initmenukep1();
  // The menu palette needs no display, so it is built with the pictures: the error
  // screen may be needed as soon as the display is up.
  initmenukep2();
  Errorscreen = messagescreen;
  Displayquery = kepernyofent;
}

void messagescreen(const char* t1, const char* t2, const char* t3) {
  if (!Buffsima || !Pmenupal)
    return;
  lockreset();
  message_show(t1, t2, t3);
  for (;;) {
    int c = mk_getextchar();
    if (c == KEY_ESC || c == KEY_ENTER)
      break;
  }
}
