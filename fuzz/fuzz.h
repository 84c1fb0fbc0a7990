// The fuzz harness: each file reader as a target that reads one input the way the game does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using bytes = std::vector<std::uint8_t>;

// An input once found to break a reader; open ones still do, so the plain run skips them.
struct regression {
  const char* what;
  bytes data;
  bool open = false;
};

struct fuzztarget {
  const char* name;
  // Puts the input where the reader looks for it and reads it as the game does.
  void (*run)(const std::uint8_t* data, std::size_t size);
  // Small valid files made by the project's own writers (and the built data, when there).
  void (*seeds)(std::vector<bytes>& out);
  // Optional: mends a mutated input's checksum so that mutations get past it.
  void (*fixup)(bytes& data) = nullptr;
  std::vector<regression> (*regressions)() = nullptr;
};

// The one target linked into this binary.
extern const fuzztarget Fuzztarget;

// A fresh backend, fresh module state, no files in memory and none written by the last
// input; the working directory is the scratch tree's game folder (lev/, lgr/, rec/),
// ../files/ the loose data. The tree is made once, in memory where the machine allows.
void fuzz_fresh();
// Frees what only the input needed (its files in memory): libFuzzer scans for leaks after
// every input that ends with more allocations than frees, which is slow and, for memory
// that the next input frees, wrong.
void fuzz_after();
// Removes the scratch tree.
void fuzz_cleanup();
// Runs one input after fuzz_fresh. An error stop is a clean rejection: false.
bool fuzz_one(const fuzztarget& t, const std::uint8_t* data, std::size_t size);

// Helpers for the targets, relative to the working directory. put_file serves the bytes
// from memory to the game's file layer; readers that open files themselves get a real one.
void put_file(const std::string& path, const std::uint8_t* data, std::size_t size);
void put_disk_file(const std::string& path, const std::uint8_t* data, std::size_t size);
bytes get_file(const std::string& path); // from the disk; empty when missing
// Switches the archive to the loose files of ../files/.
void archive_dirmode();
// Seeds taken from the built game data when it is there (path absolute or "" to skip).
void add_built(std::vector<bytes>& out, const std::string& path);
std::string built_files_dir(); // the loose archive entries, or ""
std::string built_game_dir();  // the game directory, or ""
// A copy of a valid default.lgr in lgr/, kept across inputs; false when none could be made.
bool have_default_lgr();
// The graphics tests' small complete set as a file image; false where it is not built in.
bool small_lgr(bytes& out);

// Shared by the targets of one kind of file.
class recorder;
void rec_play(recorder* r);                // played back at odd times, as the replay does
void rec_seeds(std::vector<bytes>& out);   // one- and two-rider files made by saverec
bytes state_scrambled(const std::uint8_t* data, std::size_t size);
void state_seeds(std::vector<bytes>& out); // plain records of a fresh and a busy state
