// The menu balls: collision times are cached per pair and wall, so a frame without a
// collision costs one position update per ball.
#include "render/menuballs.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "base/error.h"
#include "base/frame.h"

namespace ballphysics {

namespace {

double mass(const ball& b) { return b.drawn.radius * b.drawn.radius; }
double moment(const ball& b) { return mass(b) * b.drawn.radius * b.drawn.radius / 2; }
bool stale(double t) { return t < -1; }

void bring_to(ball& b, double t) {
  b.pos = b.pos + b.vel * (t - b.owntime);
  b.angle += b.spin * (t - b.owntime);
  b.owntime = t;
}

// Every entry that involves ball i: its row and its column in the rows above.
void mark(state& s, int i) {
  for (double& e : s.table[i])
    e = STALE;
  for (int k = 0; k < i; ++k)
    s.table[k][i] = STALE;
}

}  // namespace

void create(state& s, int k) {
  static const double radii[3] = {24, 30, 50};
  for (int b = 0; b < MENUBALLS; ++b) {
    ball& x = s.balls[b];
    x = ball{};
    x.pos = vekt2(200 + 120 * (b % 3), 120 + 120 * (b / 3));
    x.drawn.radius = radii[b % 3];
  }
  double phi = k * 1.570796 * 0.001 * 0.999 + 0.0005;
  s.balls[0].vel = vekt2(-std::sin(phi), -std::cos(phi));
  for (auto& row : s.table)
    for (double& e : row)
      e = STALE;
  s.since = 0;
  s.tonext = STALE;
}

// A ball at or past a wall and still moving out (two hits at one moment can leave it
// so) bounces at once rather than leave the screen for good.
double wall_time(const ball& b, int wall) {
  double r = b.drawn.radius, x = b.pos.x, y = b.pos.y, vx = b.vel.x, vy = b.vel.y;
  double gap = 0, speed = 0;  // distance to go and speed toward the wall
  switch (wall) {
    case 0:
      gap = y - r, speed = -vy;
      break;
    case 1:
      gap = HEIGHT - r - y, speed = vy;
      break;
    case 2:
      gap = WIDTH - r - x, speed = vx;
      break;
    case 3:
      gap = x - r, speed = -vx;
      break;
    default:
      return NEVER;
  }
  if (!(speed > 0))
    return NEVER;
  return gap > 0 ? b.owntime + gap / speed : b.owntime;
}

double pair_time(ball& a, ball& b) {
  if (a.owntime < b.owntime)
    bring_to(a, b.owntime);
  else if (b.owntime < a.owntime)
    bring_to(b, a.owntime);
  vekt2 dv = a.vel - b.vel, dp = b.pos - a.pos;
  double sum = a.drawn.radius + b.drawn.radius;
  double A = dv * dv, B = -2 * (dv * dp), C = dp * dp - sum * sum;
  double disc = B * B - 4 * A * C;
  if (A == 0 || B >= 0 || disc <= 0)
    return NEVER;
  return a.owntime + (-B - std::sqrt(disc)) / (2 * A);
}

event next_event(state& s) {
  event best;
  for (int i = 0; i < MENUBALLS; ++i) {
    for (int j = i + 1; j < MENUBALLS + WALLS; ++j) {
      double& t = s.table[i][j];
      if (stale(t))
        t = j < MENUBALLS ? pair_time(s.balls[i], s.balls[j]) : wall_time(s.balls[i], j - MENUBALLS);
      if (t < best.time) {
        best.time = t;
        best.i = i;
        best.wall = j >= MENUBALLS;
        best.other = best.wall ? j - MENUBALLS : j;
      }
    }
  }
  return best;
}

void hit_wall(state& s, int i, int wall, double t) {
  ball& b = s.balls[i];
  bring_to(b, t);
  if (wall >= 2)
    b.vel.x = -b.vel.x;
  else
    b.vel.y = -b.vel.y;
  mark(s, i);
}

void hit_balls(state& s, int i, int j, double t) {
  ball& a = s.balls[i];
  ball& b = s.balls[j];
  bring_to(a, t);
  bring_to(b, t);
  double ma = mass(a), mb = mass(b), ia = moment(a), ib = moment(b);
  double ra = a.drawn.radius, rb = b.drawn.radius;
  double e0 = ma * (a.vel * a.vel) + mb * (b.vel * b.vel) + ia * a.spin * a.spin + ib * b.spin * b.spin;

  vekt2 c = (ma * a.vel + mb * b.vel) * (1 / (ma + mb));
  vekt2 n = (a.pos - b.pos) * (1 / (ra + rb));
  vekt2 ai = 2 * n * (n * (a.vel - c));
  vekt2 aj = 2 * n * (n * (b.vel - c));

  vekt2 tang = forgat90(egysegvektor(b.pos - a.pos));
  double u = tang * b.vel - tang * a.vel - ra * a.spin - rb * b.spin;
  // Ball i's rotation counts twice and ball j's not at all: the friction this look was tuned with.
  double J = 0.5 * u / (2 * ra * ra / ia + 1 / mb + 1 / ma);
  a.spin += ra * J / ia;
  b.spin += rb * J / ib;

  vekt2 va, vb;
  double e = 0;
  int count = 0;
  double f = 1, h = 0.5;
  auto evaluate = [&] {
    ++count;
    va = a.vel + tang * (J / ma) - f * ai;
    vb = b.vel - tang * (J / mb) - f * aj;
    e = ma * (va * va) + mb * (vb * vb) + ia * a.spin * a.spin + ib * b.spin * b.spin;
  };
  // Grow until the energy is passed; the cap ends a search that cannot pass it (the
  // energy check below then stops).
  for (;;) {
    evaluate();
    if (e > e0 || count > 1100)
      break;
    f *= 2;
    h *= 2;
  }
  // h shrinks a little slower than half, so the search never locks onto a grid.
  for (;;) {
    evaluate();
    if (count >= 30)
      break;
    if (e > e0)
      f -= h;
    else
      f += h;
    h *= 0.5001;
  }
  a.vel = va;
  b.vel = vb;
  if (!(std::fabs(e - e0) <= 0.001))
    belsohiba("menuballs: energia nem marad meg!");
  mark(s, i);
  mark(s, j);
}

void process(state& s, const event& e) {
  if (e.wall)
    hit_wall(s, e.i, e.other, e.time);
  else
    hit_balls(s, e.i, e.other, e.time);
}

void advance(state& s, double dt) {
  if (s.ramp < 1) {
    s.ramp += dt;
    dt = 1e-11;
  }
  if (s.tonext > -1 && s.tonext > s.since + dt) {
    s.since += dt;
    for (ball& b : s.balls) {
      b.drawn.shown = b.pos + b.vel * s.since;
      b.drawn.shownangle = b.angle + b.spin * s.since;
    }
    return;
  }
  double T = s.since + dt;
  for (;;) {
    event e = next_event(s);
    s.tonext = e.time;
    if (e.time > T)
      break;
    process(s, e);
  }
  for (ball& b : s.balls) {
    bring_to(b, T);
    b.drawn.shown = b.pos;
    b.drawn.shownangle = b.angle;
    b.owntime = 0;
  }
  for (auto& row : s.table)
    for (double& t : row)
      if (!stale(t))
        t -= T;
  s.tonext -= T;
  s.since = 0;
}

double energy(const state& s) {
  double e = 0;
  for (const ball& b : s.balls)
    e += mass(b) * (b.vel * b.vel) + moment(b) * b.spin * b.spin;
  return e;
}

}  // namespace ballphysics

namespace {
ballphysics::state Balls;
bool Created = false;
}  // namespace

void menuballs_create() {
  if (Created) {
    belsohiba("menuballs_create: masodszor!");
    return;
  }
  std::srand(unsigned(std::time(nullptr)));
  double ramp = Balls.ramp;
  ballphysics::create(Balls, veletlen(1000));
  Balls.ramp = ramp;
  Created = true;
}

void menuballs_advance(double dt) {
  if (!Created) {
    belsohiba("menuballs_advance: nincs create!");
    return;
  }
  ballphysics::advance(Balls, dt);
}

const menuball& menuballs_get(int i) {
  if (i < 0 || i >= MENUBALLS) {
    belsohiba("menuballs_get: rossz index!");
    i = 0;
  }
  return Balls.balls[i].drawn;
}

void menuballs_reset() {
  Balls = ballphysics::state{};
  Created = false;
}
