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

// A fresh backend, fresh module state and an emptied scratch tree; the working
// directory is its game folder (lev/, lgr/, rec/), ../files/ the loose data.
void fuzz_fresh();
// Removes the scratch tree.
void fuzz_cleanup();
// Runs one input after fuzz_fresh. An error stop is a clean rejection: false.
bool fuzz_one(const fuzztarget& t, const std::uint8_t* data, std::size_t size);

// Helpers for the targets, relative to the working directory.
void put_file(const std::string& path, const std::uint8_t* data, std::size_t size);
bytes get_file(const std::string& path); // empty when missing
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
