// The autopilot's ride: the ride driver's clock and steps, with the state kept outside the world.
#include "pilot/pilotride.h"

#include <cstring>

#include "level/topol.h"
#include "sim/esemeny.h"
#include "sim/szakaszok.h"

// Rides one bike a sub-step at a time, so that a caller can go back to an earlier point and try
// other keys. The constructor starts the ride; save copies its changing state, restore puts it
// back and step goes on from there. Objects stay in the level, and only their active flags travel,
// as bits in slot order. Once the phase has left running, step changes nothing until a restore.
static_assert(MAXKEREK <= 64, "a snapshot keeps one bit per object slot");

bool internal_image(const std::vector<std::uint8_t>& image) {
  return image.size() >= 3 && std::memcmp(image.data(), "@@^", 3) == 0;
}

pilotride::pilotride(const std::vector<std::uint8_t>& image, bool belso, double timelimit)
    : level_(std::make_unique<topol>(image.data(), image.size(), "autopilot", belso)), timelimit_(timelimit) {
  setlevel(world_, level_.get());
  ridestart(world_, data_, 1, 0);
}

pilotride::~pilotride() {
  if (world_.level)
    world_.level->unflip_objects();
}

void pilotride::save(ridesnapshot& s) const {
  s.bike = world_.bikes[0];
  s.data = data_;
  s.active = 0;
  // The first empty slot ends the objects. With slots 0 and 2 active the word is 5.
  for (int i = 0; i < MAXKEREK && level_->objects[i]; i++)
    if (level_->objects[i]->aktiv)
      s.active |= std::uint64_t(1) << i;
  s.t = t_;
  s.target = target_;
  s.frames = frames_;
  s.substeps = substeps_;
  s.inframe = inframe_;
  s.elsohalott = world_.elsohalott;
  s.phase = phase_;
}

void pilotride::restore(const ridesnapshot& s) {
  world_.bikes[0] = s.bike;
  data_ = s.data;
  for (int i = 0; i < MAXKEREK && level_->objects[i]; i++)
    level_->objects[i]->aktiv = (s.active >> i) & 1;
  t_ = s.t;
  target_ = s.target;
  frames_ = s.frames;
  substeps_ = s.substeps;
  inframe_ = s.inframe;
  world_.elsohalott = s.elsohalott;
  phase_ = s.phase;
  // Pending events are not in the snapshot; those of the ride being left must not carry over.
  esemenytorles(world_.events);
}

// A bike thrown through the ground flies off the segment grid, where the contact search
// stops the program: a search drops such a ride before it gets there.
static bool ingrid(const szakaszok& g, vekt2 p) {
  // Position in cells from the grid's origin; a point within two cells of an edge counts as
  // outside.
  const double x = (p.x - g.origo().x) / g.cellsize(), y = (p.y - g.origo().y) / g.cellsize();
  return x > 2 && y > 2 && x < g.xdim() - 2 && y < g.ydim() - 2;
}

ridephase pilotride::step(const ridekeys& g) {
  if (phase_ != ridephase::running)
    return phase_;
  const motor& m = world_.bikes[0];
  if (!ingrid(*world_.grid, m.front.r) || !ingrid(*world_.grid, m.rear.r) || !ingrid(*world_.grid, m.head))
    return phase_ = ridephase::dead;
  const ridekeys keys[2] = {g, ridekeys()};
  // Goes round until one sub-step is ridden; a frame whose target is reached gets its frame work
  // on the way.
  for (;;) {
    if (!inframe_) {
      // The first target would be 0. Raised to 1e-6, it gives one sub-step of that length before
      // the first frame work.
      target_ = static_cast<double>(frames_) * 3 * TIMEUNIT;
      if (target_ < 1e-6)
        target_ = 1e-6;
      inframe_ = true;
    }
    if (t_ <= target_ - 1e-6) {
      if (t_ >= timelimit_)
        return phase_ = ridephase::timeout;
      // The last sub-step of a frame is shortened to land on the target.
      double dt = SUBSTEP;
      if (t_ + SUBSTEP > target_)
        dt = target_ - t_;
      int first;
      int over = ridesubstep(world_, data_, keys, nullptr, t_, dt, first);
      // The sub-step that ends the ride is counted too, though t_ stays at its start.
      substeps_++;
      if (over)
        return phase_ = data_.finish[0] >= 0 ? ridephase::finished : ridephase::dead;
      t_ += dt;
      return phase_;
    }
    inframe_ = false;
    rideframe(world_, data_, keys, nullptr, flags_, t_);
    frames_++;
  }
}
