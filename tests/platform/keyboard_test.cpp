// Key states, typed keys, key names and the mouse, driven through the pump.
#include <gtest/gtest.h>

#include <vector>

#include "base/error.h"
#include "base/frame.h"
#include "config/settings.h"
#include "platform/keyboard.h"
#include "support/testsupport.h"

// Scripted key and mouse input is queued on hl(), uzenetek pumps it into the keyboard module, and
// the tests then compare what the mk_ calls report. Pumping with 0 collects typed keys as the
// menus do, while pumping with 1 stands for the ride and collects none. The module keeps its state
// between calls and mk_init may run only once per reset, so reset is registered with on_test_reset
// and each test starts with its own mk_init.
static void reset() {
  keyboard_reset();
  in_ride = 0;
  ctrl_state = 0;
}
static const bool Registered = (on_test_reset(reset), true);

// Every typed key waiting after the script so far has been pumped through.
static std::vector<int> typed(int pumps = 10) {
  // A scripted key is pressed in one pump and released in the next, so longer scripts need more
  // pumps: the five characters of "Go 7." are given 40.
  for (int i = 0; i < pumps; ++i)
    uzenetek(0);
  std::vector<int> out;
  while (mk_kbhit())
    out.push_back(mk_getextchar());
  return out;
}

TEST(keyboard, letters_follow_shift_and_modifiers_type_nothing) {
  mk_init();
  hl().type_key(30);
  EXPECT_EQ(typed(), std::vector<int>{'a'});
  hl().key_down(SC_LSHIFT);
  // Shift gets a pump of its own, so it is already held when the letter arrives.
  uzenetek(0);
  hl().type_key(30);
  EXPECT_EQ(typed(), std::vector<int>{'A'});
  hl().key_up(SC_LSHIFT);
  hl().key_down(SC_RSHIFT);
  hl().type_key(2); // digits keep their code with Shift
  EXPECT_EQ(typed(), std::vector<int>{'1'});
  hl().key_up(SC_RSHIFT);
  hl().type_text("Go 7.");
  EXPECT_EQ(typed(40), (std::vector<int>{'G', 'o', ' ', '7', '.'}));
}

TEST(keyboard, special_keys_and_ascending_order) {
  mk_init();
  // Pressed in one refresh: scan-code order, so keypad 4 (75) before Left (203).
  hl().key_down(203);
  hl().key_down(75);
  uzenetek(0);
  EXPECT_EQ(typed(), (std::vector<int>{KEY_LEFT, KEY_LEFT}));
  hl().key_up(203);
  hl().key_up(75);
  const struct {
    int scan, code;
  } cases[] = {{1, KEY_ESC},   {28, KEY_ENTER},    {156, KEY_ENTER}, {72, KEY_UP},
               {208, KEY_DOWN}, {13, KEY_RIGHT},   {78, KEY_RIGHT},  {12, KEY_LEFT},
               {201, KEY_PGUP}, {81, KEY_PGDOWN},  {83, KEY_DEL},    {14, KEY_BACKSPACE},
               {57, ' '},      {11, '0'},          {44, 'z'},        {15, 0},
               {42, 0},        {184, 0}};
  for (const auto& c : cases) {
    hl().type_key((gamekey)c.scan);
    std::vector<int> want;
    // A code of 0 marks a key that types nothing, such as 15 or 42; the expected list then stays
    // empty instead of holding a 0.
    if (c.code)
      want.push_back(c.code);
    EXPECT_EQ(typed(), want) << "scan code " << c.scan;
  }
}

TEST(keyboard, a_held_key_types_once_and_the_queue_keeps_thirty) {
  mk_init();
  hl().key_down(57);
  EXPECT_EQ(typed(20), std::vector<int>{' '});
  hl().key_up(57);
  // The release has to be pumped before the next press, or the key would look held throughout and
  // type nothing new.
  uzenetek(0);
  hl().type_key(57);
  EXPECT_EQ(typed(), std::vector<int>{' '});

  // 31 typing keys between two reads: the 30 lowest scan codes are kept.
  std::vector<int> scans;
  // Codes that type nothing are skipped, as they would not fill the queue. The list is ascending,
  // so scans[29] is the last key kept and scans[30] the one dropped.
  for (int s = 16; scans.size() < 31; ++s)
    if (mk_typedcode(s))
      scans.push_back(s);
  for (int s : scans)
    hl().key_down((gamekey)s);
  // A single pump brings all 31 presses in one refresh, before anything is read.
  std::vector<int> got = typed(1);
  ASSERT_EQ(got.size(), 30u);
  EXPECT_EQ(got.front(), mk_typedcode(scans.front()));
  EXPECT_EQ(got.back(), mk_typedcode(scans[29]));
}

TEST(keyboard, the_ride_pumps_without_collecting) {
  mk_init();
  hl().key_down(57);
  EXPECT_EQ(typed(3), std::vector<int>{' '});
  for (int i = 0; i < 5; ++i)
    uzenetek(1); // the ride: key still held
  EXPECT_NE(mk_getstate(57), 0);
  hl().key_up(57);
  hl().key_down_at(hl().now + 3, 30); // pressed during the ride, held into the menu
  for (int i = 0; i < 10; ++i)
    uzenetek(1);
  EXPECT_EQ(mk_getstate(57), 0);
  // Key 30 is still down, but its press fell in the ride pumps; the menu pumps see no new press,
  // so it types nothing.
  EXPECT_EQ(typed(), std::vector<int>{});
}

TEST(keyboard, states_wait_clear_and_altctrl) {
  mk_init();
  hl().key_down(SC_LALT);
  uzenetek(0);
  EXPECT_FALSE(mk_altctrl());
  hl().key_down(SC_LCTRL);
  uzenetek(0);
  EXPECT_TRUE(mk_altctrl());
  EXPECT_EQ(mk_getstate(SC_LCTRL), 0x80);
  EXPECT_NE(ctrl_state, 0); // the ride keys ran on the refreshed state

  hl().type_key(30);
  hl().type_key(48);
  // Neither key has been pumped yet. The wait below returning 'c' also shows that no leftover 'a'
  // or 'b' turns up later.
  mk_emptychar();
  EXPECT_FALSE(mk_kbhit());
  // Waiting pumps until the key comes.
  hl().key_down_at(hl().now + 50, 46);
  std::uint32_t t0 = hl().now;
  EXPECT_EQ(mk_getextchar(), 'c');
  EXPECT_GE(hl().now - t0, 50u);
}

TEST(keyboard, misuse_ends_in_the_internal_error_stop) {
  // This runs before mk_init, so the state is asked for while the module is not ready.
  EXPECT_EQ(expect_named_stop([] { mkw_getDIstate(); }), internal_stop("mkw_getDIstate-ben !Kesz!"));
  keyboard_reset();
  // The error flag is cleared before each further misuse so that every stop counts as a first
  // report.
  hibavolt = false;
  mk_init();
  const std::string outside = internal_stop("mk_getstate-ben code kivul esik!");
  // Valid codes run from 0 to 255; 256 and -1 are the nearest ones outside on either side.
  EXPECT_EQ(expect_named_stop([] { mk_getstate(256); }), outside);
  hibavolt = false;
  EXPECT_EQ(expect_named_stop([] { mk_getstate(-1); }), outside);
  hibavolt = false;
  EXPECT_EQ(expect_named_stop([] { mk_init(); }), internal_stop("mk_init-ben Kesz!"));
}

TEST(keyboard, key_names) {
  const struct {
    int code;
    const char* name;
  } cases[] = {{2, "1"},          {14, "<-"},        {28, "ENTER"},      {40, "\""},
               {41, "`"},         {43, "\\"},        {53, "SLASH"},      {57, "SPACEBAR"},
               {76, "PAD_5"},     {87, "F11"},       {102, "F15"},       {141, "PAD_="},
               {156, "PAD_ENTER"}, {183, "SYSRQ"},    {184, "RIGHT ALT"}, {209, "PAGE DOWN"},
               {221, "APPLICATION"}};
  for (const auto& c : cases) {
    ASSERT_NE(mk_keyname(c.code), nullptr) << c.code;
    EXPECT_STREQ(mk_keyname(c.code), c.name);
  }
  // Codes outside the table, -1 and 256 included, give a null name here, whereas mk_getstate stops
  // on them.
  for (int code : {0, 1, 84, 85, 86, 89, 99, 103, 155, 202, 222, 255, -1, 256})
    EXPECT_EQ(mk_keyname(code), nullptr) << code;
  int named = 0;
  // The full sweep catches a name added or lost at a code that the lists above do not mention.
  for (int c = 0; c < 256; ++c)
    named += mk_keyname(c) != nullptr;
  EXPECT_EQ(named, 119);
}

TEST(keyboard, mouse_buttons_pump_and_cursor_moves) {
  mk_init();
  hl().click();
  // No pump stands between the click and this read, so mk_leftbutton has to pick up the press by
  // itself.
  EXPECT_EQ(mk_leftbutton(), 1);
  EXPECT_EQ(mk_rightbutton(), 0);
  for (int i = 0; i < 5; ++i)
    uzenetek(0);
  EXPECT_EQ(mk_leftbutton(), 0);
  hl().mouse_move(320, 200);
  int x = -1, y = -1;
  mk_getmouse(&x, &y);
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 200);
  mk_setmouse(355, 265);
  mk_getmouse(&x, &y);
  EXPECT_EQ(x, 355);
  EXPECT_EQ(y, 265);
}

// A wait that only polls gives the processor away between its polls; a loop
// that shows a frame at each pass is paced by the display instead.
TEST(keyboard, a_wait_for_a_key_idles_between_polls) {
  mk_init();
  uzenetek(0);
  const std::uint32_t t0 = hl().now;
  hl().key_down_at(t0 + 30, 30);
  hl().key_up_at(t0 + 32, 30);
  const int idles = hl().idles;
  EXPECT_EQ(mk_getextchar(), 'a');
  const int polls = (int)(hl().now - t0);
  EXPECT_GE(polls, 30);
  // The clock moves 1 ms per poll, so elapsed time equals the number of polls: a key due at 30 ms
  // means at least 30 polls, each with one idle.
  EXPECT_EQ(hl().idles - idles, polls);
  EXPECT_EQ(hl().idled_ms, hl().idles);

  const int before = hl().idles;
  for (int i = 0; i < 20; ++i) {
    // Reporting a frame before each pump marks the loop as paced by the display, so these 20 pumps
    // must add no idle.
    frame_shown();
    uzenetek(0);
  }
  EXPECT_EQ(hl().idles, before);
}
