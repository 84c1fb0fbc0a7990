// Levels built in memory for the terrain tests, with the brushes made from them.
#pragma once

#include <vector>

#include "geom/vekt2.h"
#include "level/topol.h"

// Points in level coordinates (y downward, as in files).
gyuru* polygon(const std::vector<vekt2>& pts, int fu = 0);
sp* picture(double x, double y, const char* name, int distance, int clipping);
// An empty level (names "test", "ground", "sky") made current.
topol* new_level();
// Builds the grid and the brushes for the current level with lgr/test.lgr.
void build_brushes(bool detail = true, double zoom = 48);
// Frees the level, grid, set and brushes.
void free_all();
// Whether any compacted run of the brush points into [p, p + n).
bool brush_uses(const class ecset& e, const void* p, std::size_t n);
