// Key states in the scan-code numbering, the typed-key queue, key names and the mouse.
#pragma once

#include "base/platform.h"

constexpr int MAXBUFFER = 30; // typed keys waiting at most

// Typed-key codes of the special keys; printable keys type their character.
constexpr int KEY_ESC = 1;
constexpr int KEY_ENTER = 400;
constexpr int KEY_UP = 401;
constexpr int KEY_DOWN = 402;
constexpr int KEY_LEFT = 403;
constexpr int KEY_RIGHT = 404;
constexpr int KEY_PGUP = 405;
constexpr int KEY_PGDOWN = 406;
constexpr int KEY_DEL = 407;
constexpr int KEY_BACKSPACE = 408;

// Scan codes the program names.
constexpr int SC_ESC = 1;
constexpr int SC_ENTER = 28;
constexpr int SC_LCTRL = 29;
constexpr int SC_LSHIFT = 42;
constexpr int SC_RSHIFT = 54;
constexpr int SC_LALT = 56;

// Default ride keys, in the order of the player key record: Throttle, Brake,
// Rotate right, Rotate left, Change direction, Toggle Navigator, Toggle Time,
// Toggle Show/Hide.
constexpr int PLAYERKEYS = 8;
constexpr int DEFKEYS_A[PLAYERKEYS] = {200, 208, 205, 203, 57, 47, 20, 2};
constexpr int DEFKEYS_B[PLAYERKEYS] = {76, 80, 81, 79, 82, 48, 21, 3};
constexpr int DEFKEY_INCSCREEN = 13;
constexpr int DEFKEY_DECSCREEN = 12;
constexpr int DEFKEY_SCREENSHOT = 23;

// Start-up: the platform keyboard needs no set-up of its own (it is read from
// the window), so nothing here can fail. Builds the tables and registers the
// refresh with the pump.
void mk_init();
// Releases the keyboard (shutdown); refreshing afterwards is an internal error.
void mk_release();

// Reads the 256-byte key state into buffer, then applies the built-in extra keys.
void refreshDI(unsigned char* buffer);
// Refreshes the current state (the previous one becomes the older buffer).
void mkw_getDIstate();
// Queues the keys pressed since the previous refresh.
void mk_collect();

// The current state byte of a key, 0 when up; outside 0..255 an internal error.
int mk_getstate(int code);

// Waits for a typed key and takes it out of the queue.
int mk_getextchar();
// Pumps once; true when a typed key is waiting.
bool mk_kbhit();
// Pumps once, then empties the queue.
void mk_emptychar();
// Left Alt and Left Ctrl both down.
bool mk_altctrl();

// The name the controls screen shows, or null for a key without one.
const char* mk_keyname(int code);
// The typed-key code of a scan code, 0 when it types nothing.
int mk_typedcode(int code);

// Mouse in screen pixels; the buttons pump once and return 1 while down.
void mk_getmouse(int* x, int* y);
void mk_setmouse(int x, int y);
int mk_leftbutton();
int mk_rightbutton();

// Back to the state before mk_init (tests start every case from here).
void keyboard_reset();
