// The table from SDL scancodes to the game's scan codes.
#include <gtest/gtest.h>

#include <SDL_keyboard.h>
#include <SDL_scancode.h>

#include <map>

#include "platform/sdl/scancodes.h"

// Each SDL scancode goes through sdlkey and sdl_gamekey, the same lookup in both tests, and 0
// means the game has no code for the key. One test pins chosen keys to exact codes; the other
// walks the whole SDL range to find codes that two keys share by accident.
static int code(SDL_Scancode s) { return sdl_gamekey(sdlkey(s)); }

TEST(scancodes, keys_land_on_their_game_codes) {
  // Many keys of the extended block sit 128 above their keypad or left-hand twin: keypad Enter is
  // 28 + 128 = 156, right Ctrl 29 + 128 = 157, and Up is keypad 8's 72 + 128 = 200.
  const struct {
    SDL_Scancode sdl;
    int game;
  } cases[] = {
      {SDL_SCANCODE_ESCAPE, 1},      {SDL_SCANCODE_1, 2},           {SDL_SCANCODE_0, 11},
      {SDL_SCANCODE_MINUS, 12},      {SDL_SCANCODE_BACKSPACE, 14},  {SDL_SCANCODE_Q, 16},
      {SDL_SCANCODE_RETURN, 28},     {SDL_SCANCODE_LCTRL, 29},      {SDL_SCANCODE_A, 30},
      {SDL_SCANCODE_APOSTROPHE, 40}, {SDL_SCANCODE_LSHIFT, 42},     {SDL_SCANCODE_BACKSLASH, 43},
      {SDL_SCANCODE_Z, 44},          {SDL_SCANCODE_M, 50},          {SDL_SCANCODE_SLASH, 53},
      {SDL_SCANCODE_RSHIFT, 54},     {SDL_SCANCODE_KP_MULTIPLY, 55}, {SDL_SCANCODE_LALT, 56},
      {SDL_SCANCODE_SPACE, 57},      {SDL_SCANCODE_F1, 59},         {SDL_SCANCODE_F10, 68},
      {SDL_SCANCODE_F11, 87},        {SDL_SCANCODE_F12, 88},        {SDL_SCANCODE_F13, 100},
      {SDL_SCANCODE_F15, 102},       {SDL_SCANCODE_KP_7, 71},       {SDL_SCANCODE_KP_8, 72},
      {SDL_SCANCODE_KP_4, 75},       {SDL_SCANCODE_KP_5, 76},       {SDL_SCANCODE_KP_PLUS, 78},
      {SDL_SCANCODE_KP_0, 82},       {SDL_SCANCODE_KP_PERIOD, 83},  {SDL_SCANCODE_KP_ENTER, 156},
      {SDL_SCANCODE_RCTRL, 157},     {SDL_SCANCODE_KP_DIVIDE, 181}, {SDL_SCANCODE_PRINTSCREEN, 183},
      {SDL_SCANCODE_RALT, 184},      {SDL_SCANCODE_MODE, 184},      {SDL_SCANCODE_HOME, 199},
      {SDL_SCANCODE_UP, 200},        {SDL_SCANCODE_PAGEUP, 201},    {SDL_SCANCODE_LEFT, 203},
      {SDL_SCANCODE_RIGHT, 205},     {SDL_SCANCODE_END, 207},       {SDL_SCANCODE_DOWN, 208},
      {SDL_SCANCODE_PAGEDOWN, 209},  {SDL_SCANCODE_INSERT, 210},    {SDL_SCANCODE_DELETE, 211},
      {SDL_SCANCODE_LGUI, 219},      {SDL_SCANCODE_RGUI, 220},      {SDL_SCANCODE_APPLICATION, 221},
      {SDL_SCANCODE_NUMLOCKCLEAR, 69}, {SDL_SCANCODE_NONUSBACKSLASH, 86},
      // Keys without a code are not seen.
      {SDL_SCANCODE_UNKNOWN, 0},     {SDL_SCANCODE_AUDIOMUTE, 0},   {SDL_SCANCODE_F24, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(code(c.sdl), c.game) << SDL_GetScancodeName(c.sdl);
}

TEST(scancodes, out_of_range_and_shared_codes) {
  EXPECT_EQ(sdl_gamekey(sdlkey(-1)), 0);
  // SDL_NUM_SCANCODES is one past the last valid index, so this and -1 test both edges of the
  // lookup.
  EXPECT_EQ(sdl_gamekey(sdlkey(SDL_NUM_SCANCODES)), 0);
  // Only the deliberate aliases share a game code; the keypad stays apart from the arrows.
  std::map<int, int> seen;
  // Keys that map to 0 are left out of the count, since many SDL keys share that answer.
  for (int s = 0; s < SDL_NUM_SCANCODES; ++s)
    if (int g = sdl_gamekey(sdlkey(s)))
      ++seen[g];
  // Code 184, for example, is reached from both right Alt and Mode, so it must be counted exactly
  // twice.
  for (auto [g, n] : seen)
    EXPECT_EQ(n, (g == 43 || g == 184) ? 2 : 1) << "game code " << g;
  // A missing code never enters the map and would pass the loop above unnoticed; this floor
  // catches a table that has lost many entries.
  EXPECT_GE(seen.size(), 100u);
}
