// Every reason a level cannot be played or will not look as written, for the tools and the editor.
#pragma once

#include <string>
#include <vector>

class topol;
class lgrfile;
struct leveltextlines;

// The part of a level a fault is about, to find its line in a text.
enum class levelpart { level, polygon, object, picture, lgr, ground, sky, checksum };

struct levelfault {
  bool error = true;     // the level cannot be played; else it only looks other than written
  levelpart part = levelpart::level;
  int index = -1;        // slot of the polygon, object or picture
  int vertex = -1;       // vertex of the polygon, when one is meant
  std::string text;      // the reason, naming the part (counted from 1)
};

// The largest extent of the solid polygons that the segment grid holds (in units,
// exclusive): the grid has at most 200 cells of 1 unit with a margin of 6 on each side.
constexpr double LEVEL_MAXEXTENT = 188.0;

// The faults of level t (the topology check may nudge vertices of it) drawn with the
// set l; no set: names are not checked. stored: t came from a text that gives its header
// values, whose checksum must then fit.
std::vector<levelfault> level_faults(topol& t, const lgrfile* l, bool stored = false);

// The set the game draws t with: its own when lgr/ has it, else "default". Empty when
// even that is missing.
std::string level_set_name(const topol& t);

// Why the game's level list leaves out a file of this name (a plain file name), or plays
// another level for it; empty when the file is listed and played.
std::string level_name_unlisted(const std::string& name);

// "polygon 2, vertex 5: ..." with "line N: " before it when lines tell where it stands.
std::string levelfault_line(const levelfault& f, const leveltextlines* lines);
