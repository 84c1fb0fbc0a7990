// A newcomer at the keys: a reactive rider that sees little and reacts late, for judging first levels.
#pragma once

#include <deque>

#include "sim/driver.h"

// Sees only the bike's tilt, its speed and which way the next food (or, with none left,
// the flower) lies, as they were one reaction delay ago. Holds the throttle while the bike
// is near level and slower than a cruise, lets go and leans forward when the nose rises
// too far, and turns around when it faces away from where it wants to go. No look-ahead.
class novicerider : public keysource {
 public:
  // delay in seconds of real time.
  novicerider(world& w, double delay);
  ridekeys gombok(int jatekos, double t, long reszlepes) override;

  double tiltlimit = 0.5;  // radians of nose-up past which it lets go and leans forward
  double cruise = 7.0;     // speed above which it lets go
  double turngap = 1.5;    // how far behind it the target must be before it turns

 private:
  struct seen {
    double t;
    double tilt;  // nose up is positive, whichever way the bike faces and gravity points
    double speed;
    int away;     // the target lies behind the bike
    int facing;   // -1 or 1: where the leading wheel is, across the screen
  };
  seen look(double t) const;
  world& w_;
  double delay_;                 // in simulation time
  std::deque<seen> memory_;      // what it saw, oldest first
  double turnpressed_ = -100.0;  // when it last pressed turn
};
