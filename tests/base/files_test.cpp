// User-file helpers: case-blind opening, pattern listing, plain names, safe writes.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/files.h"
#include "support/testsupport.h"

TEST(files, case_blind_open_prefers_exact_name) {
  std::filesystem::create_directory("lev");
  spit("lev/Hill.LEV", "a");
  EXPECT_EQ(resolve_ci("lev/hill.lev"), "lev/Hill.LEV");
  spit("lev/hill.lev", "b");
  EXPECT_EQ(resolve_ci("lev/hill.lev"), "lev/hill.lev");
  EXPECT_EQ(resolve_ci("lev/none.lev"), "");
  EXPECT_EQ(fopen_ci("lev/none.lev", "rb"), nullptr);
}

TEST(files, listing_by_pattern) {
  std::filesystem::create_directory("rec");
  for (const char* n : {"a1.rec", "B2.REC", "c.txt", "ab.rec"})
    spit(std::string("rec/") + n, "");
  EXPECT_EQ(list_dir("rec", "*.rec"), (std::vector<std::string>{"B2.REC", "a1.rec", "ab.rec"}));
  EXPECT_EQ(list_dir("rec", "a?.rec"), (std::vector<std::string>{"a1.rec", "ab.rec"}));
  EXPECT_EQ(list_dir("rec", "*"), (std::vector<std::string>{"B2.REC", "a1.rec", "ab.rec", "c.txt"}));
}

TEST(files, plain_names) {
  EXPECT_TRUE(plain_name("hill.lev"));
  for (const char* bad : {"", "../x.lev", "a/b", "a\\b", ".."})
    EXPECT_FALSE(plain_name(bad)) << bad;
}

TEST(files, atomic_write_keeps_old_file_on_failure) {
  spit("s.dat", "old");
  EXPECT_TRUE(write_file_atomic("s.dat", "new", 3));
  EXPECT_EQ(slurp("s.dat"), "new");
  std::filesystem::create_directory("s.dat.tmp"); // the temporary cannot be created
  EXPECT_FALSE(write_file_atomic("s.dat", "xyz", 3));
  EXPECT_EQ(slurp("s.dat"), "new");
}
