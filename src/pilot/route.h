// How far a bike still has to go: distances through the air to each food and the exit, and the order to take them in.
#pragma once

#include <cstdint>
#include <vector>

#include "geom/vekt2.h"

struct world;

class route {
 public:
  // Built from a world whose ride has started (objects in the simulation frame). The cell
  // edge is chosen so that the air grid stays small.
  explicit route(world& w);

  // The way still to go from p with the objects of the bits in active still in play:
  // to the first uneaten food of the order, along the order, then to the exit.
  double remaining(vekt2 p, std::uint64_t active) const;
  // Distance through the air from p to target k (the order's index, the exit last).
  double distance(int k, vekt2 p) const;
  // The food slots in the order they are taken; the exit's slot, or -1 without one.
  const std::vector<int>& order() const { return order_; }
  int exitslot() const { return exit_; }
  double cell() const { return cell_; }
  // Whether the cell holding p is in the air.
  bool air(vekt2 p) const;

 private:
  void fill_air(world& w);
  std::vector<float> field(vekt2 from) const;
  double lookup(const std::vector<float>& f, vekt2 p) const;

  double cell_ = 0.25;
  vekt2 origin_;
  int nx_ = 0, ny_ = 0;
  std::vector<std::uint8_t> cost_; // 0 ground; else the cost of crossing the cell in tenths
  std::vector<int> order_;         // food slots in tour order
  std::vector<vekt2> where_;       // positions of the targets by order index, the exit last
  std::vector<std::vector<float>> fields_; // per target
  std::vector<double> legs_;       // legs_[k]: target k to target k + 1
  int exit_ = -1;
};
