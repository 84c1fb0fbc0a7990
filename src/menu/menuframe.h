// One frame of the menu screen: both layers, the balls, the helmet cursor and the start-up transition.
#pragma once

class pic8;
class szoveglista;

constexpr double BALLTIMESCALE = 3.6;   // ball time per clock unit
constexpr double BALLSTEPMIN = 0.001 * BALLTIMESCALE;
constexpr double BALLSTEPMAX = 100;
constexpr double MENUSETTLE = 10;     // clock units of still balls after the transition
constexpr double TRANSITIONSPEED = 2.3; // pixels per clock unit
constexpr unsigned char TRANSITIONCOLOUR = 254; // the intro's own background
constexpr unsigned char BACKDISCFILL = 248;     // back-layer disc rows above the rising menu
constexpr int CURSORDX = -20, CURSORDY = -7;    // helmet position from the cursor point

// The player's option "Animated Menus:"; on until the player state says otherwise.
extern bool Animatedmenus;

// Draws one frame of the menu screen for the list (the very first of a run plays the
// transition) and pumps once. Without cursor, no helmet is drawn.
void menuframe(szoveglista* list, bool nocursor);

// Copies a disc of the source's pixels onto dest, centred at (cx, cy) in dest; the
// source is read dy rows higher. Rows whose source row lies above the source are
// filled with `above`, or left alone when it is negative.
void copydisc(pic8* dest, pic8* src, double cx, double cy, double r, int dy = 0, int above = -1);

// Starts the ball animation (the menu pictures' loader calls it).
void menuballs_start();
// The next frame is again the first of a run.
void menuframe_reset();
