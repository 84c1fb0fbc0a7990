// The LGR and PCX writers used by the data builder and the tests.
#include "gfx/lgr/lgrwrite.h"

#include <cstring>

// Packs pictures and list lines into the bytes of a graphics set. The add_ methods only collect
// entries, with pictures encoded as PCX on the way in, and build writes everything out in one
// pass. Numbers of 32 bits go out lowest byte first.
static void put32(std::vector<std::uint8_t>& o, std::int32_t v) {
  std::uint32_t u = (std::uint32_t)v;
  for (int i = 0; i < 4; ++i)
    o.push_back((std::uint8_t)(u >> (8 * i)));
}

std::vector<std::uint8_t> pcx_encode(const rawpic& p, const unsigned char* pal6) {
  std::vector<std::uint8_t> o(128, 0);
  o[0] = 10;
  o[1] = 5;
  o[2] = 1;
  o[3] = 8;
  auto put16at = [&](int at, int v) {
    o[at] = (std::uint8_t)(v & 0xff);
    o[at + 1] = (std::uint8_t)(v >> 8);
  };
  put16at(8, p.w - 1);
  put16at(10, p.h - 1);
  put16at(12, 10);
  put16at(14, 10);
  o[65] = 1;
  put16at(66, p.w);
  put16at(68, 1);
  for (int y = 0; y < p.h; ++y) {
    int x = 0;
    while (x < p.w) {
      std::uint8_t v = p.get(x, y);
      int n = 1;
      // A run stops at the row end and at 63, the most its six count bits hold.
      while (x + n < p.w && n < 63 && p.get(x + n, y) == v)
        ++n;
      // A lone value of 192 or more would read as a count, so 200 is written as 193, 200.
      if (n > 1 || v >= 192) {
        o.push_back((std::uint8_t)(192 + n));
        o.push_back(v);
      } else {
        o.push_back(v);
      }
      x += n;
    }
  }
  o.push_back(12);
  for (int i = 0; i < 768; ++i)
    o.push_back(pal6 ? (std::uint8_t)(pal6[i] * 4) : (std::uint8_t)(i / 3));
  return o;
}

void lgrwriter::add_raw(const std::string& entryname, std::vector<std::uint8_t> data) {
  entries.emplace_back(entryname, std::move(data));
}

void lgrwriter::add_pcx(const std::string& entryname, const rawpic& p, const unsigned char* pal6) {
  entries.emplace_back(entryname, pcx_encode(p, pal6));
}

// The list is stored by column: all names, then all kinds, distances, clippings and
// transparencies. The order of lst must be the same in each loop.
std::vector<std::uint8_t> lgrwriter::build() const {
  std::vector<std::uint8_t> o(magic.begin(), magic.end());
  o.resize(5, 0);
  put32(o, (std::int32_t)entries.size() + countadjust);
  put32(o, lstversion);
  put32(o, (std::int32_t)lst.size());
  for (const auto& l : lst) {
    // The zeroed array pads short names; one that fills it has no closing zero.
    char n[LGR_LSTNAME] = {};
    std::strncpy(n, l.name.c_str(), sizeof n);
    o.insert(o.end(), n, n + sizeof n);
  }
  for (const auto& l : lst)
    put32(o, l.kind);
  for (const auto& l : lst)
    put32(o, l.distance);
  for (const auto& l : lst)
    put32(o, l.clipping);
  for (const auto& l : lst)
    put32(o, l.transp);
  for (const auto& [name, data] : entries) {
    char n[LGR_ENTRYNAME] = {};
    std::strncpy(n, name.c_str(), sizeof n);
    o.insert(o.end(), n, n + sizeof n);
    put32(o, (std::int32_t)data.size());
    o.insert(o.end(), data.begin(), data.end());
  }
  put32(o, endmark);
  return o;
}
