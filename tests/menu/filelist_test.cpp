// Directory listings by pattern and the name order of file lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/error.h"
#include "menu/filelist.h"
#include "support/testsupport.h"

// Collects the names in the order fifirst and finext hand them out, so the tests check sorting as
// well as matching. A nonzero result from either call means there is no further name.
static std::vector<std::string> listing(const char* pattern) {
  std::vector<std::string> got;
  char name[LISTNAMESIZE];
  // Returns without ficlose, because a search that finds nothing leaves no listing open and
  // ficlose would stop the program.
  if (fifirst(pattern, name))
    return got;
  do
    got.push_back(name);
  while (!finext(name));
  ficlose();
  return got;
}

TEST(filelist, names_matching_the_pattern_in_8_3_form) {
  std::filesystem::create_directories("lev");
  for (const char* n : {"a.lev", "B.LEV", "abcdefgh.lev", "abcdefghi.lev", "ab.cdefgh.lev", "x.rec", "lev.txt",
                        "q.y.lev"})
    spit(std::string("lev/") + n, "");
  // A directory whose name fits both the pattern and the length limits; its absence from the
  // expected lists shows that only files are listed.
  std::filesystem::create_directories("lev/sub.lev");
  // 8 before the dot is taken, 9 is not; 12 characters in all are taken, 13 are not.
  EXPECT_EQ(listing("lev/*.lev"), (std::vector<std::string>{"B.LEV", "a.lev", "abcdefgh.lev", "q.y.lev"}));
  // The capital pattern finds lower-case names, so case does not matter in matching.
  EXPECT_EQ(listing("lev/a*.LEV"), (std::vector<std::string>{"a.lev", "abcdefgh.lev"}));
}

TEST(filelist, a_matching_name_left_out_is_named_once_on_standard_error) {
  std::filesystem::create_directories("lev");
  // The .txt name is too long as well, but it does not match the pattern and so must not be
  // reported.
  for (const char* n : {"a.lev", "abcdefghi.lev", "ab.cdefgh.lev", "abcdefghi.txt"})
    spit(std::string("lev/") + n, "");
  testing::internal::CaptureStderr();
  EXPECT_EQ(listing("lev/*.lev"), (std::vector<std::string>{"a.lev"}));
  // The second pass must add nothing to the captured text, which holds one line for each name left
  // out.
  EXPECT_EQ(listing("lev/*.lev"), (std::vector<std::string>{"a.lev"}));
  const char* why = " is not listed: the lists take names of at most 8 characters before the first dot and 12 in all\n";
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            std::string("mofl: lev/ab.cdefgh.lev") + why + "mofl: lev/abcdefghi.lev" + why);
}

TEST(filelist, nothing_found_leaves_no_listing_open) {
  char name[LISTNAMESIZE] = "keep";
  EXPECT_EQ(fifirst("rec/*.rec", name), 1);
  std::filesystem::create_directories("rec");
  spit("rec/toolongname.rec", "");
  EXPECT_EQ(fifirst("rec/*.rec", name), 1);
  // The stop proves that neither failed fifirst, with no directory or with only an 11-character
  // stem, left a listing open.
  EXPECT_EQ(expect_named_stop([] { ficlose(); }), internal_stop("ficlose: no listing open"));
}

TEST(filelist, one_listing_at_a_time) {
  std::filesystem::create_directories("lev");
  spit("lev/a.lev", "");
  spit("lev/b.lev", "");
  char name[LISTNAMESIZE];
  EXPECT_EQ(expect_named_stop([&] { finext(name); }), internal_stop("finext: no listing open"));
  hibavolt = false;
  ASSERT_EQ(fifirst("lev/*.lev", name), 0);
  EXPECT_EQ(expect_named_stop([&] { fifirst("lev/*.lev", name); }), internal_stop("fifirst: a listing is open"));
  // The refused fifirst has not disturbed the open listing, which goes on to its second name.
  EXPECT_EQ(finext(name), 0);
  EXPECT_STREQ(name, "b.lev");
  EXPECT_EQ(finext(name), 1);
  // Asking again past the end is allowed and gives 1 again; the listing stays open until ficlose.
  EXPECT_EQ(finext(name), 1);
  ficlose();
  EXPECT_EQ(fifirst("lev/*.lev", name), 0) << "a closed listing can be opened again";
  EXPECT_STREQ(name, "a.lev");
  ficlose();
}

struct ordercase {
  const char *a, *b;
  // 1 if a may stand before b, which includes equal names; 0 if b must come first.
  int before;
};

// Found by googletest through the argument's type, so a failed case prints its two names.
static void PrintTo(const ordercase& c, std::ostream* os) { *os << c.a << " / " << c.b; }

class name_order_table : public testing::TestWithParam<ordercase> {};

TEST_P(name_order_table, sorts_without_case_and_capitals_first_on_a_tie) {
  EXPECT_EQ(name_order(GetParam().a, GetParam().b), GetParam().before) << GetParam().a << " / " << GetParam().b;
}

// Case counts only when the letters are otherwise equal: aBc precedes Abd because c < d, while Abc
// precedes aBc by its first capital. Digits compare as characters, so lev10 precedes lev9 because
// '1' < '9'.
INSTANTIATE_TEST_SUITE_P(names, name_order_table, testing::Values(
  ordercase{"abc", "ABD", 1}, ordercase{"ABD", "abc", 0},
  ordercase{"ab", "abc", 1}, ordercase{"abc", "ab", 0},
  ordercase{"ABC", "abc", 1}, ordercase{"abc", "ABC", 0},
  ordercase{"abc", "abc", 1}, ordercase{"", "", 1}, ordercase{"", "a", 1}, ordercase{"a", "", 0},
  ordercase{"aBc", "Abd", 1}, ordercase{"Abc", "aBc", 1}, ordercase{"aBc", "Abc", 0},
  ordercase{"lev9", "lev10", 0}, ordercase{"lev1", "lev10", 1}, ordercase{"2", "10", 0},
  ordercase{"a_b", "a^b", 0}, ordercase{"a^", "a~", 1}, ordercase{"a~", "a^", 0}, ordercase{"a{", "A[", 0}));
