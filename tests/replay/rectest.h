// Shared helpers of the recorder tests: bikes set by hand and recorders reset per test.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "replay/recorder.h"

// A bike with every part placed from the body position and angles given.
inline motor kezimotor(double x, double y, double szog = 0.5, double elso = 0.25, double hatso = -0.25) {
  motor m;
  m.body.r = {x, y};
  m.front.r = {x - 0.85, y - 0.6};
  m.rear.r = {x + 0.85, y - 0.6};
  m.rider = {x, y + 0.44};
  m.body.angle = szog;
  m.front.angle = elso;
  m.rear.angle = hatso;
  return m;
}

inline menetallapot kezallapot(double hang = 1.5, std::uint8_t gaz = 0x80, double utes = 0.4) {
  menetallapot s;
  s.motorhang = hang;
  s.throttlestate = gaz;
  s.utes = utes;
  return s;
}

// Records a ride of the given length in sub-steps of 0.0055, the body moving
// along x at speed 3, with nevents events spread over it.
inline void kezirogzites(recorder& r, double hossz, int nevents = 0, const char* szint = "hill01.lev") {
  r.setlevelname(szint);
  menetallapot s = kezallapot();
  int lepes = 0;
  for (double t = 0; t <= hossz; t += 0.0055, lepes++) {
    r.store(kezimotor(3 * t, 1.0 + 0.1 * t, 0.1 + t), t, s);
    if (lepes < nevents)
      r.storeevent(t, 4, 0.5, lepes % 7);
  }
}

inline std::uint32_t bits(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}
