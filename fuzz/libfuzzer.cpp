// The libFuzzer entry points around the target linked into this binary.
#include <algorithm>
#include <cstdlib>

#include "fuzz.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t max);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_fresh();
  fuzz_one(Fuzztarget, data, size);
  fuzz_after();
  return 0;
}

// Half of the mutations get their checksum mended, so that both sides of the check are explored.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t max,
                                              unsigned int seed) {
  size = LLVMFuzzerMutate(data, size, max);
  if (!Fuzztarget.fixup || (seed & 1))
    return size;
  bytes d(data, data + size);
  Fuzztarget.fixup(d);
  if (d.size() > max)
    return size;
  std::copy(d.begin(), d.end(), data);
  return d.size();
}
