// Brush rows while building: each row's runs in one block, with a gap where additions go.
#pragma once

#include <cstddef>
#include <cstdint>

// Run source. The code ranges keep sky, ground, empty, texture number and pixel
// address apart; on 64-bit machines the address is stored whole.
using pxsource = std::uintptr_t;

// The error stop for a brush that does not fit in memory.
void lowmemory();

// The error stops met while adding to rows. In the building thread they are made at
// once; a worker keeps the first and stops, and the building thread makes it where it
// would have met it itself (the error functions are not for other threads).
enum class stopkind { internal, user, memory };
struct rowstop {
  bool set = false;
  stopkind kind = stopkind::internal;
  const char* text = nullptr;
  void make() const; // in the building thread
};
extern thread_local rowstop* Workerstop; // a worker's own, null in the building thread
void rowerror(stopkind kind, const char* text);
// After an error stop: hibavolt, or in a worker its own stop.
bool rowstopped();

// Asks for the pages of a large block as huge pages where there are any, so that
// filling it does not fault on every 4 KB page. Worth it from a few huge pages on.
constexpr std::size_t HUGEPAGEBYTES = std::size_t(2) << 20;
void askhugepages(void* m, std::size_t bytes);

struct rowrun { // a run while building
  int x;      // the column it starts at
  int depth;
  pxsource forras;
};

// A row's runs in order: at[0, gap) before the gap, at[rest, cap) after it. Pictures and
// grass go into a row mostly from left to right, so the gap stays where the last
// addition was and the next one shifts only the runs between the two.
struct buildrow {
  rowrun* at = nullptr;
  int gap = 0, rest = 0, cap = 0;
  int end = 0; // the column after the row's last pixel
  int size() const { return gap + cap - rest; }
  const rowrun& operator[](int i) const { return at[i < gap ? i : i - gap + rest]; }
  // The gap closed: at[0, gap) holds the whole row.
  void close();
  // The run at[i] of a closed row, in pixels.
  int length(int i) const { return (i + 1 < gap ? at[i + 1].x : end) - at[i].x; }
};

// The blocks of a brush's rows: powers of two of runs, cut from slabs of 2 MB and freed
// together; a block given back is kept for the next row of its size. A base of its own,
// so that a brush whose building ends in an error stop still gives its slabs back.
class rowarena {
public:
  rowarena() = default;
  ~rowarena() { deletemdarabok(); }
  rowarena(const rowarena&) = delete;
  rowarena& operator=(const rowarena&) = delete;
  // A row of one run in a block of its own; false when memory runs out.
  bool startrow(buildrow& w, rowrun first);
  // Room for at least need runs, the gap kept where it is; false when memory runs out
  // (the error stop made).
  bool grow(buildrow& w, int need);
  void release(buildrow& w); // the row's block kept for another row

  void deletemdarabok();
  bool building() const { return slabs != nullptr; }

private:
  static constexpr int CLASSES = 24;
  rowrun* block(int cls); // MINRUNS << cls runs
  void giveback(rowrun* b, int cls);
  void* slabs = nullptr;
  char* cut = nullptr; // the rest of the newest slab
  std::uintptr_t left = 0;
  int slabcount = 0;
  rowrun* freeblocks[CLASSES] = {};
};

// A worker's own blocks for the rows it adds to, null in the building thread.
extern thread_local rowarena* Workerarena;
