// The autopilot's planner: a beam search over short key segments, ridden with the real simulation.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Where a search stands, for a progress line.
struct planprogress {
  int pass = 0;          // from 1; each pass searches wider
  int width = 0;         // states kept per step
  double ridetime = 0;   // simulation time the beam has reached
  int food = 0, foods = 0; // food eaten by the best state, food of the level
  double remaining = 0;  // the best state's way still to go
  double elapsed = 0;    // wall-clock seconds since the start
};

struct planoptions {
  std::uint32_t seed = 1;
  double budget = 60;     // wall-clock seconds
  int jobs = 1;           // threads; each has a level copy of its own
  double timelimit = 200; // simulation time a planned ride may take
  std::function<void(const planprogress&)> progress; // after every step of the search
};

struct planresult {
  bool finished = false;
  int time = -1;          // finish time in hundredths
  long substeps = 0;      // sub-steps of the ride up to its finish
  std::string script;     // the key script of the ride (docs/ridetrace.md)
  int passes = 0;
  double elapsed = 0;
};

// Searches for a ride that finishes the level image (belso: the internal variant).
// The same level, seed and options give the same result whatever the number of jobs,
// as long as the budget does not cut the search short.
planresult planride(const std::vector<std::uint8_t>& image, bool belso, const planoptions& o);

// The key letters of the planner's actions, for tests and tools: the keys held in
// sub-step k of a segment of action a.
const char* actionkeys(int a, int k);
