// Choosing, creating and deleting players, and typing a player's name.
#pragma once

constexpr int NAMEROWSNEEDED = 50; // rows the player chooser may need: "Create New Player" and 49 players

class szoveglista;

// A name typed on a screen of its own: the prompt, the name so far and "_". Only letters
// and digits, at most maxlen (the name may become part of a file name); Backspace
// removes one; Enter takes a name that is not empty. name holds maxlen + 1 bytes and is
// written only then. False on Escape. shown, when given, sees the first screen's texts.
bool type_name(const char* prompt, char* name, int maxlen, void (*shown)(const szoveglista&) = nullptr);

// Typed name of 1 to 8 letters and digits into name (at least 9 bytes): 1 when accepted.
// Escape returns 0 in options mode; outside it the game ends at once, unsaved.
int name_entry(char* name, bool optionsmode);

// A new player from a typed name, made player A (b: player B); the very first player
// becomes both. With 49 players already the error stop. Without any player after it,
// the game ends.
void new_player(bool b, bool optionsmode);

// "Choose Player": makes the chosen player A (b: player B), creates one, or in options
// mode deletes one chosen with Left Ctrl and Left Alt held. Escape outside options mode
// ends the game at once, unsaved.
void choose_player(bool b, bool optionsmode);

// Start-up: the player chooser for A when there are players, else a new player.
void choose_first_player();
