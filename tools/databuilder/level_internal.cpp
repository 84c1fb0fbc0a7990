// The internal levels and their titles: a family of rolling rides, longer and hillier as the number grows.
#include <cmath>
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

// One title per level, at most 30 characters each.
const char* const Titles[INTERNALLEVELS] = {
    "Warm Up",           "Easy Going",        "Gentle Waves",      "Sunday Stroll",     "Little Bumps",
    "Green Lane",        "Soft Landing",      "Rolling Along",     "Meadow Run",        "Breezy",
    "Pebble Lane",       "Long Valley",       "Cloud Chaser",      "Riverside",         "Over and Under",
    "Hill Hopper",       "Morning Ride",      "Wavelength",        "Golden Fields",     "Berry Patch",
    "Sunset Strip",      "Camel Back",        "Quiet Road",        "Tall Grass",        "Pancake Plains",
    "Orchard Loop",      "Swell",             "Far Away",          "Country Mile",      "Rocking Horse",
    "Barnyard",          "Haystack Hills",    "Windmill Way",      "Lazy River",        "Steady Now",
    "Switchback",        "Big Dipper",        "Two Hundred Yards", "Long Haul",         "Evening Glow",
    "Heather Moor",      "Seven Seas",        "Sand Runner",       "Long Way Home",     "Ups and Downs",
    "Open Country",      "Ridge Line",        "Endurance",         "Wide Horizon",      "Starlight",
    "Mountain Foot",     "Never Ending",      "Grand Tour",        "Dusk",              "The Long Finale",
};

constexpr double ROOF = -14;  // the sky's top, above every floor

// The floor's height under x (negative is up).
double floor_at(int n, double x) {
  double amp = 0.15 + 0.003 * n;
  double freq = 0.07 + 0.02 * (n % 3);
  return amp * std::sin(freq * x + 0.7 * n) + 0.5 * amp * std::sin(0.61 * freq * x + 1.3 * n);
}

double length_of(int n) { return 20 + 1.2 * n; }

std::string num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.3f", v);
  return b;
}

// The text form of internal level n: start at the right end, the flower at the left,
// food on the way; throttle alone carries the bike from one to the other.
std::string level_source(int n) {
  double len = length_of(n);
  std::ostringstream o;
  o << "motoflux-level 1\n";
  o << "variant internal\n";
  o << "name \"" << Titles[n - 1] << "\"\n";
  o << "lgr \"default\"\nground \"ground\"\nsky \"sky\"\n";
  o << "seed " << 5000 + n << "\n";
  o << "polygon\n";
  o << "  " << num(len + 3) << " " << num(ROOF) << "\n";
  o << "  -3 " << num(ROOF) << "\n";
  for (double x = -3; x < len + 3 - 1e-9; x += 1.5)
    o << "  " << num(x) << " " << num(floor_at(n, x)) << "\n";
  o << "  " << num(len + 3) << " " << num(floor_at(n, len + 3)) << "\n";
  o << "end\n";
  o << "object start " << num(len - 1) << " " << num(floor_at(n, len - 1) - 0.8) << "\n";
  int foods = 1 + n / 14;
  for (int f = 1; f <= foods; ++f) {
    double x = len * f / (foods + 1);
    o << "object food " << num(x) << " " << num(floor_at(n, x) - 1.0) << "\n";
  }
  o << "object exit 1.5 " << num(floor_at(n, 1.5) - 0.8) << "\n";
  // Trees and bushes stand on the floor (their heights as the default set draws them).
  struct plant {
    const char* name;
    double height, distance;
  } plants[] = {{"tree", 2.55, 650}, {"bush", 0.75, 450}, {"pine", 2.55, 700}, {"bush", 0.75, 450}};
  int k = n;
  for (double x = 6 + n % 5; x < len - 4; x += 9 + (k * 7) % 6, ++k) {
    const plant& p = plants[k % 4];
    o << "picture " << num(x) << " " << num(floor_at(n, x + 0.5) - p.height) << " \"" << p.name
      << "\" \"\" \"\" " << p.distance << " U\n";
  }
  for (double x = 12; x < len; x += 28)
    o << "picture " << num(x) << " " << num(ROOF + 3 + std::fmod(x * 0.37, 2.5)) << " \""
      << ((int)x % 3 ? "cloud1" : "cloud2") << "\" \"\" \"\" 900 S\n";
  return o.str();
}

// The committed source of level n, or "" when it has none yet.
std::string committed_source(int n) {
  char file[16];
  std::snprintf(file, sizeof file, "%02d.txt", n);
  std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "levels" / "internal" / file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void build_internal_levels(databuilder& b) {
  std::string desc;
  for (int n = 1; n <= INTERNALLEVELS; ++n) {
    std::string where = "internal level " + std::to_string(n);
    std::string source = committed_source(n);
    bool placeholder = source.empty();
    if (placeholder)
      source = level_source(n);
    bytes img;
    bool belso;
    std::string msg;
    if (!level_text_image(source, img, belso, msg))
      builder_fail(where + ": " + msg);
    if (!belso)
      builder_fail(where + ": the source is not an internal level");
    char entry[16];
    std::snprintf(entry, sizeof entry, "QWQUU%03d.LEB", n);
    topol t(img.data(), img.size(), entry, true);
    topolfault h;
    if (!belso || t.hibas || topolcheck(t, nullptr, &h))
      builder_fail(where + ": the level does not pass the topology check");
    // The title is the level's own name.
    std::string title = placeholder ? Titles[n - 1] : t.levelname;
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
