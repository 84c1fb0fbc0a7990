// A level at every limit of the level format at once, made by code, for the limits tests and the benchmarks.
#pragma once

#include <memory>

#include "level/topol.h"

// The widest and highest level the segment grid takes is just under 188 units: the
// grid's 200 cells less its margins. The level spans this much both ways.
constexpr double LIMITS_EXTENT = 187.999;
// Polygons of the level: the outer one (air inside it, MAXPONT vertices), the
// islands and the grass strips. Vertices over all polygons: the topology check's 5000.
constexpr int LIMITS_GRASS = 2;
constexpr int LIMITS_ISLANDS = MAXGYURU - 1 - LIMITS_GRASS;
constexpr int LIMITS_VERTICES = 5000;
// The graphics-set name the level carries: 8 characters, the most a set name may have.
// The set itself is default.lgr's content under this name (tests copy it).
constexpr char LIMITS_LGRNAME[] = "limitset";
// The level's name: the 50 characters its field holds before the terminator.
constexpr char LIMITS_LEVELNAME[] = "Every limit at once: 300 polygons, 52 objects, 5k!";
static_assert(sizeof LIMITS_LEVELNAME == LEVELNAMESIZE);

// Where the level lies: its upper-left corner (level y grows downwards), and its size
// (the tests make it one step too large).
struct limitsplace {
  double x = -LIMITS_EXTENT / 2, y = -LIMITS_EXTENT / 2;
  double width = LIMITS_EXTENT, height = LIMITS_EXTENT;
};

// The level: MAXGYURU polygons (one of MAXPONT vertices, LIMITS_VERTICES in all),
// MAXKEREK objects (every kind, food of every subtype and animation), MAXSPRITE
// pictures (named pictures of every clipping, textures through masks, distances 1 to
// 999) with names of default.lgr, the names at their longest. The start stands at the
// right end of a flat floor 188 units long; the bike faces left, with nothing in its way
// for a long ride; everything else lies above the floor's band of 40 units.
std::unique_ptr<topol> limits_level(const limitsplace& at = {});

// The start object's position.
vekt2 limits_start(const limitsplace& at = {});
// Adds a vertex to island k (0 .. LIMITS_ISLANDS - 1) of the level, halfway along its first edge.
void limits_add_vertex(topol& t, int k);
