// Shared by the state and statistics tests: best-times tables filled from a short list.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <utility>

#include "level/topten.h"

// A table's rows: time in hundredths and the first name.
using rows = std::initializer_list<std::pair<int, const char*>>;

// t holds exactly these rows, each with second as its second name; the rest are empty.
inline void set_table(topten& t, rows r, const char* second = "") {
  t = {};
  for (int i = 0; i < MAXTOPTEN; ++i)
    t.times[i] = -1;
  for (auto& e : r) {
    t.times[t.entries] = e.first;
    std::snprintf(t.names1[t.entries], TOPTENNAMESIZE, "%s", e.second);
    std::snprintf(t.names2[t.entries], TOPTENNAMESIZE, "%s", second);
    ++t.entries;
  }
}
