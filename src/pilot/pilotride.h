// A one-bike ride on a level copy of its own, stepped like the ride driver and saved and restored at any sub-step.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sim/ridestep.h"
#include "sim/world.h"

class topol;

enum class ridephase { running, finished, dead, timeout };

// Everything a sub-step of a one-bike ride reads besides the level's shape: restoring
// it puts the ride exactly where it was, on any copy of the same level.
struct ridesnapshot {
  motor bike;
  ridedata data;
  std::uint64_t active = 0; // object slots still in play
  double t = 0.0;           // simulation time of the next sub-step
  double target = 0.0;      // the current frame's target time
  long frames = 0;
  long substeps = 0;
  bool inframe = false;
  int elsohalott = 0;
  ridephase phase = ridephase::running;
};

class pilotride {
 public:
  // A level image (a .lev file, or the internal variant when belso), read into a copy
  // of its own; the ride starts at once. Rides with the default frame of 3 clock units.
  pilotride(const std::vector<std::uint8_t>& image, bool belso, double timelimit);
  ~pilotride();
  pilotride(const pilotride&) = delete;
  pilotride& operator=(const pilotride&) = delete;

  void save(ridesnapshot& s) const;
  void restore(const ridesnapshot& s);
  // One sub-step with keys g and the frame work due before it, as the driver orders them
  // (the frame reads the keys of the sub-step after it). Returns the phase after it.
  ridephase step(const ridekeys& g);

  ridephase phase() const { return phase_; }
  int finishtime() const { return data_.finish[0]; } // hundredths, -1 without a finish
  long substeps() const { return substeps_; }
  double time() const { return t_; }
  const motor& bike() const { return world_.bikes[0]; }
  world& rideworld() { return world_; }
  const topol& level() const { return *level_; }

 private:
  std::unique_ptr<topol> level_;
  world world_;
  ridedata data_;
  viewflags flags_[2];
  double timelimit_;
  double t_ = 0.0, target_ = 0.0;
  long frames_ = 0, substeps_ = 0;
  bool inframe_ = false;
  ridephase phase_ = ridephase::running;
};

// The level image of a file's bytes: the internal variant starts with "@@^".
bool internal_image(const std::vector<std::uint8_t>& image);
