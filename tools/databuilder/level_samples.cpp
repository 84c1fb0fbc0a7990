// The sample levels: built from their text sources in levels/ with the game's own level writer.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "builder.h"
#include "level/leveltext.h"
#include "level/topology.h"

namespace fs = std::filesystem;

static void build_sample_levels(databuilder& b) {
  fs::path dir = fs::path(__FILE__).parent_path() / "levels";
  std::error_code ec;
  std::vector<fs::path> texts;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().extension() == ".txt")
      texts.push_back(e.path());
  if (ec || texts.empty())
    builder_fail("no level sources in " + dir.string());
  std::sort(texts.begin(), texts.end());
  for (const fs::path& p : texts) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    bytes img;
    bool belso;
    std::string msg;
    if (!level_text_image(s.str(), img, belso, msg))
      builder_fail(p.string() + ": " + msg);
    std::string name = p.stem().string() + ".lev";
    if (belso || name.size() > 12)
      builder_fail(p.string() + ": a sample level is a lev file with an 8.3 name");
    // A sample that could not be played is a fault of its source.
    topol t(img.data(), img.size(), name.c_str(), false);
    topolfault h;
    if (t.hibas || topolcheck(t, nullptr, &h))
      builder_fail(p.string() + ": the level does not pass the topology check");
    // The check leaves these to the ride, which stops on a level without one start.
    int starts = 0, exits = 0;
    for (const kerek* k : t.objects) {
      starts += k && k->tipus == KEREK_START;
      exits += k && k->tipus == KEREK_EXIT;
    }
    if (starts != 1 || exits < 1)
      builder_fail(p.string() + ": a sample level needs one start and an exit");
    b.write_game_file("lev/" + name, img);
  }
}

static datagen g("level samples", 50, build_sample_levels);
