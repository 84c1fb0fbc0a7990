// The message pump, the game clock, marker files, random numbers and the orderly stop.
#pragma once

#include <cstdint>

// Application state.
extern bool aktiv;      // the program is in the foreground
extern bool programzar; // leallitas asked the window to close
extern bool ddkesz;     // start-up has set up the display
extern int Leftbutton, Rightbutton; // mouse buttons as the window events left them
// The editor keeps these; while both hold, an outside close request is handed
// to the editor instead of ending the game.
extern bool Editorrunning, Editorchanged;
// A close request from the window manager waits for the editor: its loop asks
// its exit question, clears the flag, and calls Closehook when the game is to end.
extern bool Editorclose;
// Set when activation changes; the editor redraws in full.
extern bool Fullredraw;

void uzenetek(int nincsbetu);  // messages: one pass of the message pump
// The display calls this at every present. A pump with no frame shown since the
// previous one belongs to a loop that only polls: it idles a moment first.
void frame_shown();
// The machine's millisecond counter for stamps in saved files (never the game clock).
// The hook reads the platform's counter; files written without one get 0.
extern std::uint32_t (*Stampclock)();
void oranullaz();  // clock reset: the game clock starts at 0
double oraallas();  // clock reading in clock units (1/182 s)
void varakozas(int ms);  // waiting: pumps for ms milliseconds
int veletlen(int n);  // random number 0 .. n-1
[[noreturn]] void leallitas();  // shutdown: the orderly stop

// What a close request from the window manager does, in front or not: the quit
// question's "Yes" (the front end saves, then stops). The pump calls it once,
// never while the screen is locked; it defaults to the orderly stop, and one
// that returns is followed by the orderly stop.
extern void (*Closehook)();

// A marker file in the working directory (content is never read).
bool marker_exists(const char* name);

// Hooks filled in by the subsystems that the pump and the stop serve.
struct framehooks {
  void (*feed_sound)() = nullptr;            // feed the sound mixer
  void (*refresh_keys)(int nincsbetu) = nullptr; // refresh keys, collect typed keys
  void (*display_release)() = nullptr;          // release the display
  void (*release_keys)() = nullptr;             // release the keyboard
  bool (*screen_locked)() = nullptr;            // a lock of the screen is held
};
extern framehooks Framehooks;

// Back to the state of program start (tests run many starts in one process).
void frame_reset();
