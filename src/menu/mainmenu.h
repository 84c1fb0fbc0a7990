// The main menu and the game flow: level lists, rides, results, the after-ride menu, saving a ride, quitting.
#pragma once

#include <string>
#include <vector>

class valaszt2;

constexpr int INTERNALCOUNT = 55;      // internal levels, index 0 .. 54
constexpr int maxskippelheto = 5;      // most skipped levels a player may hold
constexpr int LEVPATTERNSIZE = 20;
constexpr int RESULTSIZE = 100;        // characters of a result text
constexpr int MAXROWCHARS = 35;        // a level-list row longer than this is an internal error
constexpr int MAXEXTNAME = 15;         // characters of a chosen external file name
constexpr int SAVENAMELENGTH = 8;      // characters of a typed replay name
inline constexpr char HIDDENNAME[] = "fluxcrew"; // the save name that shows the hidden screen

extern char levpattern[LEVPATTERNSIZE + 1]; // level pattern: what the external-file chooser lists

// Entered once after the player choice; never returns (the quit question ends the game).
[[noreturn]] void mainmenu();
void play();                 // the list of internal levels, until Escape
void playlevel(int a);       // plays internal levels from index a on
void playextmenu();          // the level files matching levpattern, until Escape
void levpackmenu();          // "Lev-Packs"
// result text: the result of a ride (at least RESULTSIZE + 1 bytes) and the entry of its time
// into the best times of internal level b, or of the current level when file is set.
void eredmenyszoveg(int time, char* text, int b, const char* file);
// 0 back, 1 play again, 2 play next, 3 level skipped.
int afterplaymenu(int a, int nextdefault, const char* text, const char* file);
int skippelheto(int a);      // skippable: 1 when level a may be skipped (the screen was shown)
void saveplay(int identifier);
void aboutmenu();
void quitmenu();
void loadingmenu();
int veletlen100();            // random 100: seeds once, then the sum of 100 draws
// A chooser of the flow: logged in Flowlog, then run; the chosen row or -1.
int flowchoose(valaszt2& c);

// The quit question's "Yes": best times reloaded, state and statistics written, orderly stop.
[[noreturn]] void quit_in_order();
// Copies the player state's options and keys into the ride options.
void rideoptions_from_state();
// The start-up part of the flow: the close hook, and the loader's detail option read from the state.
void flow_install();

// What each screen of the flow showed, in order: "title|row|row...|@cursor" for a chooser,
// the texts joined by '|' for a text screen (tests read it).
extern std::vector<std::string> Flowlog;
void flow_reset();
