// Files served from memory: the readers see them as regular files ahead of the disk's.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/files.h"
#include "support/testsupport.h"

namespace {

// The comma expression lets a bool's initializer register the hook before main runs, so files put
// by one test are cleared at the reset and do not show up in another.
const bool Registered = (on_test_reset(memory_files_clear), true);

void put(const std::string& path, const std::string& s) { memory_file(path, s.data(), s.size()); }

// Reads from the current position to the end; c is an int so that a 0xff byte is not taken for
// EOF.
std::string read_all(std::FILE* f) {
  std::string s;
  for (int c; (c = std::getc(f)) != EOF;)
    s += (char)c;
  return s;
}

} // namespace

TEST(memfiles, found_as_the_disk_finds_files_and_ahead_of_it) {
  std::filesystem::create_directory("lev");
  spit("lev/hill.lev", "disk");
  put("lev/Hill.LEV", "memory");
  EXPECT_EQ(resolve_ci("lev/hill.lev"), "lev/Hill.LEV");
  // A third spelling, matching neither the disk's name nor the memory's, so only a lookup that
  // ignores case finds it.
  std::FILE* f = fopen_ci("lev/HILL.lev", "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(read_all(f), "memory");
  std::fclose(f);
  // Another directory is another file; writes and updates go to the disk.
  EXPECT_EQ(resolve_ci("hill.lev"), "");
  f = fopen_ci("lev/hill.lev", "r+b");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(read_all(f), "disk");
  std::fclose(f);
  // With the memory copy gone, the same read open that gave "memory" reaches the disk's file.
  memory_files_clear();
  f = fopen_ci("lev/hill.lev", "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(read_all(f), "disk");
  std::fclose(f);
}

TEST(memfiles, each_open_has_its_own_position_and_the_size_limit_holds) {
  put("a.bin", "0123456789");
  std::FILE* a = fopen_ci("a.bin", "rb");
  std::FILE* b = fopen_ci("a.bin", "rb");
  ASSERT_TRUE(a && b);
  // Moving a to 7 must leave b at 0, though both were opened from one memory file.
  std::fseek(a, 7, SEEK_SET);
  EXPECT_EQ(std::getc(b), '0');
  EXPECT_EQ(std::getc(a), '7');
  std::fseek(b, 0, SEEK_END);
  EXPECT_EQ(std::ftell(b), 10);
  std::fclose(a);
  std::fclose(b);

  std::vector<unsigned char> out;
  std::string why;
  EXPECT_TRUE(read_whole_file("a.bin", 10, out, why)) << why;
  EXPECT_EQ(out.size(), 10u);
  // The limit is inclusive: ten bytes pass at 10 and fail at 9.
  EXPECT_FALSE(read_whole_file("a.bin", 9, out, why));
  EXPECT_EQ(why, "longer than 9 bytes");
  // A second put under the same name replaces the contents; an empty file still counts as found.
  put("a.bin", "");
  EXPECT_TRUE(read_whole_file("A.BIN", 0, out, why)) << why;
  EXPECT_TRUE(out.empty());
}

TEST(memfiles, listed_with_the_disk_and_hiding_its_file_of_the_same_name) {
  std::filesystem::create_directory("rec");
  spit("rec/one.rec", "");
  spit("rec/two.rec", "");
  put("rec/TWO.rec", "x");
  put("rec/three.rec", "x");
  put("rec/.hidden.rec", "x");
  put("three.rec", "x");
  // TWO.rec stands in for two.rec, the dot name is left out, and capitals sort before small
  // letters.
  EXPECT_EQ(list_dir("rec", "*.rec"), (std::vector<std::string>{"TWO.rec", "one.rec", "three.rec"}));
  put("lev/only.lev", "x"); // no such directory on the disk
  EXPECT_EQ(list_dir("lev", "*.lev"), (std::vector<std::string>{"only.lev"}));
}
