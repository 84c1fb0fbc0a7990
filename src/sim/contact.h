// Contact with the ground: where a circle touches the segments, and the head test.
#pragma once

#include "geom/vekt2.h"

struct segment;
struct motor;
struct world;

constexpr double MERGEDISTANCE = 0.1;   // contact points closer than this are merged
constexpr double SINKDEPTH = 0.005;  // depth a wheel may sink before it is pushed out
constexpr double LEAVESPEED = 0.01;     // approach speed below which a wheel may leave the ground
constexpr double RULESPEED = 1.0; // velocity rule above, force rule below
constexpr double BUMPSPEED = 1.5;  // lost normal speed that makes a bump
constexpr double BUMPVOLUMEFACTOR = 0.125, BUMPVOLUMEMAX = 0.99; // bump volume: min(0.125 x speed, 0.99)

// Segment contact of a circle: 1 and the contact point in c when the circle (p, r) touches segment s.
int szakaszerintes_kor(vekt2 p, double r, const segment* s, vekt2& c);
// Foot points: the contact points of a circle with the ground of w's grid, 0, 1 or 2,
// and the segments that gave them.
int talppontok(world& w, vekt2 p, double r, vekt2& c1, vekt2& c2, segment*& s1, segment*& s2);
// 1 when the head circle of m touches the ground of w.
int fejfoldon(world& w, const motor& m);
