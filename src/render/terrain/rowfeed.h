// Pictures and grass for the lower brush, handed out row by row.
#pragma once

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "render/terrain/ecset.h"

class lgrfile;
class topol;
struct lgrgrass;
struct sp;
class gyuru;

// A big-endian count of picture data; p moves past it.
inline int readcount(const unsigned char*& p) {
  int v = (p[0] << 8) | p[1];
  p += 2;
  return v;
}

// A pixel's address as a run source; an address too low to tell from the codes is an
// error stop.
void lowaddress(const char* tag);
inline pxsource pixeladdress(const unsigned char* p, const char* tag) {
  pxsource a = reinterpret_cast<pxsource>(p);
  if (a < PX_ADDRESS)
    lowaddress(tag);
  return a;
}

// Every row gets what the level's pictures and grass add to it, in the order they come
// in the level; rows are independent of one another, so a row can be built whole while
// its runs are in the caches.
class rowfeed {
public:
  // Where a thread has got to in each phase's items: rows are taken in rising order.
  struct cursors {
    struct at {
      std::size_t next = 0;
      std::vector<int> active;
    } p[4];
  };
  // Checks and places every picture and grass tile, in the order the level names
  // them; false after an error stop.
  bool prepare(const ecset& e, const lgrfile& l, const topol& t);
  // Row r's additions: pictures on ground, grass, pictures on sky, the depths of the
  // sky's pictures lowered, the pictures on both.
  void addrow(ecset& e, int r) { addrow(e, r, own); }
  void addrow(ecset& e, int r, cursors& c) const;
  // Cursors that take every row without asking for memory.
  void reserve(cursors& c) const;
  // Every addition the level's pictures and grass make.
  long additions() const { return allruns; }
  // The most runs the additions can make: each makes at most two. Front: only those in
  // front of the bike.
  long runbound(bool front) const { return 2 * (front ? frontruns : allruns); }

private:
  struct item {
    int top, bottom; // rows reached
    int x, base;     // picture: left column and the row of its first data row; grass: left column and top row
    int depth;
    const rowpiece* pieces = nullptr; // picture or mask: its runs, row after row
    const int* first = nullptr;       // where each row's runs begin, then their end
    int rows = 0;
    const lgrgrass* grass = nullptr;
    pxsource texture = 0; // mask: its texture; grass: the fill, 0 for none
    const int* firstop = nullptr; // grass: first opaque row of each column
  };
  struct phase {
    std::vector<item> items;
    std::vector<int> topfirst;
    void sort();
  };
  bool addpicture(phase& ph, const ecset& e, const lgrfile& l, const sp& s);
  bool addgrass(const ecset& e, const lgrfile& l, const gyuru& g);
  void feed(ecset& e, const phase& ph, cursors::at& c, int r, int fazis) const;
  void emit(ecset& e, const item& it, int r, int fazis) const;
  phase ground, grass, sky, none;
  cursors own;
  // A picture's or mask's runs, read once for all its places in the level.
  struct shape {
    std::vector<rowpiece> pieces;
    std::vector<int> first;
  };
  std::vector<shape> pictures, masks;
  std::vector<std::vector<int>> firstops;
  std::vector<int> grassruns; // runs each grass tile adds, -1 not yet counted
  long allruns = 0, frontruns = 0;
  void use(item& it, const shape& sh);
  void count(const item& it, int runs);
};

// Workers that add the pictures and grass to rows ahead of the thread that finishes them
// in order; each takes every n-th band of rows and stays a few bands ahead.
class rowahead {
public:
  // Starts that many worker threads; false (none left running) when the system gives none.
  bool start(const rowfeed& f, ecset& e, int workers);
  ~rowahead() { stop(); }
  // Waits until row r has its additions; false when a worker met an error stop there,
  // which goes to stop, to be made once no worker runs.
  bool ready(int r, rowstop& stop);
  void finished(int r); // row r finished: the workers may go further
  void stop();

private:
  static constexpr int BAND = 16, LEAD = 6; // rows; bands each worker may be ahead
  struct worker {
    rowarena arena;
    rowstop error;
    int errorrow = 0;
    rowfeed::cursors at;
  };
  void run(int j);
  const rowfeed* feed = nullptr;
  ecset* e = nullptr;
  int n = 0, bands = 0;
  std::unique_ptr<worker[]> pool;
  std::unique_ptr<std::atomic<int>[]> state; // each band's: 0 to come, 1 built, 2 stopped
  std::atomic<int> progress{0};              // rows finished, or past the end to stop
  std::atomic<bool> go{false}, cancel{false};
  std::vector<std::thread> threads;
};
