// Every non-English name declared in a header of src/ has a row in docs/glossary.md, and every row still names something.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "namecheck.h"

namespace fs = std::filesystem;
using namespace namecheck;

namespace {

// A file that cannot be opened reads as an empty string, so the tests below check separately that
// they got something.
std::string read(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

const fs::path Root = MOFL_SOURCE_DIR;
const char* const Dictionary = "/usr/share/dict/american-english";

// Sections and repeats are dropped: one row anywhere is enough to cover a name.
std::set<std::string> names_of(const std::vector<row>& rows) {
  std::set<std::string> out;
  for (const row& r : rows)
    out.insert(r.name);
  return out;
}

} // namespace

// HTTPServer covers the end of a run of capitals. getxsize stays whole because words looks at
// case, digits and underscores only; finding get, x and size inside it is left to english.
TEST(names, words_split_at_underscores_digits_and_case) {
  struct {
    const char* id;
    std::vector<std::string> w;
  } cases[] = {
      {"motor_alapallas", {"motor", "alapallas"}},
      {"mkw_getDIstate", {"mkw", "get", "d", "istate"}},
      {"MAX_LGRPICTURE2", {"max", "lgrpicture"}},
      {"Psmallfont1", {"psmallfont"}},
      {"forgatm90", {"forgatm"}},
      {"x1", {"x"}},
      {"rgb_", {"rgb"}},
      {"HTTPServer", {"http", "server"}},
      {"getxsize", {"getxsize"}},
      {"FLAG_TAGHOLDERA", {"flag", "tagholdera"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(words(c.id), c.w) << c.id;
}

TEST(names, english_runs_together_dictionary_words) {
  // A small fixed dictionary keeps the results independent of the word list installed. With hat
  // and hats both in it, hatso still fails: what is left over, "so" or "o", is no accepted piece.
  const std::set<std::string> dict = {"picture", "count", "level", "name", "size", "bike", "font",
                                      "small", "holder", "tag", "flag", "get", "hat", "hats"};
  struct {
    const char* id;
    bool english;
  } cases[] = {
      {"picturecount", true},   {"LEVELNAMESIZE", true}, {"Psmallfont1", true},
      {"getqsize", false},      // a lone letter inside a run is not a word
      {"xcount", true},         {"COLOR_BIKEA", false},  // "color" is not in this dictionary
      {"FLAG_TAGHOLDERA", true}, {"bikec", false},       // no lone c at the end
      {"kepszam", false},       {"hatso", false},        {"hatsoa", false},
      {"lgrpicture", true},     {"pi", true},            {"ok", true},
      {"x", true},              {"sz", false},             {"ij", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(english(c.id, dict), c.english) << c.id;
}

TEST(names, declared_finds_types_functions_fields_globals_constants_and_enumerators) {
  // Each kind of text to be left out carries a Hungarian name of its own: kepnev in a comment,
  // kepfajl in an include, MAKRONEV in a macro, kod and ertek as parameters, helyi in a function
  // body. Any of them in the result points to the rule that broke.
  const char* header = R"(// A header "with" kepnev in a comment.
#pragma once
#include "x/kepfajl.h"
#define MAKRONEV 3
constexpr int MAXKEP = 10, MINKEP = 1; // two constants
extern int Kepszam;
extern void (*Kephorog)(const char* szoveg);
[[noreturn]] void leall(int kod);
class kepes : public alap {
public:
  int meret = MAXKEP * 2;
  std::vector<std::pair<int, double>> parok;
  unsigned char* sor[MAXKEP] = {};
  int hossz() const { int helyi = meret; return helyi; }
  vekt2 e{1.0, 0.0};
  enum fajta { egy, ketto = 2, harom } tipus = egy;
private:
  struct belso_t {};
  kepes& operator=(const kepes&) = delete;
};
enum class szin : int { piros, zold };
using kepmutato = kepes*;
inline double negyzet(double ertek) { return ertek * ertek; }
static_assert(MAXKEP > MINKEP, "szoveg");
)";
  // The order is compared too: first appearance in the text, so tipus comes after the enumerators
  // of its own type. alap is expected although it is only named as a base, since it stands right
  // before the brace.
  std::vector<std::string> want = {"MAXKEP", "MINKEP", "Kepszam", "Kephorog", "leall",  "kepes",
                                   "alap",   "meret",  "parok",   "sor",      "hossz",  "e",
                                   "fajta",  "egy",    "ketto",   "harom",    "tipus",  "belso_t",
                                   "szin",   "piros",  "zold",    "kepmutato", "negyzet"};
  EXPECT_EQ(declared(header), want);
}

TEST(names, an_unlisted_hungarian_name_fails_and_its_row_mends_it) {
  const std::set<std::string> dict = {"picture", "count", "draw"};
  const std::string header = "struct picture {\n  int count = 0;\n  int szamlalo = 0;\n};\nvoid draw(int kepek);\n";
  // kepek is not reported along with szamlalo, because it is a parameter.
  EXPECT_EQ(unlisted(header, dict, {}), std::vector<std::string>{"szamlalo"});
  // The row is written with its class, yet it covers the bare field name that declared returns,
  // because glossary_rows splits at "::".
  const std::string md = "## Level\n\n| Name | Meaning |\n|---|---|\n| `picture::szamlalo` | counter |\n";
  EXPECT_TRUE(unlisted(header, dict, names_of(glossary_rows(md))).empty());
  // A row that only mentions the name in its meaning does not count.
  const std::string prose = "| `picture` | holds a `szamlalo` |\n";
  EXPECT_EQ(unlisted(header, dict, names_of(glossary_rows(prose))), std::vector<std::string>{"szamlalo"});
}

TEST(names, glossary_rows_name_identifiers_and_paths_by_section) {
  const std::string md = "# Glossary\n\n## Words\n\n| Word | English |\n|---|---|\n| `kep` | picture |\n\n"
                         "## Level\n\n| Name | Meaning | Where |\n|---|---|---|\n"
                         "| `gyuru::beszur`, `gyuru` | insert | `level/topol.h` |\n"
                         "| `src/sim/contact.cpp` | contact | |\n";
  std::vector<row> rows = glossary_rows(md);
  // Five: one from the first table, three from the cell with two code spans, where the repeated
  // gyuru is kept, and the path. `level/topol.h` is in the third cell and does not count. The
  // assertion also guards the indexing below.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].name, "kep");
  EXPECT_EQ(rows[0].section, "Words");
  EXPECT_EQ(rows[1].name, "gyuru");
  EXPECT_EQ(rows[2].name, "beszur");
  EXPECT_EQ(rows[3].name, "gyuru");
  EXPECT_EQ(rows[4].name, "src/sim/contact.cpp");
  EXPECT_EQ(rows[4].section, "Level");
}

TEST(names, every_hungarian_name_of_a_header_has_a_glossary_row) {
  std::set<std::string> dict = load_words(Dictionary);
  // Without the word list nearly every name would be reported; stopping here leaves one message
  // that gives the cause.
  ASSERT_GT(dict.size(), 10000u) << "the English word list " << Dictionary << " is missing (package wamerican)";
  std::set<std::string> glossary = names_of(glossary_rows(read(Root / "docs/glossary.md")));
  // An unreadable glossary would likewise show up as a flood of missing rows.
  ASSERT_FALSE(glossary.empty());
  int headers = 0;
  for (const auto& e : fs::recursive_directory_iterator(Root / "src")) {
    if (e.path().extension() != ".h")
      continue;
    ++headers;
    // ADD_FAILURE does not stop the test, so one run lists all the missing names of all headers.
    for (const std::string& id : unlisted(read(e.path()), dict, glossary))
      ADD_FAILURE() << fs::relative(e.path(), Root).string() << ": " << id << " has no row in docs/glossary.md";
  }
  // A walk that found no headers would report nothing and pass; the count rules that out.
  EXPECT_GT(headers, 30);
}

// A row for a name the code no longer has would mislead the reader.
TEST(names, every_glossary_row_names_something_in_the_code) {
  // Every run of letters, digits and underscores is collected, comments and strings included, so a
  // name mentioned only in a comment still keeps its row alive.
  std::set<std::string> code;
  for (const char* dir : {"src", "tools", "tests", "bench", "fuzz"})
    for (const auto& e : fs::recursive_directory_iterator(Root / dir)) {
      std::string ext = e.path().extension().string();
      if (ext != ".h" && ext != ".cpp")
        continue;
      std::string t = read(e.path()), cur;
      // The added blank flushes a name that ends the file.
      for (char c : t + " ") {
        if (std::isalnum((unsigned char)c) || c == '_')
          cur += c;
        else if (!cur.empty()) {
          code.insert(cur);
          cur.clear();
        }
      }
    }
  for (const row& r : glossary_rows(read(Root / "docs/glossary.md"))) {
    // Rows of this section explain parts of names, such as kep, which need not occur in the code
    // as whole identifiers.
    if (r.section == "Words")
      continue;
    // The same test by which glossary_rows keeps a path whole; such a name is looked up as a file
    // under Root instead of among the identifiers.
    if (r.name.find('/') != std::string::npos || r.name.find('.') != std::string::npos)
      EXPECT_TRUE(fs::exists(Root / r.name)) << r.name << " (" << r.section << ") is no file of the tree";
    else
      EXPECT_TRUE(code.count(r.name)) << r.name << " (" << r.section << ") is named nowhere in the code";
  }
}
