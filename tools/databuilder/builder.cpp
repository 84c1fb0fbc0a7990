// The data builder's registry and the databuilder operations that content files call.
#include "builder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <strings.h>

#include "base/files.h"

namespace {

struct generator {
  std::string name;
  int order;
  void (*fn)(databuilder&);
};

// Function-local, so registrations from other files' static objects find it constructed.
std::vector<generator>& registry() {
  static std::vector<generator> r;
  return r;
}

} // namespace

datagen::datagen(const char* name, int order, void (*fn)(databuilder&)) {
  registry().push_back({name, order, fn});
}

void builder_fail(const std::string& why) {
  std::fprintf(stderr, "databuilder: %s\n", why.c_str());
  std::exit(1);
}

void run_generators(databuilder& b) {
  std::vector<generator> gens = registry();
  // C++ leaves the registration order across source files unspecified, so sorting a copy by order
  // and then by name fixes the sequence: order 10 runs before 20, and two generators at 50 run
  // alphabetically.
  std::stable_sort(gens.begin(), gens.end(), [](const generator& a, const generator& c) {
    return a.order != c.order ? a.order < c.order : a.name < c.name;
  });
  for (size_t i = 1; i < gens.size(); ++i)
    if (gens[i].name == gens[i - 1].name)
      builder_fail("two generators named " + gens[i].name);
  for (auto& g : gens) {
    std::fprintf(stderr, "databuilder: %s\n", g.name.c_str());
    g.fn(b);
  }
}

void databuilder::add_entry(const std::string& name, bytes content) {
  // The lookup ignores case, so "Menu.abc" is refused once "menu.abc" exists.
  if (entry(name))
    builder_fail("archive entry added twice: " + name);
  entries.emplace_back(name, std::move(content));
}

// Searches linearly and returns a pointer into the entries vector. A later add_entry may
// reallocate that vector and leave the pointer dangling, so finish with it before adding.
const bytes* databuilder::entry(const std::string& name) const {
  for (auto& e : entries)
    if (strcasecmp(e.first.c_str(), name.c_str()) == 0)
      return &e.second;
  return nullptr;
}

std::string databuilder::work(const std::string& name) const { return workdir + "/" + name; }

void databuilder::write_game_file(const std::string& rel, const bytes& content) {
  // Only relative paths pass. The ".." test looks at the raw text, so a name such as "a..b" is
  // refused too.
  if (rel.empty() || rel[0] == '/' || rel.find("..") != std::string::npos)
    builder_fail("bad game file path: " + rel);
  std::filesystem::path p = std::filesystem::path(gamedir) / rel;
  std::error_code ec;
  // With ec an error here does not throw; a missing directory surfaces as the failed write below.
  std::filesystem::create_directories(p.parent_path(), ec);
  if (!write_file_atomic(p.string().c_str(), content.data(), content.size()))
    builder_fail("cannot write " + p.string());
  // Reached only after a successful write, since builder_fail does not return.
  gamefiles.emplace_back(rel, content);
}

bytes databuilder::read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    builder_fail("cannot read " + path);
  return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
