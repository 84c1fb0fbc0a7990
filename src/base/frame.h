// The message pump, the game clock, marker files, random numbers and the orderly stop.
#pragma once

#include <cstdint>

// Application state.
extern bool aktiv;      // the program is in the foreground
extern bool programzar; // leallitas asked the window to close
extern bool ddkesz;     // start-up has set up the display
extern int Leftbutton, Rightbutton; // mouse buttons as the window events left them
// The editor keeps these; an outside close request is ignored while both hold.
extern bool Editorrunning, Editorchanged;
// Set when activation changes; the editor redraws in full.
extern bool Fullredraw;

void uzenetek(int nincsbetu);  // messages: one pass of the message pump
// The machine's millisecond counter for stamps in saved files (never the game clock).
// The hook reads the platform's counter; files written without one get 0.
extern std::uint32_t (*Stampclock)();
void oranullaz();  // clock reset: the game clock starts at 0
double oraallas();  // clock reading in clock units (1/182 s)
void varakozas(int ms);  // waiting: pumps for ms milliseconds
int veletlen(int n);  // random number 0 .. n-1
[[noreturn]] void leallitas();  // shutdown: the orderly stop

// A marker file in the working directory (content is never read).
bool marker_exists(const char* name);

// Hooks filled in by the subsystems that the pump and the stop serve.
struct framehooks {
  void (*feed_sound)() = nullptr;            // feed the sound mixer
  void (*refresh_keys)(int nincsbetu) = nullptr; // refresh keys, collect typed keys
  void (*display_release)() = nullptr;          // release the display
  void (*release_keys)() = nullptr;             // release the keyboard
};
extern framehooks Framehooks;

// Back to the state of program start (tests run many starts in one process).
void frame_reset();
