// The text list: bounded items; any change makes the next frame repaint the layers.
#include "menu/textlist.h"

#include <cstdio>
#include <cstring>

#include "base/error.h"
#include "gfx/abc8.h"
#include "menu/menupics.h"

// Copies each text with its position into the next free slot of a fixed array. Centred texts are
// first turned into a left edge and then take the same path, so the count and length limits are
// checked in one place.
void szoveglista::add(const char* text, int x, int y) {
  if (!text || count >= MAXTEXTS || std::strlen(text) > (std::size_t)TEXTLENGTH) {
    belsohiba("szoveglista::add: too many or too long", text);
    return;
  }
  menutext& t = items[count++];
  std::snprintf(t.text, sizeof t.text, "%s", text);
  t.x = x;
  t.y = y;
  drawn = false;
}

void szoveglista::addcentred(const char* text, int cx, int y) {
  if (!Pmenufont) {
    belsohiba("szoveglista: no menu font");
    return;
  }
  if (!text) {
    belsohiba("szoveglista::add: no text");
    return;
  }
  // A text 100 wide centred on 320 starts at x 270.
  add(text, cx - Pmenufont->len(text) / 2, y);
}

void szoveglista::clear() {
  count = 0;
  drawn = false;
}
