// The controller mapping: buttons and axes of the first two pads onto the key states of players A and B.
#include "platform/gamepad.h"

#include "config/settings.h"
#include "platform/keyboard.h"

using B = padbutton;
using X = padaxis;
using P = padaction;

#define BTN(b, ride, menu) {false, (int)B::b, 0, P::ride, P::menu}
#define AXIS(a, sign, ride, menu) {true, (int)X::a, sign, P::ride, P::menu}

const padmapping PADMAP[] = {
    AXIS(righttrigger, +1, throttle, none),
    BTN(a, throttle, enter),
    AXIS(lefttrigger, +1, brake, none),
    BTN(b, brake, escape),
    AXIS(leftx, -1, voltleft, none),
    AXIS(leftx, +1, voltright, none),
    BTN(cross_left, voltleft, left),
    BTN(cross_right, voltright, right),
    BTN(cross_up, none, up),
    BTN(cross_down, none, down),
    BTN(x, turn, none),
    BTN(y, turn, none),
    BTN(back, viewsize, none),
    BTN(start, escape, escape),
};
const int PADMAPROWS = sizeof PADMAP / sizeof PADMAP[0];

#undef BTN
#undef AXIS

bool axis_held(int value, int sign) { return sign > 0 ? value >= PADHALF : value <= -PADHALF; }

padridekeys pad_default_ridekeys(int player) {
  const int* d = player == 0 ? DEFKEYS_A : DEFKEYS_B;
  padridekeys k;
  k.code[(int)P::throttle] = d[0];
  k.code[(int)P::brake] = d[1];
  k.code[(int)P::voltright] = d[2];
  k.code[(int)P::voltleft] = d[3];
  k.code[(int)P::turn] = d[4];
  k.code[(int)P::viewsize] = DEFKEY_DECSCREEN;
  k.code[(int)P::escape] = SC_ESC;
  return k;
}

static padridekeys Ridekeys[PADS] = {pad_default_ridekeys(0), pad_default_ridekeys(1)};

void pad_set_ridekeys(int player, const padridekeys& k) {
  if (player >= 0 && player < PADS)
    Ridekeys[player] = k;
}

// The menus' keys: the arrows of the grey block, Enter and Escape.
static int menu_code(padaction a) {
  switch (a) {
  case P::up: return 200;
  case P::down: return 208;
  case P::left: return 203;
  case P::right: return 205;
  case P::enter: return SC_ENTER;
  case P::escape: return SC_ESC;
  default: return 0;
  }
}

// Whether each control went down in a ride (1) or elsewhere (0), -1 while it is up. A control
// held while a ride starts or ends keeps its first meaning: the throttle held over the finish
// must not become an Enter that picks the menu's first choice.
static const int MAXROWS = 32;
static signed char Heldin[PADS][MAXROWS];
static bool Heldin_set = false;

static void forget_held() {
  for (auto& pad : Heldin)
    for (auto& r : pad)
      r = -1;
  Heldin_set = true;
}

void apply_pads(std::uint8_t* state) {
  static_assert(sizeof PADMAP / sizeof PADMAP[0] <= MAXROWS);
  if (!Heldin_set)
    forget_held();
  padstate pads[PADS];
  Platform->pads(pads);
  for (int p = 0; p < PADS; ++p) {
    for (int r = 0; r < PADMAPROWS; ++r) {
      const padmapping& m = PADMAP[r];
      bool held = pads[p].connected &&
                  (m.isaxis ? axis_held(pads[p].axes[m.control], m.sign) : pads[p].buttons[m.control]);
      if (!held) {
        Heldin[p][r] = -1;
        continue;
      }
      if (Heldin[p][r] < 0)
        Heldin[p][r] = in_ride ? 1 : 0;
      bool ride = Heldin[p][r] == 1;
      padaction a = ride ? m.ride : m.menu;
      int code = ride ? Ridekeys[p].code[(int)a] : menu_code(a);
      if (a != P::none && code > 0 && code < KEYSTATESIZE)
        state[code] = 0x80;
    }
  }
}

void gamepad_reset() {
  forget_held();
  Ridekeys[0] = pad_default_ridekeys(0);
  Ridekeys[1] = pad_default_ridekeys(1);
}
