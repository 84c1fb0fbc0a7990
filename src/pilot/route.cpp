// The air grid of a level, with Dijkstra distances to every target and a short tour through the food.
#include "pilot/route.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

#include "level/topol.h"
#include "sim/objects.h"
#include "sim/szakaszok.h"
#include "sim/world.h"

namespace {
// Lays a grid of square cells over the level, floods distances from each food and the exit through
// the air cells, and fixes one order for taking the food. The constructor does all of this:
// fill_air makes the grid, field makes one distance table per target, and the tour is built from
// lookups in those tables. After that the queries only read: distance and remaining interpolate in
// the tables with lookup.
constexpr float FAR = std::numeric_limits<float>::infinity();
constexpr double MAXCELLS = 400000;
constexpr double KILLERMARGIN = 0.9; // keep the route this far from a killer's centre
} // namespace

route::route(world& w) {
  // Must come first: field and lookup use the origin, size and costs set here.
  fill_air(w);
  std::vector<int> foods;
  vekt2 start = w.bikes[0].body.r;
  // The list ends at the first null slot. The slot number is kept because remaining uses it as a
  // bit number; of several exits the first counts.
  for (int i = 0; i < MAXKEREK && w.level->objects[i]; i++) {
    const kerek* k = w.level->objects[i];
    if (k->tipus == KEREK_FOOD)
      foods.push_back(i);
    else if (k->tipus == KEREK_EXIT && exit_ < 0)
      exit_ = i;
  }
  auto pos = [&](int slot) { return w.level->objects[slot]->r; };
  std::vector<std::vector<float>> foodfield;
  for (int s : foods)
    foodfield.push_back(field(pos(s)));
  // Without an exit the table is all unreached, so every lookup in it gives the same 1e6 and the
  // order of the food is not affected.
  std::vector<float> exitfield = exit_ >= 0 ? field(pos(exit_)) : std::vector<float>(cost_.size(), FAR);

  // Nearest neighbour from the start, then 2-opt with the exit fixed at the end.
  const int n = (int)foods.size();
  // Holds indexes into foods, not object slots; order_ gets the slots.
  std::vector<int> tour;
  std::vector<bool> used(n, false);
  vekt2 at = start;
  for (int step = 0; step < n; step++) {
    int best = -1;
    double bd = 0;
    for (int j = 0; j < n; j++) {
      if (used[j])
        continue;
      double d = lookup(foodfield[j], at);
      if (best < 0 || d < bd) {
        best = j;
        bd = d;
      }
    }
    used[best] = true;
    tour.push_back(best);
    at = pos(foods[best]);
  }
  auto legcost = [&](int a, int b) { // -1 start, n exit
    vekt2 from = a < 0 ? start : pos(foods[a]);
    return b >= n ? lookup(exitfield, from) : lookup(foodfield[b], from);
  };
  // Repeats until a whole pass finds no gain.
  for (bool better = true; better && n > 2;) {
    better = false;
    for (int i = 0; i + 1 < n; i++)
      for (int j = i + 1; j < n; j++) {
        // Reversing tour[i..j] turns a b..c d into a c..b d. With four foods, i = 1 and j = 2, the
        // order 0 1 2 3 becomes 0 2 1 3.
        int a = i ? tour[i - 1] : -1, b = tour[i], c = tour[j], d = j + 1 < n ? tour[j + 1] : n;
        double now = legcost(a, b) + legcost(c, d);
        double then = legcost(a, c) + legcost(b, d);
        // Only the two end legs are compared; the reversed stretch is taken to cost the same
        // either way. The margin keeps rounding noise from counting as a gain.
        if (then + 1e-9 < now) {
          std::reverse(tour.begin() + i, tour.begin() + j + 1);
          better = true;
        }
      }
  }
  // The tables are moved out, so legcost must not be used from here on.
  for (int j : tour) {
    order_.push_back(foods[j]);
    where_.push_back(pos(foods[j]));
    fields_.push_back(std::move(foodfield[j]));
  }
  // The start stands in for a lacking exit, which keeps where_ and fields_ the same length, one
  // more than order_.
  where_.push_back(exit_ >= 0 ? pos(exit_) : start);
  fields_.push_back(std::move(exitfield));
  for (std::size_t k = 0; k + 1 < fields_.size(); k++)
    legs_.push_back(lookup(fields_[k + 1], where_[k]));
}

void route::fill_air(world& w) {
  szakaszok& g = *w.grid;
  double minx = 1e300, miny = 1e300, maxx = -1e300, maxy = -1e300;
  for (int i = 0; i < g.count(); i++) {
    const segment* s = g.segmentat(i);
    for (vekt2 p : {s->r, s->r + s->v}) {
      minx = std::min(minx, p.x);
      miny = std::min(miny, p.y);
      maxx = std::max(maxx, p.x);
      maxy = std::max(maxy, p.y);
    }
  }
  // With no segments the limits are still at ±1e300; this box gives a small grid that is all
  // ground.
  if (g.count() == 0) {
    minx = miny = -1;
    maxx = maxy = 1;
  }
  double area = (maxx - minx + 2) * (maxy - miny + 2);
  // At 0.25 an area of 40000 needs 640000 cells; one step to 0.375 brings it to about 284000.
  while (area / (cell_ * cell_) > MAXCELLS)
    cell_ *= 1.5;
  origin_ = vekt2(minx - 1, miny - 1);
  nx_ = (int)std::ceil((maxx - minx + 2) / cell_);
  ny_ = (int)std::ceil((maxy - miny + 2) / cell_);
  cost_.assign((std::size_t)nx_ * ny_, 0);
  // Even-odd fill row by row: inside an odd number of polygons is air.
  std::vector<double> xs;
  for (int j = 0; j < ny_; j++) {
    double y = origin_.y + (j + 0.5) * cell_;
    xs.clear();
    for (int i = 0; i < g.count(); i++) {
      const segment* s = g.segmentat(i);
      vekt2 a = s->r, b = s->r + s->v;
      // Counts a corner lying exactly on y once: for y = 2 the segment 1 to 2 is skipped and 2 to
      // 3 is taken. Level segments drop out too, so the division below is never by zero.
      if ((a.y > y) == (b.y > y))
        continue;
      xs.push_back(a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x));
    }
    std::sort(xs.begin(), xs.end());
    for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
      // A cell is air when its centre lies between the crossings. Crossings 1.0 and 2.0 from the
      // origin with cell 0.25 give cells 4 to 7, centres 1.125 to 1.875.
      int i0 = std::max(0, (int)std::ceil((xs[k] - origin_.x) / cell_ - 0.5));
      int i1 = std::min(nx_ - 1, (int)std::floor((xs[k + 1] - origin_.x) / cell_ - 0.5));
      for (int i = i0; i <= i1; i++)
        cost_[(std::size_t)j * nx_ + i] = 10;
    }
  }
  // Around killers the way is dear, not closed: food may sit beside one.
  for (int k = 0; k < MAXKEREK && w.level->objects[k]; k++) {
    const kerek* o = w.level->objects[k];
    if (o->tipus != KEREK_KILLER)
      continue;
    int r = (int)std::ceil(KILLERMARGIN / cell_);
    int ci = (int)std::floor((o->r.x - origin_.x) / cell_), cj = (int)std::floor((o->r.y - origin_.y) / cell_);
    for (int j = cj - r; j <= cj + r; j++)
      for (int i = ci - r; i <= ci + r; i++) {
        if (i < 0 || j < 0 || i >= nx_ || j >= ny_)
          continue;
        vekt2 c(origin_.x + (i + 0.5) * cell_, origin_.y + (j + 0.5) * cell_);
        vekt2 d = c - o->r;
        std::uint8_t& v = cost_[(std::size_t)j * nx_ + i];
        // Ground stays ground; air here costs 25 times the usual 10.
        if (v && d * d < KILLERMARGIN * KILLERMARGIN)
          v = 250;
      }
  }
}

bool route::air(vekt2 p) const {
  int i = (int)std::floor((p.x - origin_.x) / cell_), j = (int)std::floor((p.y - origin_.y) / cell_);
  return i >= 0 && j >= 0 && i < nx_ && j < ny_ && cost_[(std::size_t)j * nx_ + i] != 0;
}

std::vector<float> route::field(vekt2 from) const {
  std::vector<float> d(cost_.size(), FAR);
  using item = std::pair<float, int>;
  std::priority_queue<item, std::vector<item>, std::greater<item>> q;
  // A target outside the grid is moved to the nearest border cell.
  int ci = std::clamp((int)std::floor((from.x - origin_.x) / cell_), 0, nx_ - 1);
  int cj = std::clamp((int)std::floor((from.y - origin_.y) / cell_), 0, ny_ - 1);
  // The target's own cell and its air neighbours start the search, so a target just in the ground still has a field.
  for (int j = cj - 1; j <= cj + 1; j++)
    for (int i = ci - 1; i <= ci + 1; i++) {
      if (i < 0 || j < 0 || i >= nx_ || j >= ny_)
        continue;
      int k = j * nx_ + i;
      if (!cost_[k] && (i != ci || j != cj))
        continue;
      vekt2 c(origin_.x + (i + 0.5) * cell_, origin_.y + (j + 0.5) * cell_);
      float v = (float)std::sqrt((c - from) * (c - from));
      if (v < d[k]) {
        d[k] = v;
        q.push({v, k});
      }
    }
  const float diag = (float)(cell_ * std::sqrt(2.0) / 10), straight = (float)(cell_ / 10);
  while (!q.empty()) {
    auto [v, k] = q.top();
    q.pop();
    // A cell is queued again whenever its distance drops; the older, longer entries are skipped
    // here.
    if (v > d[k])
      continue;
    int i = k % nx_, j = k / nx_;
    for (int dj = -1; dj <= 1; dj++)
      for (int di = -1; di <= 1; di++) {
        if (!di && !dj)
          continue;
        int a = i + di, b = j + dj;
        if (a < 0 || b < 0 || a >= nx_ || b >= ny_)
          continue;
        int m = b * nx_ + a;
        if (!cost_[m])
          continue;
        // No corner cutting through the ground.
        if (di && dj && (!cost_[j * nx_ + a] || !cost_[b * nx_ + i]))
          continue;
        // Averages the costs of both cells. A straight step between plain cells of edge 0.25 costs
        // 0.025 * 0.5 * 20 = 0.25, its true length; from plain into dear air it costs 3.25.
        float nv = v + (di && dj ? diag : straight) * 0.5f * (cost_[k] + cost_[m]);
        if (nv < d[m]) {
          d[m] = nv;
          q.push({nv, m});
        }
      }
  }
  return d;
}

double route::lookup(const std::vector<float>& f, vekt2 p) const {
  // Bilinear between the four cell centres around p, over those that were reached.
  double fx = (p.x - origin_.x) / cell_ - 0.5, fy = (p.y - origin_.y) / cell_ - 0.5;
  // Values belong to cell centres, hence the half cell taken off. At 0.3 from the origin with cell
  // 0.25, fx is 0.7: cell 0 weighs 0.3 and cell 1 weighs 0.7.
  int i0 = (int)std::floor(fx), j0 = (int)std::floor(fy);
  double ax = fx - i0, ay = fy - j0;
  double sum = 0, wsum = 0;
  for (int dj = 0; dj <= 1; dj++)
    for (int di = 0; di <= 1; di++) {
      int i = i0 + di, j = j0 + dj;
      if (i < 0 || j < 0 || i >= nx_ || j >= ny_)
        continue;
      float v = f[(std::size_t)j * nx_ + i];
      if (v == FAR)
        continue;
      // The tiny extra lets a reached neighbour count even when p sits exactly on the centre of an
      // unreached cell.
      double wgt = (di ? ax : 1 - ax) * (dj ? ay : 1 - ay) + 1e-6;
      sum += wgt * v;
      wsum += wgt;
    }
  if (wsum > 0)
    return sum / wsum;
  // Off the air grid (inside the ground): the nearest reached cell nearby, plus the way there.
  for (int r = 1; r <= 8; r++) {
    // Smaller squares had nothing reached, so whatever is found now lies on the outer ring, r
    // cells away.
    double best = -1;
    for (int j = j0 - r; j <= j0 + r; j++)
      for (int i = i0 - r; i <= i0 + r; i++) {
        if (i < 0 || j < 0 || i >= nx_ || j >= ny_)
          continue;
        float v = f[(std::size_t)j * nx_ + i];
        if (v == FAR)
          continue;
        double c = v + r * cell_;
        if (best < 0 || c < best)
          best = c;
      }
    if (best >= 0)
      return best;
  }
  // Large but finite, so sums and comparisons of ways still work.
  return 1e6;
}

double route::distance(int k, vekt2 p) const { return lookup(fields_[k], p); }

double route::remaining(vekt2 p, std::uint64_t active) const {
  const int n = (int)order_.size();
  int first = n; // the first target still to reach
  double sum = 0;
  int last = -1;
  for (int k = 0; k < n; k++) {
    // The bit is the object slot, not the place in the tour.
    if (!((active >> order_[k]) & 1))
      continue;
    // A leg between neighbours in the order is ready in legs_; if food between them is eaten, the
    // way is looked up directly. With the middle one of three gone, that is target 2's table at
    // target 0's place.
    if (first == n)
      first = k;
    else
      sum += last + 1 == k ? legs_[last] : lookup(fields_[k], where_[last]);
    last = k;
  }
  // All food is eaten: only the way to the exit is left.
  if (first == n)
    return lookup(fields_[n], p);
  sum += last + 1 == n ? legs_[last] : lookup(fields_[n], where_[last]);
  return lookup(fields_[first], p) + sum;
}
