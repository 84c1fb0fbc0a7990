// Helpers shared by the picture and font tests.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "base/error.h"
#include "data/qopen.h"
#include "gfx/pic8.h"
#include "support/testsupport.h"

// The text of the error stop f ends in, an internal error's own text included (see
// expect_named_stop); clears the report flag for the next one.
inline std::string stop_text(const std::function<void()>& f) {
  std::string s = expect_named_stop(f);
  hibavolt = false;
  qopen_reset();
  return s;
}

// Reads a picture file directly (not through the archive).
inline std::unique_ptr<pic8> load(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f)
    return nullptr;
  auto p = std::make_unique<pic8>(path.c_str(), f);
  std::fclose(f);
  return p;
}

inline std::string pixels(const pic8& p) {
  std::string s;
  for (int y = 0; y < p.ysize; ++y)
    s.append((const char*)p.sor[y], p.xsize);
  return s;
}
