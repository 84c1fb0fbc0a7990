// Every include in src/ against the layer table of docs/architecture.md, and no cycles between folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One row of the table: what a folder may include besides its own headers.
struct row {
  std::set<std::string> uses; // folders ("gfx/lgr") or headers ("base/error.h")
  bool sdl = false, fltk = false;
};
using table = std::map<std::string, row>; // folder relative to src/

// One #include of a file under src/.
struct include {
  std::string file;   // "sim/ridestep.cpp"
  std::string target; // "level/topol.h", or the <...> name
  bool angled = false;
};

// Backticks are stripped together with blanks, so a quoted folder name in a table cell comes out
// plain. scan() uses this too, to get past the indentation of source lines.
std::string trim(std::string s) {
  auto sp = [](unsigned char c) { return c == ' ' || c == '\t' || c == '`'; };
  while (!s.empty() && sp(s.back()))
    s.pop_back();
  std::size_t i = 0;
  while (i < s.size() && sp(s[i]))
    ++i;
  return s.substr(i);
}

// Empty pieces between separators are kept, but nothing follows a closing separator. The fixture
// row of src/base gives five pieces, the first empty because the line starts with a bar, so the
// columns count from 1 and "may use" is piece 4.
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  std::istringstream in(s);
  while (std::getline(in, cur, sep))
    out.push_back(cur);
  return out;
}

// The rows of the "## Layers" table: | `src/FOLDER` | library | owns | may use |.
table parse_table(const std::string& markdown) {
  table t;
  std::istringstream in(markdown);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    // A "## " heading opens or closes the section; a deeper "### " heading leaves it as it is.
    if (line.rfind("## ", 0) == 0)
      inside = line == "## Layers";
    if (!inside || line.rfind("| `src/", 0) != 0)
      continue;
    std::vector<std::string> cols = split(line, '|');
    if (cols.size() < 5)
      continue;
    // Drops "src/", since the paths scan_tree() makes are relative to src/.
    std::string folder = trim(cols[1]).substr(4);
    row r;
    for (const std::string& e : split(cols[4], ',')) {
      std::string u = trim(e);
      // An empty last cell trims to nothing and leaves uses empty: the folder still gets a row,
      // but of the quoted includes it may use only its own headers.
      if (u.empty())
        continue;
      if (u == "SDL")
        r.sdl = true;
      else if (u == "FLTK")
        r.fltk = true;
      else
        r.uses.insert(u);
    }
    t[folder] = r;
  }
  return t;
}

// Cuts at the last slash, so "platform/sdl/x.cpp" belongs to "platform/sdl", which needs a row of
// its own; a path without a slash gives the empty folder.
std::string folder_of(const std::string& path) {
  std::size_t k = path.rfind('/');
  return k == std::string::npos ? std::string() : path.substr(0, k);
}

// The folders whose includes form a cycle, as "a -> b -> a" texts.
std::vector<std::string> cycles(const std::map<std::string, std::set<std::string>>& g) {
  std::vector<std::string> out;
  std::map<std::string, int> state; // 0 new, 1 on the path, 2 done
  std::vector<std::string> path;
  // Depth-first walk. path holds the folders from the start to the current one, and those are the
  // ones in state 1; both are undone on the way out, or a folder merely reached twice would look
  // like a cycle.
  std::function<void(const std::string&)> visit = [&](const std::string& n) {
    state[n] = 1;
    path.push_back(n);
    auto it = g.find(n);
    if (it != g.end())
      for (const std::string& m : it->second) {
        // m is still on the path, so the cycle is the stretch from m to the end: with the path a,
        // b, c and m = a the text is "a -> b -> c -> a".
        if (state[m] == 1) {
          std::string c;
          for (auto p = std::find(path.begin(), path.end(), m); p != path.end(); ++p)
            c += *p + " -> ";
          out.push_back(c + m);
        } else if (state[m] == 0) {
          visit(m);
        }
      }
    path.pop_back();
    state[n] = 2;
  };
  // Folders not reached yet are tried as new starts, in the sorted order of the map, which keeps
  // the report stable.
  for (const auto& [n, _] : g)
    if (state[n] == 0)
      visit(n);
  return out;
}

// Every arrow the table does not allow, every unknown folder, every cycle.
std::vector<std::string> violations(const table& t, const std::vector<include>& incs) {
  std::vector<std::string> out;
  std::map<std::string, std::set<std::string>> graph;
  for (const include& i : incs) {
    std::string from = folder_of(i.file);
    auto r = t.find(from);
    if (r == t.end()) {
      out.push_back(i.file + ": folder " + from + " has no row in the layer table");
      // Without a row there is nothing to check against, so the arrow does not enter the graph
      // either.
      continue;
    }
    if (i.angled) {
      if (i.target.rfind("SDL", 0) == 0 && !r->second.sdl)
        out.push_back(i.file + ": includes SDL <" + i.target + ">");
      if (i.target.rfind("FL/", 0) == 0 && !r->second.fltk)
        out.push_back(i.file + ": includes FLTK <" + i.target + ">");
      continue;
    }
    std::string to = folder_of(i.target);
    if (to == from)
      continue;
    // The arrow is recorded before the table is asked, so a cycle made up of permitted arrows is
    // still reported.
    graph[from].insert(to);
    // A row may name a whole folder or one header: geom lists base/error.h, which does not open
    // base/frame.h to it.
    if (!r->second.uses.count(to) && !r->second.uses.count(i.target))
      out.push_back(i.file + ": " + from + " may not use " + i.target);
  }
  for (const std::string& c : cycles(graph))
    out.push_back("include cycle: " + c);
  return out;
}

std::string read_file(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The includes of one file's text, as written at the start of a line.
void scan(const std::string& file, const std::string& text, std::vector<include>& out) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::string l = trim(line);
    if (l.rfind("#include", 0) != 0)
      continue;
    l = trim(l.substr(8));
    if (l.size() < 3)
      continue;
    // The opening character picks the closing one; an include of a macro has neither and is
    // skipped. What follows the closing character, such as a comment, is ignored.
    char close = l[0] == '"' ? '"' : l[0] == '<' ? '>' : 0;
    std::size_t end = close ? l.find(close, 1) : std::string::npos;
    if (end == std::string::npos)
      continue;
    out.push_back({file, l.substr(1, end - 1), l[0] == '<'});
  }
}

std::vector<include> scan_tree(const fs::path& src) {
  std::vector<include> out;
  for (const auto& e : fs::recursive_directory_iterator(src)) {
    std::string ext = e.path().extension().string();
    if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp"))
      continue;
    // generic_string() gives forward slashes even where the native separator differs; folder_of()
    // and the table rely on them.
    scan(fs::relative(e.path(), src).generic_string(), read_file(e.path()), out);
  }
  return out;
}

std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& x : v)
    s += x + "\n";
  return s;
}

const char* FIXTURE = R"(# Layers of a small tree
## Layers
| folder | library | owns | may use |
|---|---|---|---|
| `src/base` | b | bottom | |
| `src/geom` | g | vectors | `base/error.h` |
| `src/sim` | s | steps | `base/error.h`, `geom` |
| `src/platform/sdl` | p | backend | `base`, SDL |
| `src/render` | r | view | `sim`, `geom` |
## Other
| `src/menu` | m | not a row of the table | `render` |
)";

} // namespace

TEST(layers, the_source_tree_keeps_the_table) {
  fs::path root(MOFL_SOURCE_DIR);
  table t = parse_table(read_file(root / "docs/architecture.md"));
  ASSERT_GE(t.size(), 15u) << "the layer table was not found";
  std::vector<include> incs = scan_tree(root / "src");
  // An empty scan would give no violations and pass, so the count is checked first.
  ASSERT_GT(incs.size(), 100u);
  EXPECT_EQ(joined(violations(t, incs)), "");
}

TEST(layers, the_checker_tells_allowed_arrows_from_forbidden_ones) {
  table t = parse_table(FIXTURE);
  ASSERT_EQ(t.size(), 5u); // the row under "## Other" is not part of the table
  EXPECT_TRUE(t.at("platform/sdl").sdl);
  EXPECT_FALSE(t.at("sim").sdl);
  struct kase {
    include inc;
    std::string found; // "" when the arrow is allowed
  } cases[] = {
      {{"geom/geom.cpp", "geom/vekt2.h"}, ""},           // its own folder
      {{"geom/geom.cpp", "base/error.h"}, ""},           // a header its row names
      {{"geom/geom.cpp", "base/frame.h"}, "geom may not use base/frame.h"}, // its neighbour
      {{"sim/ridestep.cpp", "geom/vekt2.h"}, ""},           // a folder its row names
      {{"sim/ridestep.cpp", "render/view.h"}, "sim may not use render/view.h"},
      {{"render/view.cpp", "base/error.h"}, "render may not use base/error.h"}, // not by transitivity
      {{"platform/sdl/x.cpp", "SDL.h", true}, ""},
      {{"sim/motor.cpp", "SDL.h", true}, "includes SDL <SDL.h>"},
      {{"sim/motor.cpp", "FL/Fl.H", true}, "includes FLTK <FL/Fl.H>"},
      {{"sim/motor.cpp", "cmath", true}, ""},
      {{"menu/menu.cpp", "render/view.h"}, "folder menu has no row"},
  };
  for (const kase& c : cases) {
    // One include at a time: the graph has at most one arrow, between two different folders, so no
    // cycle can mix into the text.
    std::string v = joined(violations(t, {c.inc}));
    if (c.found.empty())
      EXPECT_EQ(v, "") << c.inc.file << " -> " << c.inc.target;
    else
      EXPECT_NE(v.find(c.found), std::string::npos) << c.inc.file << " -> " << c.inc.target << ": " << v;
  }
}

TEST(layers, a_cycle_between_folders_is_found_even_when_the_table_allows_both_arrows) {
  table t = parse_table(R"(## Layers
| `src/a` | a | | `b` |
| `src/b` | b | | `c` |
| `src/c` | c | | `a` |
)");
  std::vector<include> incs;
  scan("a/x.cpp", "#include \"b/y.h\"\n", incs);
  scan("b/y.h", "  #include \"c/z.h\" // a comment\n", incs);
  EXPECT_EQ(joined(violations(t, incs)), "");
  scan("c/z.cpp", "#include <vector>\n#include \"a/x.h\"\n", incs);
  // The vector header is collected as well, which makes four, but it is angled and adds no arrow.
  ASSERT_EQ(incs.size(), 4u);
  EXPECT_EQ(joined(violations(t, incs)), "include cycle: a -> b -> c -> a\n");
}
