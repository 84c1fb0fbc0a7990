// The game seen from the menus: main menu, level lists, rides and their results, the after-ride menu, quitting.
#include "menu/mainmenu.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <strings.h>

#include "base/error.h"
#include "base/files.h"
#include "base/frame.h"
#include "config/settings.h"
#include "gfx/abc8.h"
#include "gfx/paletta.h"
#include "gfx/pic8.h"
#include "level/topol.h"
#include "level/topten.h"
#include "menu/besttimes.h"
#include "menu/chooser.h"
#include "menu/filelist.h"
#include "menu/menuframe.h"
#include "menu/menuhooks.h"
#include "menu/menupics.h"
#include "menu/messages.h"
#include "menu/options.h"
#include "menu/players.h"
#include "menu/replaymenu.h"
#include "menu/videomenu.h"
#include "menu/textlist.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "play/load/loadlevel.h"
#include "play/replay/visszajatszo.h"
#include "play/ride/lejatszo.h"
#include "replay/recorder.h"
#include "sim/motor.h"
#include "sim/ridestep.h"
#include "state/state.h"
#include "state/stats.h"

char levpattern[LEVPATTERNSIZE + 1] = "lev/*.lev";
std::vector<std::string> Flowlog;

namespace {

constexpr double FLAGTIMESCALE = 228.93772893772896; // flag time units to hundredths

// The functions here reach the player state through this check, so a null Pstate is reported by
// belsohiba ahead of the dereference.
playerstate& state() {
  if (!Pstate)
    belsohiba("game flow: no player state");
  return *Pstate;
}

playerrec& playera() {
  playerstate& s = state();
  return s.players[s.getjatekosindex(s.playera)];
}

playerrec& playerb() {
  playerstate& s = state();
  return s.players[s.getjatekosindex(s.playerb)];
}

bool single() { return state().singleplayer != 0; }

void menupalette() {
  if (Pmenupal)
    Pmenupal->set();
}

// Runs before the chooser does, so the number after '@' is the row the cursor starts on, not the
// one chosen: a Yes/No question starting on its first row logs as "title|Yes|No|@0".
void log_chooser(const valaszt2& c) {
  std::string s = c.title;
  for (int i = 0; i < c.k; ++i)
    s += std::string("|") + c.rows[i];
  // One screen a line: a line feed inside a row is logged as "\n".
  for (std::size_t p; (p = s.find('\n')) != std::string::npos;)
    s.replace(p, 1, "\\n");
  s += "|@" + std::to_string(c.current);
  Flowlog.push_back(s);
}

void log_texts(const szoveglista& l) {
  std::string s;
  for (int i = 0; i < l.count; ++i)
    s += (i ? "|" : "") + std::string(l.items[i].text);
  Flowlog.push_back(s);
}

// The extra texts join the entry log_chooser() has just pushed, after its cursor part, so one
// screen stays one entry. Logging comes before valassz(), which keeps Flowlog in the order the
// screens opened.
int choose(valaszt2& c, const extratext* extras = nullptr, int n = 0) {
  log_chooser(c);
  for (int i = 0; i < n; ++i)
    Flowlog.back() += std::string("|+") + extras[i].text;
  return c.valassz(extras, n);
}

// Rubrikak is one store shared by the choosers here: a screen fills rows 0 .. n-1 and then calls
// bead(n). Another screen's rows overwrite them, so a menu that builds a new chooser must set its
// rows again. Text beyond ROWSIZE - 1 characters is cut.
void setrow(int i, const char* text) {
  if (i >= Maxrubrikaszam)
    belsohiba("game flow: too few rows");
  std::snprintf(Rubrikak[i], ROWSIZE, "%s", text);
}

// Menu-style notice for a row whose screen this version does not have.
void not_yet(const char* what) {
  Flowlog.push_back(std::string("notyet|") + what);
  menumessage(what, "is not available in this version.", "Press a key to continue!");
}

// Menu frames of the list until a typed key for which stop() holds.
template <class F> int frames_until(szoveglista& l, F stop) {
  log_texts(l);
  mk_emptychar();
  for (;;) {
    menuframe(&l, true);
    while (mk_kbhit()) {
      int c = mk_getextchar();
      if (stop(c))
        return c;
    }
  }
}

// Texts kept out of plain sight in the program: each is stored enciphered at compile time.
template <std::size_t N> struct hidden {
  // N counts the terminator. The array starts as zeros and the encoders leave the last element
  // alone, so the text stays terminated.
  char c[N] = {};
};

// Keyed substitution over the codes 'A' .. 'z'; blanks and others stay.
constexpr int SUBFIRST = 'A', SUBCOUNT = 'z' - 'A' + 1;
constexpr char SUBKEY[] = "rideon";
// The shift depends on the position in the whole string, blanks included. For 'Y' at i = 0 the key
// character 'r' (114) gives k = 114 % 58 = 56; v = 24 becomes (24 + 56) % 58 = 22, which is 'W'.
// Going back, (22 - 56 + 58) % 58 = 24 is 'Y' again.
constexpr char substitute(char ch, std::size_t i, bool back) {
  // Results always fall inside 'A' .. 'z', so both directions skip exactly the same characters.
  // Widening the range on one side only would break the round trip.
  if (ch < SUBFIRST || ch > 'z')
    return ch;
  int k = SUBKEY[i % (sizeof SUBKEY - 1)] % SUBCOUNT;
  int v = ch - SUBFIRST;
  // Adding SUBCOUNT before the remainder keeps the value from going negative: the lowest case is 0
  // - 57 + 58 = 1.
  v = back ? (v - k + SUBCOUNT) % SUBCOUNT : (v + k) % SUBCOUNT;
  return (char)(SUBFIRST + v);
}
template <std::size_t N> constexpr hidden<N> substituted(const char (&s)[N]) {
  hidden<N> h;
  for (std::size_t i = 0; i + 1 < N; ++i)
    h.c[i] = substitute(s[i], i, false);
  return h;
}
// Works in place up to the terminator. No substituted character can become zero, so the length
// does not change.
void unsubstitute(char* s, bool back) {
  for (std::size_t i = 0; s[i]; ++i)
    s[i] = substitute(s[i], i, back);
}

constexpr auto HIDDEN1 = substituted("You found the back room of the garage.");
constexpr auto HIDDEN2 = substituted("Every bike here was drawn by code,");
constexpr auto HIDDEN3 = substituted("every level laid out by hand and rule.");
constexpr auto HIDDEN4 = substituted("Press Escape and ride on.");

// XOR with a short key for the note a few finished rides leave behind.
constexpr unsigned char NOTEKEY[] = {0x5a, 0x13, 0x77, 0x2c, 0x41};
// Unlike the substitution, XOR yields a zero byte wherever a character equals its key byte, so the
// result must be handled by its length N - 1 and not as a C string.
template <std::size_t N> constexpr hidden<N> xored(const char (&s)[N]) {
  hidden<N> h;
  for (std::size_t i = 0; i + 1 < N; ++i)
    h.c[i] = (char)(s[i] ^ NOTEKEY[i % sizeof NOTEKEY]);
  return h;
}
constexpr auto NOTENAME = xored("ridenote.txt");
constexpr auto NOTETEXT = xored(
    "A finish time that divides by four.\r\n"
    "Nothing comes of it but this note: keep riding.\r\n");
// The same XOR undoes itself: 'r' is 0x72, 0x72 ^ 0x5a = 0x28, and 0x28 ^ 0x5a = 0x72. The key
// index must start at 0, as it did in xored().
template <std::size_t N> std::string unxored(const hidden<N>& h) {
  std::string s(h.c, N - 1);
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = (char)(s[i] ^ NOTEKEY[i % sizeof NOTEKEY]);
  return s;
}

bool Notewritten = false;

void write_note() {
  if (Notewritten)
    return;
  // Set before the write, so a write that fails is not tried again until flow_reset() clears the
  // flag.
  Notewritten = true;
  std::string name = unxored(NOTENAME), text = unxored(NOTETEXT);
  // Whole or not at all: a full disk must not leave a truncated note.
  write_file_atomic(name.c_str(), text.data(), text.size());
}

void hidden_screen() {
  szoveglista l;
  char t[TEXTLENGTH + 1];
  // Each text was enciphered on its own from key position 0, so each is copied to t and deciphered
  // separately; joining them first would shift the key.
  auto add = [&](const char* enc, int y) {
    std::snprintf(t, sizeof t, "%s", enc);
    unsubstitute(t, true);
    l.add(t, 160, y);
    std::memset(t, 0, sizeof t); // only the screen keeps the plain text
  };
  add(HIDDEN1.c, 45);
  add(HIDDEN2.c, 75);
  add(HIDDEN3.c, 105);
  add(HIDDEN4.c, 135);
  frames_until(l, [](int c) { return c == KEY_ESC; });
}

// The typed replay name: false on Escape.
bool saveplaynev(char name[SAVENAMELENGTH + 1]) {
  name[0] = 0;
  return type_name("Please enter the filename:", name, SAVENAMELENGTH, log_texts);
}

// Corrects the count in the table itself, so the later uses of times[c - 1] and of slot c stay
// inside the arrays.
int clampentries(topten& t) {
  if (t.entries < 0)
    t.entries = 0;
  if (t.entries > MAXTOPTEN)
    t.entries = MAXTOPTEN;
  return t.entries;
}

// Fills slot i only; the caller raises entries and restores the order. Both player names are
// stored, for single rides too.
void setentry(topten& t, int i, int time) {
  t.times[i] = time;
  std::snprintf(t.names1[i], TOPTENNAMESIZE, "%.*s", TOPTENNAMESIZE - 1, state().playera);
  std::snprintf(t.names2[i], TOPTENNAMESIZE, "%.*s", TOPTENNAMESIZE - 1, state().playerb);
}

// One ride of the current level with the ride options of the state; the finish time or -1.
int ride(const char* name) {
  // The options are copied afresh for each ride, so a change made in the menus takes effect on the
  // next one. The menu palette is set again once the ride is over.
  rideoptions_from_state();
  in_ride = 1;
  int time = lejatszo(name);
  in_ride = 0;
  menupalette();
  return time;
}

void setlevelnames(const char* name) {
  Preca->setlevelname(name);
  Precb->setlevelname(name);
}

// Delegates to the menu's screens; the detail option is the player's.
class flowhooks : public passhooks {
public:
  // Asks the wrapped hooks while there is no player state, so a level can be loaded before one
  // exists.
  bool video_detail_high() override { return Pstate ? Pstate->highdetail != 0 : inner->video_detail_high(); }
};
flowhooks Flowhooks;

} // namespace

int flowchoose(valaszt2& c) { return choose(c); }


void rideoptions_from_state() {
  playerstate& s = state();
  rideoptions& o = Rideoptions;
  o.egyjatekos = s.singleplayer;
  o.zaszlos = s.flagtag;
  o.sound = s.sound;
  o.compatible = s.soundcompatible;
  o.animalt = s.animobjects;
  // The sense is reversed here: csere is on when keepbikes is off.
  o.csere = !s.keepbikes;
  o.smallview = s.smallview;
  for (int p = 0; p < 2; ++p) {
    const std::int32_t* k = p ? s.keysb : s.keysa;
    o.gombok[p] = {k[0], k[1], k[2], k[3], k[4], k[5], k[6], k[7]};
  }
  o.bigger = s.keybigger;
  o.smaller = s.keysmaller;
  o.kepernyokep = s.keyscreenshot;
}

void flow_install() {
  // Without this test a second call would make Flowhooks its own inner, and video_detail_high()
  // with no player state would call itself without end.
  if (Loadhooks != &Flowhooks) {
    Flowhooks.inner = Loadhooks;
    Loadhooks = &Flowhooks;
  }
  Closehook = [] { quit_in_order(); };
}

void flow_reset() {
  Flowlog.clear();
  Notewritten = false;
  std::snprintf(levpattern, sizeof levpattern, "lev/*.lev");
  // Unhooks only while Flowhooks is still the installed one; hooks put in by someone else since
  // then stay. flow_install() can wrap again afterwards.
  if (Loadhooks == &Flowhooks)
    Loadhooks = Flowhooks.inner;
}

int veletlen100() {
  static bool seeded = false;
  if (!seeded) {
    seeded = true;
    std::srand((unsigned)std::clock());
  }
  // Each draw is at most 999999, so the sum is at most 99,999,900, far below the limit of a 32-bit
  // int.
  int sum = 0;
  for (int i = 0; i < 100; ++i)
    sum += std::rand() % 1000000; // keeps the sum well inside an int
  return sum;
}

void loadingmenu() {
  // Clearing the pointer matters because this runs before every level load, and a second delete of
  // the same picture would be undefined; deleting null does nothing.
  delete Pintro;
  Pintro = nullptr;
  szoveglista l;
  l.addcentred("Loading", 320, 230);
  log_texts(l);
  // One frame and no wait for a key: the caller goes straight on to loading while this picture
  // stands.
  menuframe(&l, true);
}

void aboutmenu() {
  szoveglista l;
  l.addcentred("Motoflux 1.11a to 1.11h beta Patch", 320, 80);
  l.addcentred("Made by the Motoflux developers", 320, 144);
  l.addcentred("https://motoflux.example/", 320, 400);
  frames_until(l, [](int c) { return c == KEY_ESC || c == KEY_ENTER; });
}

void quit_in_order() {
  // The best times are reloaded before the save, as playlevel() also does after a skip, and the
  // statistics are written from that same state. The stop comes last because nothing after it
  // would run.
  playerstate& s = state();
  s.reload_besttimes();
  s.save();
  writestats(s, internaltitle);
  writeallpackstats();
  leallitas();
}

void quitmenu() {
  setrow(0, "Yes");
  setrow(1, "No");
  valaszt2 c;
  c.bead(2);
  std::snprintf(c.title, sizeof c.title, "Do you want to quit?");
  c.x = 300, c.y0 = 200, c.rowstep = 40, c.visible = 6, c.titley = 50;
  // Escape is off, so the question needs an answer: "No" returns to the main menu's loop, "Yes"
  // does not return.
  c.escapeallowed = 0;
  if (choose(c) == 0)
    quit_in_order();
}

// Only the first level not yet reached can be asked about. This function shows the screen and
// answers; the skip itself is recorded by playlevel() when afterplaymenu() returns 3.
int skippelheto(int a) {
  playerrec& p = playera();
  if (p.levelsreached != a || a < 0 || a >= STATELEVELS)
    belsohiba("skippelheto-ben pjatekos->sikerespalyakszam != level!");
  int eddigskippelt = 0; // skipped so far
  for (int i = 0; i < a; ++i)
    eddigskippelt += p.skipped[i] != 0;
  if (eddigskippelt > maxskippelheto)
    belsohiba("eddigskippelt > maxskippelheto!");
  szoveglista l;
  char t[TEXTLENGTH + 1];
  // With a limit of 5, four skipped levels still allow one more and five do not. Finishing a
  // skipped level clears its mark in playlevel(), which frees a skip.
  bool allowed = eddigskippelt < maxskippelheto;
  if (allowed) {
    std::snprintf(t, sizeof t, "Number of skips allowed: %d", maxskippelheto);
    l.addcentred(t, 320, 150);
    std::snprintf(t, sizeof t, "Number of skips so far:   %d", eddigskippelt);
    l.addcentred(t, 320, 200);
    l.addcentred("Press a key to continue!", 320, 300);
  } else {
    l.addcentred("You already have reached", 320, 100);
    l.addcentred("the maximum number of", 320, 150);
    std::snprintf(t, sizeof t, "skips allowed (%d)!", maxskippelheto);
    l.addcentred(t, 320, 200);
    l.addcentred("Fullfill a previously skipped", 320, 250);
    l.addcentred("level to skip this level!", 320, 300);
    l.addcentred("Press a key to continue!", 320, 400);
  }
  frames_until(l, [](int) { return true; });
  return allowed ? 1 : 0;
}

void saveplay(int identifier) {
  char name[SAVENAMELENGTH + 1];
  if (!saveplaynev(name))
    return;
  // Compared before anything is saved, so this name shows the screen and writes no replay.
  if (std::strcmp(name, HIDDENNAME) == 0) {
    hidden_screen();
    return;
  }
  // At most 8 characters and ".rec" make 12, just what the file lists accept as a name.
  std::string file = std::string(name) + ".rec";
  saverec(file.c_str(), identifier, state().flagtag);
}

// Call it once for each ride: besides writing the text it enters the time, so a second call would
// enter the same ride again. A time of 0 or less gives the failure text and leaves the tables
// alone.
void eredmenyszoveg(int time, char* text, int b, const char* file) {
  // 3204 qualifies and 3205 does not. The test for a positive time is needed because 0 also
  // divides by four.
  if (time > 0 && time % 4 == 0)
    write_note();
  if (time <= 0) {
    std::snprintf(text, RESULTSIZE + 1, "%sYou Failed to Finish!%s", CENTREMARK,
                  elsohalott == 1 ? "    (A died first)" : elsohalott == 2 ? "    (B died first)" : "");
    return;
  }
  playerstate& s = state();
  if (!file)
    s.reload_besttimes();
  char t[IDO2STRINGSIZE];
  ido2string(time, t, false);
  bool one = single();
  if (one)
    std::snprintf(text, RESULTSIZE + 1, "%s%s", CENTREMARK, t);
  else
    std::snprintf(text, RESULTSIZE + 1, "%s%s:   %s", CENTREMARK, abeert ? "A" : "B", t);

  topten* table = nullptr;
  if (file) {
    // With no level loaded there is no table to enter, and the text stays the bare time.
    if (!Ptop)
      return;
    table = one ? &Ptop->besttimes.single : &Ptop->besttimes.multi;
  } else {
    if (b < 0 || b >= STATELEVELS)
      belsohiba("eredmenyszoveg: level index out of range");
    table = one ? &s.besttimes[b].single : &s.besttimes[b].multi;
  }
  topten& tt = *table;
  int c = clampentries(tt);
  // Only a strictly slower time is turned away from a full table. If the last entry is 5000, a
  // ride of 5001 stops here, while another 5000 goes on and replaces that entry without any added
  // words.
  if (c == MAXTOPTEN && tt.times[MAXTOPTEN - 1] < time)
    return;
  auto append = [&](const char* what) {
    std::size_t n = std::strlen(text);
    std::snprintf(text + n, RESULTSIZE + 1 - n, "%s", what);
  };
  if (c == 0) {
    setentry(tt, 0, time);
    tt.entries = 1;
    append("     Best Time!");
  } else {
    // Judged against the table as it was before this ride, so it must come before setentry(). A
    // time no better than the last entry can still fill a free slot, without a remark.
    if (time < tt.times[0])
      append("     Best Time!");
    else if (time < tt.times[c - 1])
      append("     You Made the Top Ten");
    if (c == MAXTOPTEN)
      setentry(tt, MAXTOPTEN - 1, time);
    else {
      setentry(tt, c, time);
      tt.entries = ++c;
    }
    // Neighbour exchanges only on a strictly smaller later time: an equal time stays behind.
    for (int pass = 0; pass < MAXTOPTEN + 1; ++pass)
      for (int i = 0; i + 1 < c; ++i)
        if (tt.times[i + 1] < tt.times[i]) {
          // Times and both names move together, or a time would end up under other players. A new
          // 3200 after 3000, 3500, 4000 moves up one place in each pass: past 4000, then past
          // 3500, and stops behind 3000.
          std::swap(tt.times[i], tt.times[i + 1]);
          std::swap(tt.names1[i], tt.names1[i + 1]);
          std::swap(tt.names2[i], tt.names2[i + 1]);
        }
  }
  // The table of an external level is saved here; that of an internal level waits for
  // state().save() in playlevel().
  if (file)
    Ptop->save_topten(file);
}

int afterplaymenu(int a, int nextdefault, const char* text, const char* file) {
  enum { AGAIN, NEXT, SKIP, REPLAY, SAVE, BEST, VIDEO };
  bool one = single();
  bool flagtag = !one && state().flagtag;
  bool nextisvan = false, skipisvan = false;
  if (!file && one) {
    // With levelsreached 3, level index 2 offers "Play next" and index 3 offers "Skip level". The
    // last internal level offers neither, and so do external files and two-player rides.
    int reached = playera().levelsreached;
    bool last = a >= INTERNALCOUNT - 1;
    nextisvan = a < reached && !last;
    skipisvan = a >= reached && !last;
  }
  if (nextdefault && !nextisvan)
    belsohiba("nextdefault && !nextisvan!");
  if (skipisvan && nextisvan)
    belsohiba("skipisvan && nextisvan!");

  // Maps the chosen row back to its action, since the rows vary: row 1 is NEXT, SKIP or, for an
  // external file, REPLAY.
  int kinds[7], n = 0;
  kinds[n++] = AGAIN;
  if (nextisvan)
    kinds[n++] = NEXT;
  if (skipisvan)
    kinds[n++] = SKIP;
  kinds[n++] = REPLAY;
  kinds[n++] = SAVE;
  kinds[n++] = BEST;
  kinds[n++] = VIDEO;
  static const char* const labels[] = {"Play again", "Play next", "Skip level", "Replay", "Save play", "Best times",
                                       SAVEVIDEOROW};
  for (int i = 0; i < n; ++i)
    setrow(i, labels[kinds[i]]);

  valaszt2 c;
  c.bead(n);
  if (file) {
    if (std::strlen(file) > 50)
      belsohiba("67834767");
    std::snprintf(c.title, sizeof c.title, "External: %s", file);
    if (Pmenufont && Pmenufont->len(c.title) > 630)
      std::snprintf(c.title, sizeof c.title, "Ext: %s", file);
  } else
    std::snprintf(c.title, sizeof c.title, "Level %d: %s", a + 1, internaltitle(a));
  c.x = 230, c.y0 = 110, c.rowstep = 42, c.visible = 6;
  c.escapeallowed = 1;
  // Row 1 is sure to be "Play next" here, because nextdefault without nextisvan was reported
  // above.
  c.current = nextdefault ? 1 : 0;

  // At most seven are used: one line of text, two names, two food counts and, in flag tag, two
  // times.
  extratext ex[8];
  int m = 0;
  int texty = one ? 370 : 314;
  if (flagtag)
    std::snprintf(ex[m].text, EXTRATEXTSIZE, "%s%s start with the flag next.", CENTREMARK, Nextholder ? "A" : "B");
  else
    std::snprintf(ex[m].text, EXTRATEXTSIZE, "%s", text);
  ex[m].x = 320, ex[m].y = texty, ++m;
  if (!one) {
    // Flag tag starts 100 pixels further left to make room for the column of times. Food counts
    // stand at x = 380 there and at 480 otherwise, 40 more when a long name needs the shorter
    // label.
    int o = flagtag ? 0 : 100;
    playerstate& s = state();
    char na[EXTRATEXTSIZE], nb[EXTRATEXTSIZE];
    std::snprintf(na, sizeof na, "Player A:     %s", s.playera);
    std::snprintf(nb, sizeof nb, "Player B:     %s", s.playerb);
    int shift = 0;
    if (Pmenufont && (Pmenufont->len(s.playera) > 160 || Pmenufont->len(s.playerb) > 160)) {
      std::snprintf(na, sizeof na, "Player A: %s", s.playera);
      std::snprintf(nb, sizeof nb, "Player B: %s", s.playerb);
      shift = 40;
    }
    auto put = [&](const char* t, int x, int y) {
      std::snprintf(ex[m].text, EXTRATEXTSIZE, "%s", t);
      ex[m].x = x, ex[m].y = y, ++m;
    };
    put(na, o + 10, 380);
    put(nb, o + 10, 415);
    char t[IDO2STRINGSIZE];
    std::snprintf(t, sizeof t, "%d", Bikea.foodeaten);
    put(t, o + 380 + shift, 380);
    std::snprintf(t, sizeof t, "%d", Bikeb.foodeaten);
    put(t, o + 380 + shift, 415);
    if (flagtag) {
      ido2string((long)(Flag.atime * FLAGTIMESCALE), t, false);
      put(t, o + 440 + shift, 380);
      ido2string((long)(Flag.btime * FLAGTIMESCALE), t, false);
      put(t, o + 440 + shift, 415);
    } else
      put(" ", o + 100, 100);
  }

  for (;;) {
    // Only Escape, "Play again", "Play next" and a granted skip leave the loop; the other rows,
    // and a refused skip, come back to this menu.
    int r = choose(c, ex, m);
    if (r < 0)
      return 0;
    switch (kinds[r]) {
    case AGAIN:
      return 1;
    case NEXT:
      return 2;
    case SKIP:
      if (skippelheto(a))
        return 3;
      break;
    case REPLAY:
      replayprec();
      menupalette();
      break;
    case SAVE:
      if (file || a != INTERNALCOUNT - 1)
        saveplay(Ptop ? Ptop->identifier : 0);
      break;
    case BEST:
      if (file)
        current_topten_screen(one);
      else
        internal_topten_screen(a, one);
      break;
    case VIDEO: {
      char name[SAVENAMELENGTH + 1];
      // The same rule as for saving the play: the last internal level's ride stays unshown.
      if ((file || a != INTERNALCOUNT - 1) && saveplaynev(name) && name[0] && Ptop)
        savevideo(name, Preca->levelname());
      menupalette();
      break;
    }
    }
  }
}

void playlevel(int a) {
  int nextdefault = 0;
  for (;;) {
    // Tested on every round because a grows below. "Play next" and "Skip level" are not offered on
    // index 54, so a does not run past the end.
    if (a < 0 || a >= INTERNALCOUNT)
      belsohiba("playlevel: level index out of range");
    // File names count from 1 and indices from 0.
    std::string name = level_internal_name(a + 1);
    loadingmenu();
    // An internal level that cannot be played leaves nothing to ride.
    if (!floadlevel_p(name.c_str()) || !Ptop)
      break;
    setlevelnames(name.c_str());
    int time = ride(name.c_str());
    if (Ptop && Ptop->kerekekfejjellefele)
      belsohiba("playlevel-ben Ptop->kerekekfejjellefel!");
    char text[RESULTSIZE + 1];
    eredmenyszoveg(time, text, a, nullptr);
    nextdefault = 0;
    if (time > 0) {
      playerrec& p = playera();
      // Any finish clears the skip mark, but progress moves only for a single player on the first
      // level not yet reached: with levelsreached 3, finishing index 3 makes it 4 and puts the
      // cursor on "Play next".
      p.skipped[a] = 0;
      if (a == p.levelsreached && single()) {
        p.levelsreached = a + 1;
        if (a + 1 < INTERNALCOUNT)
          nextdefault = 1;
      }
      // Comes after eredmenyszoveg(), so the save includes the new best time as well as the
      // progress. A failed ride is not saved.
      state().save();
    }
    int answer = afterplaymenu(a, nextdefault, text, nullptr);
    // Set again because the menu may have shown replays or other screens; the recorders must name
    // this level before the next round.
    setlevelnames(name.c_str());
    if (answer == 0)
      break;
    playerrec& p = playera();
    if (answer == 2) {
      p.currentlevel = a + 1;
      ++a;
    } else if (answer == 3) {
      if (a != p.levelsreached)
        belsohiba("level != pjatekos->sikerespalyakszama! 674");
      p.skipped[a] = 1;
      p.currentlevel = a + 1;
      p.levelsreached = a + 1;
      state().reload_besttimes();
      state().save();
      ++a;
    }
  }
  // Going back after a first finish of index 3 leaves 4 here, and play() then starts its cursor on
  // row 5, the newly opened level.
  playera().currentlevel = a + nextdefault;
}

void play() {
  for (;;) {
    playerrec& pa = playera();
    // The list shows the levels reached and one more: levelsreached 3 gives levels 1 to 4. With
    // two players the farther one decides. It is rebuilt each time round because a ride may open
    // another level.
    int k = pa.levelsreached + 1;
    if (!single() && playerb().levelsreached + 1 > k)
      k = playerb().levelsreached + 1;
    if (k > INTERNALCOUNT)
      k = INTERNALCOUNT;
    if (k < 1)
      k = 1;
    setrow(0, "External File");
    for (int i = 1; i <= k; ++i) {
      char t[2 * ROWSIZE];
      std::snprintf(t, sizeof t, "%d %s", i, pa.skipped[i - 1] ? "SKIPPED!" : internaltitle(i - 1));
      if (std::strlen(t) > MAXROWCHARS)
        belsohiba("play-ben! strlen( tmp ) > MAXRUBRIKAHOSSZ-5!");
      setrow(i, t);
    }
    valaszt2 c;
    c.bead(k + 1);
    std::snprintf(c.title, sizeof c.title, "Select Level!");
    c.x = 200, c.y0 = 90, c.rowstep = 33, c.visible = 11;
    c.escapeallowed = 1;
    // Row 0 is the external file, so level index i sits on row i + 1, and the -1 stored for an
    // external choice leads back to row 0.
    c.current = pa.currentlevel + 1;
    int r = choose(c);
    if (r < 0)
      return;
    if (r == 0) {
      playera().currentlevel = -1;
      playextmenu();
    } else
      playlevel(r - 1);
  }
}

void playextmenu() {
  int n = 0;
  char name[LISTNAMESIZE];
  if (fifirst(levpattern, name) == 0) {
    do {
      // Stops short of the row store's end; further files are left out of the list.
      if (n >= Maxrubrikaszam - 4)
        break;
      setrow(n++, name);
    } while (finext(name) == 0);
    // Inside the branch because a failed fifirst() leaves nothing open, and ficlose() reports an
    // internal error when no listing is open.
    ficlose();
  }
  if (n == 0)
    return;
  name_sort_rows(n);
  valaszt2 c;
  c.bead(n);
  c.current = 0;
  // Puts the cursor on the file chosen last, ignoring case; if it is not in this list the cursor
  // stays on the first row.
  for (int i = 0; i < n; ++i)
    if (strncasecmp(c.rows[i], state().externalfile, STATEFILENAMESIZE) == 0) {
      c.current = i;
      break;
    }
  std::snprintf(c.title, sizeof c.title, "Select External File!");
  c.x = 200, c.y0 = 90, c.rowstep = 33, c.visible = 11;
  c.escapeallowed = 1;
  for (;;) {
    int r = choose(c);
    if (r < 0)
      return;
    char file[ROWSIZE];
    std::snprintf(file, sizeof file, "%s", c.rows[r]);
    if (std::strlen(file) > MAXEXTNAME)
      belsohiba("playextmenu-ben val.rubrikak[eredmeny] ) > 15!");
    std::snprintf(state().externalfile, STATEFILENAMESIZE, "%.*s", STATEFILENAMESIZE - 1, file);
    for (;;) {
      loadingmenu();
      if (!floadlevel_p(file))
        break;
      setlevelnames(file);
      int time = ride(file);
      char text[RESULTSIZE + 1];
      eredmenyszoveg(time, text, 0, file);
      // For an external file the menu answers only 0 or 1, so anything but 0 means the same file
      // is loaded and ridden again.
      if (afterplaymenu(0, 0, text, file) == 0) {
        setlevelnames(file);
        break;
      }
    }
  }
}

void levpackmenu() {
  int n = packcount();
  if (n > PACKROWS)
    n = PACKROWS;
  if (n <= 0)
    return;
  for (int i = 0; i < n; ++i) {
    char t[PACKNAMESIZE + 1];
    std::snprintf(t, sizeof t, "%.*s", PACKNAMESIZE, Packtable[i].pack_name);
    setrow(i, t);
  }
  valaszt2 c;
  c.bead(n);
  std::snprintf(c.title, sizeof c.title, "Select Lev-Pack!");
  c.x = 136, c.y0 = 90, c.rowstep = 33, c.visible = 11;
  c.escapeallowed = 1;
  c.current = 0;
  for (;;) {
    int r = choose(c);
    if (r < 0)
      return;
    // Rows were filled in table order, so the chosen row is also the index into Packtable.
    std::snprintf(levpattern, sizeof levpattern, "%.*s", PACKPATTERNSIZE, Packtable[r].pattern);
    playextmenu();
  }
}

void mainmenu() {
  static const char* const rows[] = {"Play", "Lev-Packs", "Replay", "Merge Replays", "Options",
                                     "Help", "About 1.11hb", "Demo", "Best Times", "Editor"};
  constexpr int N = sizeof rows / sizeof rows[0];
  menupalette();
  int current = 0;
  for (;;) {
    // The rows are written anew each time round because the screens opened from here use the same
    // row store.
    for (int i = 0; i < N; ++i)
      setrow(i, rows[i]);
    valaszt2 c;
    c.bead(N);
    std::snprintf(c.title, sizeof c.title, "Main Menu");
    c.x = 200, c.y0 = 84, c.rowstep = 38, c.visible = 10;
    c.escapeallowed = 1;
    c.current = current;
    int r = choose(c);
    // Escape gives -1 and leaves the cursor where it was, so answering "No" to the quit question
    // returns to the same row.
    if (r >= 0)
      current = r;
    // The case numbers are positions in rows[], so moving a row means moving its case too.
    switch (r) {
    case -1: quitmenu(); break;
    case 0:
      std::snprintf(levpattern, sizeof levpattern, "lev/*.lev");
      play();
      break;
    case 1: levpackmenu(); break;
    case 2: replaymenu(0); break;
    case 3: replaymenu(1); break;
    case 4: options_screen(); break;
    case 5: controls_help(); break;
    case 6: aboutmenu(); break;
    case 7: demomenu(); break;
    case 8: besttimes_menu(); break;
    case 9:
      if (Editorhook) {
        Flowlog.push_back("editor");
        Editorhook();
      } else {
        not_yet("The Editor");
      }
      break;
    }
    // Whatever palette the chosen screen left behind, the menu's own is set before the list is
    // drawn again.
    menupalette();
  }
}
