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

  std::vector<std::pair<std::string, bytes>> entries;
};

// A generator runs in ascending order of `order`; later ones may use the
// entries that earlier ones added (the palette of the intro, the fonts, ...).
struct datagen {
  datagen(const char* name, int order, void (*fn)(databuilder&));
};
