// The internal levels and their titles, built from the committed level sources in levels/internal/.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "builder.h"
#include "level/leveltext.h"
#include "level/topol.h"
#include "level/topology.h"

namespace {

// The source of level n; "" when it cannot be read.
std::string level_source(int n, std::string& path) {
  char file[16];
  std::snprintf(file, sizeof file, "%02d.txt", n);
  path = (std::filesystem::path(__FILE__).parent_path() / "levels" / "internal" / file).string();
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void build_internal_levels(databuilder& b) {
  std::string desc;
  for (int n = 1; n <= INTERNALLEVELS; ++n) {
    std::string where;
    std::string source = level_source(n, where);
    if (source.empty())
      builder_fail(where + ": no level source");
    bytes img;
    bool belso;
    std::string msg;
    if (!level_text_image(source, img, belso, msg))
      builder_fail(where + ": " + msg);
    if (!belso)
      builder_fail(where + ": the source is not an internal level");
    const std::string entry = level_internal_entry(n);
    topol t(img.data(), img.size(), entry.c_str(), true);
    topolfault h;
    if (!belso || t.hibas || topolcheck(t, nullptr, &h))
      builder_fail(where + ": the level does not pass the topology check");
    // The title is the level's own name; the list has room for 30 characters.
    std::string title = t.levelname;
    if (title.empty() || title.size() > 30)
      builder_fail(where + ": a title needs 1 to 30 characters");
    b.add_entry(entry, std::move(img));
    desc += title;
    desc += "\n";
  }
  b.add_entry("desclist.txt", bytes(desc.begin(), desc.end()));
}

}  // namespace

static datagen g("internal levels", ORDER_CONTENT, build_internal_levels);
