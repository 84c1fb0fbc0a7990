// Small levels and file images shared by the level tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "level/levformat.h"
#include "level/topol.h"

using image_t = std::vector<std::uint8_t>;

// A square polygon around c with half side h, counter-clockwise (y up).
inline gyuru* negyzet(vekt2 c, double h) {
  gyuru* g = new gyuru(4);
  g->vertices[0] = {c.x - h, c.y - h};
  g->vertices[1] = {c.x + h, c.y - h};
  g->vertices[2] = {c.x + h, c.y + h};
  g->vertices[3] = {c.x - h, c.y + h};
  return g;
}

// An empty level with names set; parts are added by the test.
inline std::unique_ptr<topol> ures_szint() {
  auto t = std::make_unique<topol>();
  t->clear();
  return t;
}

// A playable level: one ground box (as an air hole in nothing), the start and an exit.
inline std::unique_ptr<topol> kis_szint() {
  auto t = ures_szint();
  t->polygons[0] = negyzet({0, 0}, 10);
  t->objects[0] = new kerek(-5, 0, KEREK_START);
  t->objects[1] = new kerek(5, 0, KEREK_EXIT);
  t->objects[2] = new kerek(0, 2, KEREK_FOOD);
  return t;
}

// Header values a reader accepts, for images made straight from the model.
inline void ervenyes(topol& t, bool hibas = false, bool locked = false) {
  double cs = t.checksum(true);
  t.header.checksum = cs;
  t.header.integrity = 20000 - cs;
  t.header.topolvalue = (hibas ? 30000 : 10000) - cs;
  t.header.lockvalue = (locked ? 35000 : 10000) - cs;
}

inline void ir(const std::string& path, const image_t& k) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!k.empty())
    std::fwrite(k.data(), 1, k.size(), f);
  std::fclose(f);
}

inline image_t olvas(const std::string& path) {
  image_t k;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    int c;
    while ((c = std::fgetc(f)) != EOF)
      k.push_back(std::uint8_t(c));
    std::fclose(f);
  }
  return k;
}

template <class T>
void tesz(image_t& k, std::size_t off, T v) {
  std::memcpy(k.data() + off, &v, sizeof v);
}
template <class T>
T vesz(const image_t& k, std::size_t off) {
  T v;
  std::memcpy(&v, k.data() + off, sizeof v);
  return v;
}
