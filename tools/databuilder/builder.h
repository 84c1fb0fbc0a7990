// The data builder's registry: each content file registers a generator that adds entries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using bytes = std::vector<std::uint8_t>;

struct databuilder {
  std::string gamedir;  // the game directory (mofl.res, lgr/, lev/, rec/ go here)
  std::string filesdir; // loose copies of the archive's entries
  std::string workdir;  // scratch space for files written through the core's own writers
  // An entry of mofl.res (also written as a loose file under filesdir).
  void add_entry(const std::string& name, bytes content);
  // A file of the game directory, path relative to it ("lgr/default.lgr").
  void write_game_file(const std::string& rel, const bytes& content);
  // Reads a whole file (for content written with the core's own writers).
  static bytes read_file(const std::string& path);
  // An entry added earlier (name without regard to case), or null.
  const bytes* entry(const std::string& name) const;
  // workdir + "/" + name: where content files let the core's writers write.
  std::string work(const std::string& name) const;

  std::vector<std::pair<std::string, bytes>> entries;
  std::vector<std::pair<std::string, bytes>> gamefiles; // what write_game_file wrote, for the install tree
};

// A generator runs in ascending order of `order` (ties by name); later ones may
// use the entries that earlier ones added (the palette of the intro, the fonts, ...).
struct datagen {
  datagen(const char* name, int order, void (*fn)(databuilder&));
};

// Ends the builder with a message on standard error and a non-zero exit.
[[noreturn]] void builder_fail(const std::string& why);

// Orders of the generators that others build on.
constexpr int ORDER_PALETTE = 10; // the menu palette and the intro picture
constexpr int ORDER_FONTS = 20;
constexpr int ORDER_CONTENT = 50; // sounds, graphics sets, levels, replays

// The desktop icons motoflux-48.png, -128.png and -256.png in dir.
void write_icons(const std::string& dir);

// Runs every registered generator in order (used by main).
void run_generators(databuilder& b);
