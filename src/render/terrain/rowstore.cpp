// The blocks of brush rows while building, cut from slabs that large brushes ask for as huge pages.
#include "render/terrain/rowstore.h"

#include <cstddef>
#include <cstring>
#include <new>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

#include "base/error.h"

namespace {
constexpr int MINRUNS = 8;
constexpr std::size_t HEAD = 64; // a slab's link, padded to a cache line
constexpr std::size_t SLABBYTES = HUGEPAGEBYTES;
#if defined(MADV_HUGEPAGE)
constexpr std::align_val_t SLABALIGN{SLABBYTES};
#else
constexpr std::align_val_t SLABALIGN{alignof(std::max_align_t)};
#endif
std::size_t blockbytes(int cls) { return sizeof(rowrun) * (std::size_t)(MINRUNS << cls); }
// The smallest class whose block holds cap runs: 8 gives 0, 9 to 16 give 1.
int classof(int cap) {
  int c = 0;
  while ((MINRUNS << c) < cap)
    ++c;
  return c;
}
} // namespace

namespace {
void hugepages(void* m, std::size_t bytes) {
#if defined(MADV_HUGEPAGE)
  madvise(m, bytes, MADV_HUGEPAGE);
#else
  (void)m;
  (void)bytes;
#endif
}
} // namespace

void askhugepages(void* m, std::size_t bytes) {
  const std::uintptr_t page = 4096, from = reinterpret_cast<std::uintptr_t>(m);
  // Rounded inwards, so no page shared with a neighbouring block is touched: 10000 bytes from
  // address 5000 leave 8192 to 12288, one page.
  const std::uintptr_t a = (from + page - 1) & ~(page - 1), b = (from + bytes) & ~(page - 1);
  if (b > a)
    hugepages(reinterpret_cast<void*>(a), b - a);
}

thread_local rowstop* Workerstop = nullptr;
thread_local rowarena* Workerarena = nullptr;

void rowstop::make() const {
  if (kind == stopkind::memory)
    hiba("You do not have enough memory to load this level!", "Try to set the graphich detail to low at the options.");
  else if (kind == stopkind::user)
    hiba(text);
  else
    belsohiba(text);
}

// Only the pointer to the text is kept, so in a worker the text must live until make is called.
void rowerror(stopkind kind, const char* text) {
  rowstop s{true, kind, text};
  if (!Workerstop)
    s.make();
  else if (!Workerstop->set)
    *Workerstop = s;
}

bool rowstopped() { return Workerstop ? Workerstop->set : hibavolt; }

void lowmemory() { rowerror(stopkind::memory, nullptr); }

void buildrow::close() {
  if (rest == cap)
    return;
  // The two stretches overlap when more runs follow the gap than it has room for, hence memmove.
  std::memmove(at + gap, at + rest, sizeof(rowrun) * (std::size_t)(cap - rest));
  gap += cap - rest;
  rest = cap;
}

rowrun* rowarena::block(int cls) {
  if (cls >= CLASSES)
    return nullptr;
  // A free block's first run holds the link to the next one in its forras.
  if (rowrun* b = freeblocks[cls]) {
    freeblocks[cls] = reinterpret_cast<rowrun*>(b->forras);
    return b;
  }
  const std::size_t bytes = blockbytes(cls);
  // Such a block leaves cut and left alone, so the slab in use goes on being cut.
  if (bytes > SLABBYTES / 4) {
    // A block of its own, freed with the slabs.
    void* m = ::operator new(HEAD + bytes, SLABALIGN, std::nothrow);
    if (!m)
      return nullptr;
    *static_cast<void**>(m) = slabs;
    slabs = m;
    return reinterpret_cast<rowrun*>(static_cast<char*>(m) + HEAD);
  }
  // With runs of 16 bytes, 960 bytes left and 1024 wanted, blocks of 512, 256 and 128 go to the
  // free lists and 64 bytes are dropped.
  if (left < bytes) {
    // What is left of the newest slab goes to the smaller sizes.
    for (int c = cls - 1; c >= 0; --c)
      while (left >= blockbytes(c)) {
        giveback(reinterpret_cast<rowrun*>(cut), c);
        cut += blockbytes(c);
        left -= blockbytes(c);
      }
    void* m = ::operator new(SLABBYTES, SLABALIGN, std::nothrow);
    if (!m)
      return nullptr;
    // From the third on: a smaller brush would pay for clearing whole huge pages it
    // does not fill.
    if (++slabcount > 2)
      hugepages(m, SLABBYTES);
    *static_cast<void**>(m) = slabs;
    slabs = m;
    cut = static_cast<char*>(m) + HEAD;
    left = SLABBYTES - HEAD;
  }
  rowrun* b = reinterpret_cast<rowrun*>(cut);
  cut += bytes;
  left -= bytes;
  return b;
}

void rowarena::giveback(rowrun* b, int cls) {
  // This overwrites the block's first run, so its runs must have been copied or read before.
  b->forras = reinterpret_cast<pxsource>(freeblocks[cls]);
  freeblocks[cls] = b;
}

bool rowarena::startrow(buildrow& w, rowrun first) {
  w.at = block(0);
  if (!w.at) {
    lowmemory();
    return false;
  }
  w.at[0] = first;
  w.gap = 1;
  w.rest = w.cap = MINRUNS;
  return true;
}

// The row must already have its block. The new one is fetched first, so a failure leaves the row
// as it was.
bool rowarena::grow(buildrow& w, int need) {
  int cls = 0;
  while (cls < CLASSES && (MINRUNS << cls) < need)
    ++cls;
  const int old = classof(w.cap);
  if (cls <= old)
    return true;
  rowrun* b = block(cls);
  if (!b) {
    lowmemory();
    return false;
  }
  const int cap = MINRUNS << cls, after = w.cap - w.rest;
  // The runs after the gap move to the new end: with cap 8, gap 5, rest 6 and need 9, runs 6 and 7
  // land at 14 and 15, and rest becomes 14.
  std::memcpy(b, w.at, sizeof(rowrun) * (std::size_t)w.gap);
  std::memcpy(b + cap - after, w.at + w.rest, sizeof(rowrun) * (std::size_t)after);
  giveback(w.at, old);
  w.at = b;
  w.rest = cap - after;
  w.cap = cap;
  return true;
}

// The block joins this arena's list whichever arena cut it, so that arena must outlive its use
// here.
void rowarena::release(buildrow& w) {
  if (w.at)
    giveback(w.at, classof(w.cap));
  w = buildrow();
}

void rowarena::deletemdarabok() {
  while (slabs) {
    // The link lies in the slab itself, so it is read before the slab is freed.
    void* n = *static_cast<void**>(slabs);
    ::operator delete(slabs, SLABALIGN);
    slabs = n;
  }
  cut = nullptr;
  left = 0;
  slabcount = 0;
  // The free blocks lay inside the slabs; a list kept would hand out freed memory.
  for (rowrun*& b : freeblocks)
    b = nullptr;
}
