// The deterministic fuzz run of the test suite: every seed and a fixed set of mutations of each.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "fuzz.h"
#include "platform/headless/headless.h"

namespace {

// splitmix64: small, and the same sequence on every machine.
struct prng {
  // The whole state of the generator: each draw adds a fixed step to it and scrambles a copy, so
  // equal starting values give equal runs.
  std::uint64_t s;
  std::uint64_t next() {
    std::uint64_t z = (s += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // Gives 0 to n - 1. For n = 0 it returns 0 without drawing, which also avoids a division by
  // zero.
  std::size_t below(std::size_t n) { return n ? (std::size_t)(next() % n) : 0; }
};

// Header fields are where counts and sizes live, so boundary values go there most.
void put_le(bytes& d, std::size_t at, std::uint64_t v, int n) {
  // Low byte first, and cut off at the end of the data: a 4-byte value put at size - 2 leaves just
  // its two low bytes. The buffer never grows here.
  for (int i = 0; i < n && at + i < d.size(); ++i)
    d[at + i] = (std::uint8_t)(v >> (8 * i));
}

// Three draws in four stay within the first 512 bytes, the rest range over the whole input. Half
// of the positions are then rounded down to a multiple of align: 13 with align 4 becomes 12.
std::size_t field_pos(prng& r, const bytes& d, int align) {
  std::size_t span = d.size() < 512 ? d.size() : 512;
  if (r.below(4) == 0)
    span = d.size();
  std::size_t at = r.below(span);
  return r.below(2) ? at : at - at % align;
}

void mutate_once(prng& r, bytes& d) {
  static const std::uint32_t B32[] = {0u, 1u, 2u, 0x7fu, 0x80u, 0xffu, 0x100u, 0x7fffu, 0x8000u, 0xffffu,
                                      0x10000u, 0x7fffffffu, 0x80000000u, 0xfffffffeu, 0xffffffffu};
  static const std::uint64_t D64[] = {0x7ff8000000000000ull, 0x7ff0000000000000ull, 0xfff0000000000000ull,
                                      0x7fefffffffffffffull, 0x0000000000000001ull, 0xc1e0000000000000ull,
                                      0x41e0000000000000ull, 0x4415af1d78b58c40ull};
  // Empty data can only take an insertion; the other cases index existing bytes or need a non-zero
  // size.
  switch (d.empty() ? 4 : r.below(10)) {
  case 0: // bit flip
    d[r.below(d.size())] ^= (std::uint8_t)(1u << r.below(8));
    break;
  case 1: // byte change
    d[r.below(d.size())] = (std::uint8_t)r.next();
    break;
  case 2: // truncation
    // The new length is below the old one, so at least one byte goes and the data may end up
    // empty. The next call copes with that.
    d.resize(r.below(d.size()));
    break;
  case 3: { // removal of a run
    std::size_t at = r.below(d.size()), n = 1 + r.below(16);
    // The end of the run is clamped to the end of the data, so a run starting near the tail is
    // just shorter.
    d.erase(d.begin() + at, d.begin() + (at + n < d.size() ? at + n : d.size()));
    break;
  }
  case 4: { // insertion
    // The + 1 lets the position equal the size, which appends. The length is 1 to 4 half the time
    // and 1 to 64 otherwise.
    std::size_t at = r.below(d.size() + 1), n = 1 + r.below(r.below(2) ? 4 : 64);
    bytes ins(n);
    for (auto& b : ins)
      b = (std::uint8_t)r.next();
    d.insert(d.begin() + at, ins.begin(), ins.end());
    break;
  }
  case 5:
  case 6: // 32-bit boundary value
    put_le(d, field_pos(r, d, 4), B32[r.below(sizeof B32 / sizeof *B32)], 4);
    break;
  case 7: // 16-bit boundary value
    // The first ten entries of B32, up to 0xffff, are those that fit in 16 bits. New values must
    // keep that order, or this count must change with them.
    put_le(d, field_pos(r, d, 2), B32[r.below(10)], 2);
    break;
  case 8: // a double that no sane file holds: NaN, infinities, huge, tiny
    put_le(d, field_pos(r, d, 8), D64[r.below(sizeof D64 / sizeof *D64)], 8);
    break;
  default: { // a copy of one part over another
    std::size_t n = 1 + r.below(32), from = r.below(d.size()), to = r.below(d.size());
    // Copies forwards in place, so overlapping ranges repeat bytes: from 0 to 1, the first byte
    // spreads over the whole run.
    for (std::size_t i = 0; i < n && from + i < d.size() && to + i < d.size(); ++i)
      d[to + i] = d[from + i];
    break;
  }
  }
}

// Turns the target's name into the generator's start value: each run of a target repeats its
// sequence, and renaming the target changes its mutations.
std::uint64_t name_hash(const char* s) {
  std::uint64_t h = 1469598103934665603ull;
  for (; *s; ++s)
    h = (h ^ (std::uint8_t)*s) * 1099511628211ull;
  return h;
}

// What the last stop wrote, on one line.
std::string stop_text() {
  bytes b = get_file("error.txt");
  std::string s(b.begin(), b.end());
  for (char& c : s)
    if (c == '\r' || c == '\n')
      c = ' ';
  return s;
}

// The same input again with the internal errors' details.
std::string explain(const fuzztarget& t, const bytes& d) {
  // The order matters: fuzz_fresh empties the scratch tree, so message.inf has to be put there
  // afterwards. An empty result means that no error text was left.
  fuzz_fresh();
  put_file("message.inf", nullptr, 0);
  fuzz_one(t, d.data(), d.size());
  return stop_text();
}

int usage() {
  std::fprintf(stderr,
               "usage: %s [--mutations N] [--open] [--write-seeds DIR] [--input FILE]...\n"
               "  runs the regressions, every seed and N mutations of each (default 200)\n"
               "  --open also runs the regressions that still fail\n"
               "  --write-seeds writes the seeds as files (a libFuzzer corpus) and stops\n"
               "  --input reads each file once and tells how the reader took it\n"
               "  --fixup mends each input's checksum first, where the target knows how\n",
               Fuzztarget.name);
  return 2;
}

} // namespace

// Exit status: 0 when nothing failed, 1 for a failed seed or seeds that could not be made or
// written, 2 for bad arguments. With --input it is 0 even if a reader refuses the file.
int main(int argc, char** argv) {
  long mutations = 200;
  bool open = false;
  std::string seeddir;
  std::vector<std::string> inputs;
  bool mend = false;
  for (int i = 1; i < argc; ++i) {
    // An option that lacks its value fails this test and falls through to usage.
    if (!std::strcmp(argv[i], "--mutations") && i + 1 < argc)
      mutations = std::atol(argv[++i]);
    else if (!std::strcmp(argv[i], "--open"))
      open = true;
    else if (!std::strcmp(argv[i], "--fixup"))
      mend = true;
    else if (!std::strcmp(argv[i], "--input") && i + 1 < argc)
      inputs.push_back(std::filesystem::absolute(argv[++i]).string());
    else if (!std::strcmp(argv[i], "--write-seeds") && i + 1 < argc)
      seeddir = std::filesystem::absolute(argv[++i]).string(); // the run moves to its scratch tree
    else
      return usage();
  }
  const fuzztarget& t = Fuzztarget;

  if (!inputs.empty()) {
    for (const std::string& in : inputs) {
      bytes d = get_file(in);
      if (mend && t.fixup)
        t.fixup(d);
      std::string why = explain(t, d);
      std::printf("%s: %s\n", in.c_str(), why.empty() ? "read without a stop" : why.c_str());
    }
    fuzz_cleanup();
    return 0;
  }

  std::vector<bytes> seeds;
  fuzz_fresh();
  put_file("message.inf", nullptr, 0); // internal errors then say what they are
  // Seeds are made outside fuzz_one, so an error stop has to be caught here.
  try {
    t.seeds(seeds);
  } catch (const program_exit&) {
    std::printf("FAIL %s: making the seeds stopped: %s\n", t.name, stop_text().c_str());
    return 1;
  }
  if (seeds.empty()) {
    std::printf("%s: no seeds\n", t.name);
    return 1;
  }
  if (!seeddir.empty()) {
    std::filesystem::create_directories(seeddir);
    for (std::size_t i = 0; i < seeds.size(); ++i) {
 std::string p = seeddir + "/" + t.name + "-seed" + std::to_string(i);
      std::FILE* f = std::fopen(p.c_str(), "wb");
      if (!f || std::fwrite(seeds[i].data(), 1, seeds[i].size(), f) != seeds[i].size()) {
        std::printf("cannot write %s\n", p.c_str());
        return 1;
      }
      std::fclose(f);
    }
    std::printf("%s: %zu seeds written to %s\n", t.name, seeds.size(), seeddir.c_str());
    fuzz_cleanup();
    return 0;
  }

  int failed = 0, passed = 0, skipped = 0;
  if (t.regressions)
    for (const regression& g : t.regressions()) {
      if (g.open && !open) {
        ++skipped;
        continue;
      }
      fuzz_fresh();
      // The result is ignored: a regression passes by being refused as well as by being read.
      fuzz_one(t, g.data.data(), g.data.size()); // a fault ends the run under the sanitizers
      ++passed;
    }

  // A seed the reader refuses proves nothing about its mutations.
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    fuzz_fresh();
    if (fuzz_one(t, seeds[i].data(), seeds[i].size())) {
      ++passed;
    } else {
      std::printf("FAIL %s: seed %zu (%zu bytes) was refused: %s\n", t.name, i, seeds[i].size(),
                  explain(t, seeds[i]).c_str());
      ++failed;
    }
  }

  // One generator runs through the seeds in turn, so a different --mutations count or an added
  // seed also changes what later seeds get.
  prng r{name_hash(t.name)};
  long accepted = 0, total = 0;
  for (std::size_t i = 0; i < seeds.size(); ++i)
    for (long k = 0; k < mutations; ++k) {
      // Starts again from the untouched seed, so damage does not pile up from one round to the
      // next.
      bytes d = seeds[i];
      // Two times in three this gives 1 or 2 mutations, otherwise 1 to 8.
      int times = 1 + (int)r.below(r.below(3) ? 2 : 8);
      for (int j = 0; j < times; ++j)
        mutate_once(r, d);
      // About half of the inputs keep their stale checksum, so both the check and the code behind
      // it get exercised.
      if (t.fixup && r.below(2))
        t.fixup(d);
      fuzz_fresh();
      // Adds 1 for an input read without a stop, 0 for a refusal. Refusing a mutated input is no
      // failure, so the total joins passed below.
      accepted += fuzz_one(t, d.data(), d.size());
      ++total;
    }
  passed += (int)total;
  std::printf("%s: %zu seeds, %ld mutations (%ld read without a stop), %d open regressions skipped\n",
              t.name, seeds.size(), total, accepted, skipped);
  std::printf("%d passed, %d failed\n", passed, failed);
  fuzz_cleanup();
  return failed ? 1 : 0;
}
