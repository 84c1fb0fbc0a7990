// The Options screen, the controls screens and the default-controls help.
#pragma once

#include <cstdint>

constexpr int KEYFIELDS = 19;   // both players' ride keys and the three common keys
constexpr int KEYNAMESIZE = 24; // room for "Key code: 255" and the longest key name

// The name a key is shown by: its key name, "Key code: n" without one, "???" for no key.
void key_text(int code, char out[KEYNAMESIZE]);

// Gives a key to one key field of the player state: every other field that holds it
// loses it (no key), so a key belongs to one function only.
void assign_key(std::int32_t* field, int code);
// Every key field of the player state, player A's eight, B's eight, then the larger-view,
// smaller-view and screenshot keys.
void key_fields(std::int32_t* fields[KEYFIELDS]);

// Fills the rows of a player's key screen (b: player B) with the names of his keys; their count.
int player_key_rows(bool b);

// Runs until Escape.
void options_screen();
// Runs until Escape; reached from the Options screen.
void customize_controls();
// Shown until Escape or Enter.
void controls_help();
