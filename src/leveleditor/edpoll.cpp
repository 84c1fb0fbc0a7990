// The polling pass shared by the editor's modal dialogs.
#include "leveleditor/edpoll.h"

#include "platform/keyboard.h"

void edpoll::next() {
  key = mk_kbhit() ? mk_getextchar() : 0;
  bool b = mk_leftbutton() != 0;
  click = b && !wasdown;
  wasdown = b;
  mk_getmouse(&x, &y);
  movecursor(x, y);
}
