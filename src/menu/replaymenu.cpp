// Choosing a replay file to watch, at random, for its time, or two files to merge; and the demo.
#include "menu/replaymenu.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/files.h"
#include "gfx/paletta.h"
#include "level/topol.h"
#include "level/topten.h"
#include "menu/chooser.h"
#include "menu/filelist.h"
#include "menu/mainmenu.h"
#include "menu/menupics.h"
#include "menu/messages.h"
#include "menu/videomenu.h"
#include "platform/keyboard.h"
#include "play/load/loadlevel.h"
#include "play/replay/visszajatszo.h"
#include "replay/recorder.h"
#ifndef __EMSCRIPTEN__
#include "play/video/replayvideo.h"
#endif

namespace {

constexpr char RANDOMROW[] = "\nRandomizer";
constexpr char VIDEOROW[] = "\nSave video"; // after the files: no file name starts with a line break
constexpr int DEMOS = 3;
// A replay source longer than a two-rider file of full recordings is no replay.
constexpr long MERGEMAX = 2 * recsize(Darabszam, Hangdarabszam);

void menupalette() {
  if (Pmenupal)
    Pmenupal->set();
}

// The menu-style message, with its lines in the flow's log.
int message(const char* t1, const char* t2, const char* t3, const char* t4, const char* t5 = nullptr) {
  std::string s = "message";
  for (const char* t : {t1, t2, t3, t4, t5})
    if (t)
      s += std::string("|") + t;
  Flowlog.push_back(s);
  return menumessage(t1, t2, t3, t4, t5);
}

// What became of one chosen file.
enum class outcome {
  played,   // replayed to its natural end (or shown: the time, a pass until Escape)
  escaped,  // the replay was left with Escape
  refused,  // a level check failed; its message was closed with a key other than Escape
  refusedesc, // the same, closed with Escape
  notloaded // the level loader refused the level
};

// Loads rec/ROW.rec and plays it against its level after the checks. once: one pass
// (the random mode) instead of passes until Escape; timequery: show the time instead.
outcome playfile(const char* row, bool once, bool timequery) {
  std::string file = std::string(row) + ".REC";
  loadingmenu();
  std::int32_t azon = loadrec(file.c_str(), false);
  if (timequery) {
    int ido = recording_hundredths(*Preca);
    if (ketmotoros && recording_hundredths(*Precb) > ido)
      ido = recording_hundredths(*Precb);
    char t[IDO2STRINGSIZE + 20];
    ido2string(ido, t, false);
    std::strcat(t, "    +- 0.01 sec");
    message(file.c_str(), "The time of this replay file is:", t, nullptr);
    return outcome::played;
  }
  char lev[RECNAMEFIELD];
  std::snprintf(lev, sizeof lev, "%s", Preca->levelname());
  auto refused = [](int key) { return key == KEY_ESC ? outcome::refusedesc : outcome::refused; };
  if (level_access(lev) != 0)
    return refused(message("Cannot find the lev file that corresponds", "to the record file!", file.c_str(), lev));
  if (!floadlevel_p(lev) || !Ptop) {
    menupalette();
    return outcome::notloaded;
  }
  // A recording whose touches name objects the level lacks was made on another level.
  if (Ptop->identifier != azon || !replay_fits_level(*Ptop)) {
    outcome o = refused(message("The level file has changed since the", "saving of the record file!", file.c_str(), lev));
    menupalette();
    return o;
  }
  Flowlog.push_back(std::string("replay|") + row);
  outcome o = outcome::played;
  if (once) {
    Preca->rewind();
    Precb->rewind();
    o = visszajatszo(lev, 0) == 0 ? outcome::played : outcome::escaped;
  } else {
    replayjelenlegi(lev);
  }
  menupalette();
  return o;
}

// Random replays of the n file rows (rows 1 .. n of the chooser) until Escape.
// false when a refused file's message was closed with Escape: the chooser closes too.
bool randomreplays(const valaszt2& c, int n, int& last, int& before) {
  for (;;) {
    int k = veletlen100() % n;
    while ((k == last && n > 2) || (k == before && n > 3))
      k = std::rand() % n;
    before = last;
    last = k;
    menupalette();
    switch (playfile(c.rows[k + 1], true, false)) {
    case outcome::played:
    case outcome::refused:
      break;
    case outcome::escaped:
      menupalette();
      return true;
    case outcome::refusedesc:
      return false;
    case outcome::notloaded:
      return true;
    }
  }
}

// rec/ROW.rec as rec/ROW.mp4, after the same level checks as a replay.
#ifdef __EMSCRIPTEN__
void videofile(const char* row) { savevideo(row, ""); } // says the browser build has none
#else
void videofile(const char* row) {
  std::string file = std::string(row) + ".REC";
  loadingmenu();
  std::int32_t azon = loadrec(file.c_str(), false);
  replaylevel lv = load_replay_level(azon);
  const char *a, *b;
  replaylevel_text(lv, a, b);
  if (a)
    message(a, b, file.c_str(), Preca->levelname());
  else if (lv == replaylevel::ok)
    savevideo(row, Preca->levelname());
  menupalette();
}
#endif

bool readsource(const char* name, std::vector<unsigned char>& out) {
  char path[64];
  if (std::snprintf(path, sizeof path, "rec/%s.rec", name) >= (int)sizeof path)
    return false;
  std::FILE* f = fopen_ci(path, "rb");
  if (!f)
    return false;
  unsigned char buf[65536];
  std::size_t n;
  bool ok = true;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    out.insert(out.end(), buf, buf + n);
    if ((long)out.size() > MERGEMAX) {
      ok = false;
      break;
    }
  }
  ok = ok && !std::ferror(f);
  std::fclose(f);
  return ok;
}

void settitle(valaszt2& c, int merge, int step) {
  if (merge)
    std::snprintf(c.title, sizeof c.title, "Select replay %d", step);
  else if (step == 0)
    std::snprintf(c.title, sizeof c.title, "Select replay for video!");
  else
    std::snprintf(c.title, sizeof c.title, "Select replay file!");
}

} // namespace

bool merge_replays(const char* first, const char* second) {
  std::vector<unsigned char> a, b;
  if (!readsource(second, b) || !readsource(first, a))
    return false;
  // The ninth byte is the low byte of the two-rider mark of each part.
  for (auto* v : {&a, &b})
    if (v->size() > 8)
      (*v)[8] = 1;
  a.insert(a.end(), b.begin(), b.end());
  std::string path = std::string("rec/") + MERGEDNAME + ".rec";
  return write_file_atomic(path.c_str(), a.data(), a.size());
}

void replaymenu(int merge) {
  rideoptions_from_state();
  // The file names first, sorted, then the random row in front of them.
  int n = 0;
  char name[LISTNAMESIZE];
  if (fifirst("rec/*.rec", name) == 0) {
    do {
      if (n + 1 >= Maxrubrikaszam - 4)
        break;
      char* dot = std::strchr(name, '.');
      if (!dot)
        belsohiba("replay-ban nincs pont nevben!: ", name);
      else
        *dot = 0;
      std::snprintf(Rubrikak[n++], ROWSIZE, "%s", name);
    } while (finext(name) == 0);
    ficlose();
  }
  if (n == 0)
    return;
  name_sort_rows(n);
  for (int i = n; i > 0; --i)
    std::memcpy(Rubrikak[i], Rubrikak[i - 1], ROWSIZE);
  std::snprintf(Rubrikak[0], ROWSIZE, "%s", RANDOMROW);
  const int rows = merge ? n + 1 : n + 2;
  if (!merge)
    std::snprintf(Rubrikak[n + 1], ROWSIZE, "%s", VIDEOROW);

  valaszt2 c;
  c.bead(rows);
  c.x = 200, c.y0 = 90, c.rowstep = 33, c.visible = 11;
  c.escapeallowed = 1;
  c.current = 0;
  settitle(c, merge, 1);
  char elso[ROWSIZE] = ""; // the first file of a merge
  int last = -1, before = -1;
  bool video = false; // the next file chosen becomes a video
  for (;;) {
    int r = flowchoose(c);
    if (r < 0 && video) {
      video = false;
      settitle(c, merge, 1);
      continue;
    }
    if (r < 0)
      return;
    const char* row = c.rows[r];
    if (!merge && (r == n + 1 || video)) {
      video = r == n + 1;
      settitle(c, merge, video ? 0 : 1);
      if (r >= 1 && r <= n)
        videofile(row);
      continue;
    }
    if (merge) {
      if (r == 0 || std::strcmp(row, MERGEDNAME) == 0)
        continue;
      if (!elso[0]) {
        std::snprintf(elso, sizeof elso, "%s", row);
        settitle(c, merge, 2);
        continue;
      }
      bool ok = merge_replays(elso, row);
      elso[0] = 0;
      settitle(c, merge, 1);
      if (ok)
        playfile(MERGEDNAME, false, c.altctrl);
      continue;
    }
    if (r == 0) {
      if (!randomreplays(c, n, last, before))
        return;
      continue;
    }
    playfile(row, false, c.altctrl);
  }
}

void demomenu() {
  rideoptions_from_state();
  int elozo = -1;
  for (;;) {
    int k = veletlen100() % DEMOS;
    while (k == elozo)
      k = std::rand() % DEMOS;
    elozo = k;
    char name[16];
    std::snprintf(name, sizeof name, "demor%d.rec", k + 1);
    loadingmenu();
    std::int32_t azon = loadrec(name, true);
    char lev[RECNAMEFIELD];
    std::snprintf(lev, sizeof lev, "%s", Preca->levelname());
    if (level_access(lev) != 0) {
      belsohiba("783654");
      return;
    }
    if (!floadlevel_p(lev) || !Ptop || Ptop->identifier != azon || !replay_fits_level(*Ptop)) {
      belsohiba("6734654");
      return;
    }
    Preca->rewind();
    Precb->rewind();
    Flowlog.push_back(std::string("demo|") + name);
    int r = visszajatszo(lev, 0);
    menupalette();
    if (r != 0)
      break;
  }
  menupalette();
}
