// One pass of a modal editor dialog: the next typed key, a left click, and the cursor kept drawn.
#pragma once

#include "leveleditor/edstate.h"

// A click is a press that was up at the previous pass; the button counts as down at
// the start, so the click that opened a dialog does not act in it.
struct edpoll {
  bool wasdown = true; // the left button at the previous pass
  int key = 0;       // typed key of this pass, 0 when none
  bool click = false;
  int x = 0, y = 0;
  void next();
};

// Hides the cursor for a drawing step and shows it again after, if it was shown.
class hidecursor {
public:
  hidecursor() : shown_(Ed.Egerkint) {
    if (shown_)
      push();
  }
  ~hidecursor() {
    if (shown_)
      pop();
  }
  hidecursor(const hidecursor&) = delete;
  hidecursor& operator=(const hidecursor&) = delete;

private:
  bool shown_;
};
