// The built-in settings block: extra ride keys, replay keys, chooser switch, pack table.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int PACKROWS = 64;
constexpr int PACKROWSIZE = 64;
constexpr int PACKTABLESIZE = PACKROWS * PACKROWSIZE;

constexpr int PACKPATTERNSIZE = 20;
constexpr int PACKSTATSSIZE = 20;
constexpr int PACKNAMESIZE = 24;
static_assert(PACKPATTERNSIZE + PACKSTATSSIZE + PACKNAMESIZE == PACKROWSIZE);

// Scan codes the ride keys refer to.
constexpr std::uint8_t KEY_ESCAPE = 1;
constexpr std::uint8_t KEY_LEFTCTRL = 29;

// One byte per field; [2] fields hold player A, then player B. Key value 0 is no key.
struct settingsrec {
  std::uint8_t whirl_key[2];
  std::uint8_t whirl_rotate_left[2];
  std::uint8_t whirl_rotate_right[2];
  std::uint8_t whirl_enabled[2];
  std::uint8_t brake_alias_key[2];
  std::uint8_t brake_key[2];
  std::uint8_t brake_alias_enabled[2];
  std::uint8_t escape_alias_key;
  std::uint8_t escape_alias_enabled;
  std::uint8_t replay_pause_key;
  std::uint8_t replay_backward_key;
  std::uint8_t replay_slow2_key;
  std::uint8_t replay_slow4_key;
  std::uint8_t replay_fast2_key;
  std::uint8_t replay_fast4_key;
  std::uint8_t replay_fast8_key;
  std::uint8_t fast_search_needs_ctrl;
};
constexpr int SETTINGSFIELDS = 24;
static_assert(sizeof(settingsrec) == SETTINGSFIELDS);

// One row of the pack table, byte for byte as the tool edits it.
struct packrow {
  char pattern[PACKPATTERNSIZE];   // "lev/" + 1 to 8 characters + ".lev", may hold ? and *
  char stats_file[PACKSTATSSIZE];  // pack statistics text; empty for none
  char pack_name[PACKNAMESIZE];    // shown in the "Lev-Packs" chooser
};
static_assert(sizeof(packrow) == PACKROWSIZE);

// The block inside the program file: this magic, then the record's bytes in field
// order. The pack table follows it and forms the file's last PACKTABLESIZE bytes.
constexpr int SETTINGSMAGICSIZE = 8;
inline constexpr char SETTINGSMAGIC[SETTINGSMAGICSIZE + 1] = "MfxSet\x11\x07";
constexpr int SETTINGSBLOCKSIZE = SETTINGSMAGICSIZE + SETTINGSFIELDS;

// What the game runs with; the delivered defaults until a block is read.
extern settingsrec Settings;
extern packrow Packtable[PACKROWS];

// Set just before a ride loop is entered, cleared just after it returns.
extern std::uint8_t in_ride;
// Left Ctrl as last seen outside a ride (for the choosers' fast search).
extern std::uint8_t ctrl_state;

// Runs after every key-state refresh, on the refreshed buffer.
void apply_ride_keys(std::uint8_t* state);

settingsrec delivered_settings();
void delivered_packtable(packrow out[PACKROWS]);
// Settings and Packtable := the delivered defaults.
void settings_defaults();

// Takes the block from the program file: the record bytes (SETTINGSBLOCKSIZE, magic
// first) and the pack table bytes (PACKTABLESIZE). A missing or damaged block
// (null, wrong size or magic, a used row that is not well formed) leaves the
// delivered defaults in place and returns false.
bool settings_from_block(const std::uint8_t* record, std::size_t recordsize,
                         const std::uint8_t* table, std::size_t tablesize);
// The record as it is stored in the block, magic first.
void settings_to_block(const settingsrec& s, std::uint8_t out[SETTINGSBLOCKSIZE]);

// Takes the block from the end of the program file at path (the record right
// before the pack table, which forms the file's last PACKTABLESIZE bytes).
// Without a readable, well-formed block the delivered defaults stay; false then.
bool settings_from_file(const char* path);
// Appends the delivered block to the program file at path; a file that already
// ends in a block is left as it is. False when the file cannot be written.
bool settings_append_delivered(const char* path);

// Rows in use: those before the first row whose pattern is empty.
int packcount();
// A pattern of the only accepted form: "lev/" + 1 to 8 name characters + ".lev".
bool pack_pattern_ok(const char* pattern);
