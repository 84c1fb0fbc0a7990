// The newcomer's reactions, from delayed sight of the bike.
#include "novicerider.h"

#include <cmath>

#include "level/topol.h"
#include "sim/ridestep.h"

// Simulation time per second of real time: 182 clock units.
static constexpr double UNITSPERSECOND = 182 * TIMEUNIT;

novicerider::novicerider(world& w, double delay) : w_(w), delay_(delay * UNITSPERSECOND) {}

// A vector as the rider sees it on the screen: turned so that gravity points down.
static vekt2 seen_as(vekt2 v, int gravity) {
  switch (gravity) {
  case 0: return vekt2(-v.x, -v.y);
  case 2: return vekt2(-v.y, v.x);
  case 3: return vekt2(v.y, -v.x);
  default: return v;
  }
}

novicerider::seen novicerider::look(double t) const {
  const motor& m = w_.bikes[0];
  // The wheel that leads and the one that drives.
  const merevtest& lead = m.turned ? m.rear : m.front;
  const merevtest& drive = m.turned ? m.front : m.rear;
  vekt2 d = seen_as(lead.r - drive.r, m.gravity);
  seen s;
  s.t = t;
  s.facing = d.x < 0 ? -1 : 1;
  s.tilt = std::atan2(d.y, std::fabs(d.x));
  s.speed = std::hypot(m.body.v.x, m.body.v.y);
  // The nearest food still in play, else the flower; the level keeps y growing downwards.
  const kerek* target = nullptr;
  double best = 1e300;
  for (int pass = 0; pass < 2 && !target; pass++)
    for (const kerek* k : w_.level->objects) {
      if (!k || !k->aktiv || k->tipus != (pass ? KEREK_EXIT : KEREK_FOOD))
        continue;
      double dist = std::hypot(k->r.x - m.body.r.x, -k->r.y - m.body.r.y);
      if (dist < best) {
        best = dist;
        target = k;
      }
    }
  s.away = target && seen_as(vekt2(target->r.x, -target->r.y) - m.body.r, m.gravity).x * s.facing < -turngap;
  return s;
}

ridekeys novicerider::gombok(int jatekos, double t, long reszlepes) {
  ridekeys g;
  if (jatekos != 0)
    return g;
  memory_.push_back(look(t));
  // What it sees now is the latest sight at least one delay old.
  while (memory_.size() > 1 && memory_[1].t <= t - delay_)
    memory_.pop_front();
  const seen& s = memory_.front();
  if (s.t > t - delay_)
    return g; // not yet reacted to anything
  bool level = std::fabs(s.tilt) < tiltlimit;
  g.gaz = level && s.speed < cruise;
  if (s.tilt >= tiltlimit) {
    // Forward brings the leading wheel down: clockwise when it leads to the right.
    if (s.facing > 0)
      g.rotatecw = 1;
    else
      g.rotateccw = 1;
  }
  // One press, then it waits to see the bike come round before it would press again.
  if (s.away && t - turnpressed_ > 2.0 * UNITSPERSECOND + delay_)
    turnpressed_ = t;
  g.turn = t - turnpressed_ < 0.1 * UNITSPERSECOND;
  return g;
}
