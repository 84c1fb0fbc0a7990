// The game's "Save video": the replay encoded with a progress bar and the time left on the menu screen.
#include "menu/videomenu.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "menu/mainmenu.h"
#include "menu/menuframe.h"
#include "menu/messages.h"
#include "menu/textlist.h"
#include "platform/keyboard.h"
#ifndef __EMSCRIPTEN__
#include "play/video/replayvideo.h"
#endif

#ifdef __EMSCRIPTEN__
// The browser build has no encoder: the row says so.
void savevideo(const char*, const char*) {
  menumessage(SAVEVIDEOROW, "is not available in the browser version.", "Press a key to continue!");
}
#else
namespace {

constexpr int BARCELLS = 30;

// done runs from 0 to 1; left is in seconds, and a negative value leaves the time out. Half done
// fills 15 of the 30 cells, and 95 seconds left reads 1:35.
void progressscreen(const std::string& file, double done, int left) {
  // Room for the cells, the two brackets and the closing zero.
  char bar[BARCELLS + 3];
  int n = (int)(done * BARCELLS + 0.5);
  bar[0] = '[';
  for (int i = 0; i < BARCELLS; ++i)
    bar[i + 1] = i < n ? '#' : '.';
  bar[BARCELLS + 1] = ']';
  bar[BARCELLS + 2] = 0;
  char pct[48];
  if (left >= 0)
    std::snprintf(pct, sizeof pct, "%d%%   %d:%02d left", (int)(done * 100 + 0.5), left / 60, left % 60);
  else
    std::snprintf(pct, sizeof pct, "%d%%", (int)(done * 100 + 0.5));
  szoveglista l;
  l.addcentred("Saving video", 320, 150);
  l.addcentred(file.c_str(), 320, 200);
  l.addcentred(bar, 320, 260);
  l.addcentred(pct, 320, 300);
  l.addcentred("Esc: stop", 320, 380);
  std::string s;
  // Read back from the list itself, so the log has the lines of the screen in their order.
  for (int i = 0; i < l.count; ++i)
    s += (i ? "|" : "") + std::string(l.items[i].text);
  Flowlog.push_back(s);
  menuframe(&l, true);
}

// The message screen, with its lines in the flow's log.
void message(const char* t1, const char* t2 = nullptr, const char* t3 = nullptr) {
  std::string s = "message";
  for (const char* t : {t1, t2, t3})
    if (t)
      s += std::string("|") + t;
  Flowlog.push_back(s);
  menumessage(t1, t2, t3);
}

} // namespace

void savevideo(const char* name, const char* szintnev) {
  const std::string file = std::string("rec/") + name + ".mp4";
  auto start = std::chrono::steady_clock::now();
  videojob job;
  // Called with the share done; the result is true while Escape is up. It captures locals of this
  // function by reference, so job must not be used after the return.
  job.progress = [&](double done) {
    double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The rest is estimated from the pace so far: 10 seconds spent at 0.25 done gives 30 left. Up
    // to 0.01 no time is shown, which also keeps a zero out of the division.
    progressscreen(file, done, done > 0.01 ? (int)(spent / done * (1.0 - done) + 0.5) : -1);
    return mk_getstate(SC_ESC) == 0;
  };
  // Puts up the screen before the first progress report arrives.
  progressscreen(file, 0.0, -1);
  std::string fault;
  bool ok = replay_video(szintnev, file, job, fault);
  mk_emptychar();
  // A stop is told from a failure by the text of fault alone: "abandoned" gets its own message,
  // and other texts are shown as the reason.
  if (ok)
    message("The video is saved as", file.c_str());
  else if (fault == "abandoned")
    message("The video was not saved.");
  else
    message("Cannot save the video", file.c_str(), fault.c_str());
}
#endif
