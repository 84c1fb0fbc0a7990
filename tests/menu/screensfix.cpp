// Brings up the menu with an archive of the test's own pictures and the game's font, intro and level titles.
#include "screensfix.h"

#include <stdexcept>
#include <vector>

#include "base/frame.h"
#include "data/qopen.h"
#include "gfx/pic8.h"
#include "menu/menuframe.h"
#include "menu/menuhooks.h"
#include "menu/menupics.h"
#include "menufix.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/sound/sound.h"
#include "play/load/loadlevel.h"
#include "state/state.h"
#include "support/testsupport.h"

// Animatedmenus goes back to true because screens_up turns it off, and a test that does not call
// screens_up must not inherit that.
static void reset() {
  state_reset();
  desclist_reset();
  Soundstarted = false;
  Animatedmenus = true;
}
// The comma expression registers reset during static initialization and yields true whatever
// on_test_reset returns.
static const bool Registered = (on_test_reset(reset), true);

static std::vector<std::uint8_t> file(const std::string& path) {
  std::string s = slurp(path);
  if (s.empty())
    throw std::runtime_error("missing " + path);
  return std::vector<std::uint8_t>(s.begin(), s.end());
}

// Gets the picture's bytes by way of a file: saved under name, read back, then removed, so that
// only the returned bytes remain.
static std::vector<std::uint8_t> pcx(pic8& p, const char* name) {
  p.save(name);
  std::vector<std::uint8_t> b = file(name);
  std::remove(name);
  return b;
}

// Soft diagonal stripes, so that text over them shows whether it is legible.
static std::vector<std::uint8_t> tile(unsigned char a, unsigned char b, const char* name) {
  pic8 p(TILEW, TILEH);
  // Stripes follow x + y: sums 0 to 11 give b, 12 to 23 give a, 24 to 35 give b again.
  for (int y = 0; y < TILEH; ++y)
    for (int x = 0; x < TILEW; ++x)
      p.ppixel(x, y, ((x + y) / 12) & 1 ? a : b);
  return pcx(p, name);
}

static std::vector<std::uint8_t> helmet() {
  const int frames = 26;
  pic8 p(HELMETSIZE * frames, HELMETSIZE);
  p.fillbox(0, 0, p.xsize - 1, HELMETSIZE - 1, HELMETCLEAR);
  // Frames lie side by side, frame 2 starting at x = 2 * HELMETSIZE. Later boxes paint over
  // earlier ones, so HELMETLINE has to come after the body it marks.
  for (int i = 0; i < frames; ++i) {
    int x0 = HELMETSIZE * i;
    p.fillbox(x0 + 12, 0, x0 + 27, 0, HELMET);
    p.fillbox(x0 + 6, 1, x0 + 33, 30, HELMET);
    p.fillbox(x0 + 20, 12, x0 + 33, 20, HELMETLINE);
  }
  return pcx(p, "sisak.pcx");
}

playerstate& screens_up() {
  const std::string files = MOFL_FILESDIR;
  std::vector<qentry> e;
  e.push_back({"menu.abc", file(files + "/menu.abc")});
  e.push_back({"intro.pcx", file(files + "/intro.pcx")});
  e.push_back({"desclist.txt", file(files + "/desclist.txt")});
  e.push_back({"szoveg1.pcx", tile(FRONTA, FRONTB, "szoveg1.pcx")});
  e.push_back({"szoveg2.pcx", tile(BACKA, BACKB, "szoveg2.pcx")});
  e.push_back({"sisak.pcx", helmet()});
  std::vector<std::uint8_t> image;
  std::string err;
  // A failure throws with the archiver's own text before mofl.res is written.
  if (!qarchive_image(e, image, err))
    throw std::runtime_error(err);
  spit("mofl.res", std::string(image.begin(), image.end()));
  initqopen();
  display_probe();
  mk_init();
  initmenukep1();
  initmenukep2();
  setresdd();
  ddkesz = true;
  menu_install();
  Animatedmenus = false;
  menu_settle();
  return *state_start();
}

void keep_frame(const char* name) {
  if (!hl().frames.empty())
    headless::write_png(hl().frames.back(), name);
}

// Times count from the clock at construction, so a script is laid down before the call that is to
// read its keys.
typist::typist() : t(hl().now + 20) {}

typist& typist::key(gamekey k) {
  press_at(t, k);
  t += 10;
  return *this;
}

typist& typist::keys(int n, gamekey k) {
  for (int i = 0; i < n; ++i)
    key(k);
  return *this;
}

// Codes run on along a keyboard row, so 'd', index 2 of the second row, is 30 + 2 = 32. Capitals
// are folded first; text adds the Shift.
static gamekey scan_of(char c) {
  static const char* const ROWS[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static const gamekey FIRST[] = {16, 30, 44};
  if (c >= 'A' && c <= 'Z')
    c = (char)(c - 'A' + 'a');
  for (int r = 0; r < 3; ++r)
    for (int i = 0; ROWS[r][i]; ++i)
      if (ROWS[r][i] == c)
        return (gamekey)(FIRST[r] + i);
  if (c >= '1' && c <= '9')
    return (gamekey)(c - '1' + 2);
  switch (c) {
  case '0': return 11;
  case '.': return 52;
  case ' ': return 57;
  case '-': return 12;
  }
  throw std::runtime_error("no key for that character");
}

typist& typist::text(const char* s) {
  for (; *s; ++s) {
    bool upper = *s >= 'A' && *s <= 'Z';
    // Shift goes down 2 ms before the letter and up 3 ms before the next slot, so in "Zo" it does
    // not reach the o.
    if (upper)
      hl().key_down_at(t, K_LSHIFT_T);
    press_at(t + 2, scan_of(*s));
    if (upper)
      hl().key_up_at(t + 7, K_LSHIFT_T);
    t += 10;
  }
  return *this;
}

typist& typist::hold(gamekey k, std::uint32_t ms) {
  hl().key_down_at(t, k);
  hl().key_up_at(t + ms, k);
  t += ms + 10;
  return *this;
}

// The modifiers go down 3 ms before k and come up at t + 10; the next key starts at t + 20, clear
// of them.
typist& typist::holding(std::initializer_list<gamekey> mods, gamekey k) {
  for (gamekey m : mods)
    hl().key_down_at(t, m);
  press_at(t + 3, k);
  for (gamekey m : mods)
    hl().key_up_at(t + 10, m);
  t += 20;
  return *this;
}
