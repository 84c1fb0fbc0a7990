// User-file helpers: case-blind opening, pattern listing, plain names, safe writes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "base/files.h"
#include "support/testsupport.h"

// Runs the file helpers against real files in the working directory, setting the scene with spit
// and reading results back with slurp. Failures of the atomic write are provoked through the
// global Savefaults, which has to be set back to {} after the failing call, or later writes would
// fail too. Several tests compare names() with an exact list; this shows that no temporary is left
// behind, and it means that a file newly added to such a test must be added to its list.
TEST(files, case_blind_open_prefers_exact_name) {
  std::filesystem::create_directory("lev");
  spit("lev/Hill.LEV", "a");
  EXPECT_EQ(resolve_ci("lev/hill.lev"), "lev/Hill.LEV");
  spit("lev/hill.lev", "b");
  // Both spellings exist now, so this needs a file system that tells upper and lower case apart.
  EXPECT_EQ(resolve_ci("lev/hill.lev"), "lev/hill.lev");
  EXPECT_EQ(resolve_ci("lev/none.lev"), "");
  EXPECT_EQ(fopen_ci("lev/none.lev", "rb"), nullptr);
}

TEST(files, listing_by_pattern) {
  std::filesystem::create_directory("rec");
  for (const char* n : {"a1.rec", "B2.REC", "c.txt", "ab.rec"})
    spit(std::string("rec/") + n, "");
  // Matching ignores case, so *.rec takes B2.REC, while the order goes by byte value: 'B' (66)
  // comes before 'a' (97).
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
  Savefaults.create = true; // the temporary cannot be created
  // Starts as true so that the false seen below must have been written by the call.
  bool opened = true;
  EXPECT_FALSE(write_file_atomic("s.dat", "xyz", 3, &opened));
  Savefaults = {};
  EXPECT_FALSE(opened);
  EXPECT_EQ(slurp("s.dat"), "new");
}


namespace fs = std::filesystem;

// Names in the working directory, this test's scratch directory.
static std::vector<std::string> names(const char* dir = ".") {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(dir))
    out.push_back(e.path().filename().string());
  // directory_iterator promises no order, so the names are sorted before they are compared with a
  // literal list.
  std::sort(out.begin(), out.end());
  return out;
}

// Masking with 07777 drops the file type bits. A file that cannot be examined gives 0, which
// matches none of the modes expected here.
static mode_t mode_of(const char* p) {
  struct stat st;
  return ::stat(p, &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(files, atomic_write_keeps_permissions_and_makes_new_files_by_umask) {
  spit("ro.dat", "old");
  ::chmod("ro.dat", 0444);
  spit("prog", "old");
  ::chmod("prog", 0751);
  EXPECT_TRUE(write_file_atomic("ro.dat", "new", 3));
  EXPECT_TRUE(write_file_atomic("prog", "new", 3));
  EXPECT_EQ(mode_of("ro.dat"), 0444u);
  EXPECT_EQ(mode_of("prog"), 0751u);
  EXPECT_EQ(slurp("ro.dat"), "new");
  // The umask belongs to the whole process, so the old one is put back right after the write. With
  // 027 the mode is 0666 & ~027 = 0640.
  mode_t mask = ::umask(027);
  EXPECT_TRUE(write_file_atomic("fresh.dat", "x", 1));
  ::umask(mask);
  EXPECT_EQ(mode_of("fresh.dat"), 0640u) << "a new file is made as fopen would make it, not 0600";
  // 0666 & ~0777 is 0, so the 0600 expected below holds only if the write grants the owner's bits
  // itself.
  mask = ::umask(0777); // as the browser build's C library reports it
  EXPECT_TRUE(write_file_atomic("locked.dat", "x", 1));
  ::umask(mask);
  EXPECT_EQ(mode_of("locked.dat"), 0600u) << "the owner can always read back what was saved";
  EXPECT_EQ(names(), (std::vector<std::string>{"fresh.dat", "locked.dat", "prog", "ro.dat"}));
}

TEST(files, atomic_write_follows_links_to_the_file_they_name) {
  fs::create_directory("real");
  spit("real/t.dat", "old");
  fs::create_symlink("real/t.dat", "link.dat");
  fs::create_symlink("link.dat", "link2.dat");
  // Two links have to be followed, link2.dat to link.dat to real/t.dat. Renaming the temporary
  // over either link would turn that link into a plain file.
  EXPECT_TRUE(write_file_atomic("link2.dat", "new", 3));
  EXPECT_TRUE(fs::is_symlink("link.dat"));
  EXPECT_TRUE(fs::is_symlink("link2.dat"));
  EXPECT_EQ(slurp("real/t.dat"), "new");
  EXPECT_EQ(names("real"), std::vector<std::string>{"t.dat"}) << "the temporary lives beside the target";
  // A link to a file not made yet makes it; a loop of links is refused.
  fs::create_symlink("real/later.dat", "later.dat");
  EXPECT_TRUE(write_file_atomic("later.dat", "x", 1));
  EXPECT_TRUE(fs::is_symlink("later.dat"));
  EXPECT_EQ(slurp("real/later.dat"), "x");
  // The target is the first argument: loop1 points to loop2, which exists only once the next line
  // points it back to loop1.
  fs::create_symlink("loop2", "loop1");
  fs::create_symlink("loop1", "loop2");
  EXPECT_FALSE(write_file_atomic("loop1", "x", 1));
  EXPECT_TRUE(fs::is_symlink("loop1"));
}

TEST(files, atomic_write_refuses_what_is_not_a_regular_file) {
  fs::create_directory("dir.dat");
  // Opening a pipe for writing normally waits for a reader, and there is none here, so a write
  // that simply opened the name would hang.
  ASSERT_EQ(::mkfifo("pipe.dat", 0644), 0);
  fs::create_symlink("/dev/null", "dev.dat");
  for (const char* p : {"dir.dat", "pipe.dat", "dev.dat", "/dev/null"}) {
    bool opened = false;
    EXPECT_FALSE(write_file_atomic(p, "x", 1, &opened)) << p;
    EXPECT_TRUE(opened) << p << ": its caller tells of a write error";
  }
  EXPECT_TRUE(fs::is_directory("dir.dat"));
  EXPECT_TRUE(fs::is_fifo("pipe.dat"));
  EXPECT_TRUE(fs::is_symlink("dev.dat"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(names(), (std::vector<std::string>{"dev.dat", "dir.dat", "pipe.dat"}));
}

TEST(files, failed_write_removes_its_temporary) {
  spit("s.dat", "old");
  // The values of f are, in order, the file name (null for whichever file is written), create,
  // write_at, flush and rename. size_t(-1) puts the write position out of reach. "S.DAT" hits
  // s.dat because the name is compared without regard to case.
  struct { const char* what; savefaults f; } cases[] = {
      {"write at 0", {nullptr, false, 0, false, false}},
      {"write at 2", {"S.DAT", false, 2, false, false}},
      {"flush", {nullptr, false, std::size_t(-1), true, false}},
      {"rename", {"s.dat", false, std::size_t(-1), false, true}},
  };
  for (auto& c : cases) {
    Savefaults = c.f;
    EXPECT_FALSE(write_file_atomic("s.dat", "new", 3)) << c.what;
    Savefaults = {};
    EXPECT_EQ(slurp("s.dat"), "old") << c.what;
    EXPECT_EQ(names(), std::vector<std::string>{"s.dat"}) << c.what;
  }
  // A fault for another file, or just past the file's end, is no fault.
  Savefaults = {"t.dat", true, 0, true, true};
  EXPECT_TRUE(write_file_atomic("s.dat", "new", 3));
  Savefaults = {};
  spit("s.dat", "old");
  // The three bytes sit at positions 0 to 2, so position 3 is not reached, whereas 2 in the cases
  // above stops the last byte.
  Savefaults.write_at = 3;
  EXPECT_TRUE(write_file_atomic("s.dat", "new", 3));
  Savefaults = {};
  EXPECT_EQ(slurp("s.dat"), "new");
}

TEST(files, stale_temporaries_of_our_naming_only_are_removed) {
  // A temporary's name is a dot, a file name, ".mofl-" and six letters or digits. The near misses
  // have five characters, an underscore among the six, no leading dot or no file name.
  for (const char* n : {".s.dat.mofl-a1B2c3", ".x.mofl-000000", "s.dat", "s.dat.tmp", ".s.dat.mofl-a1B2c", ".mofl-abcdef",
                        "s.dat.mofl-abcdef", ".s.dat.mofl-ab_def"})
    spit(n, "");
  fs::create_directory(".d.mofl-abcdef");
  EXPECT_TRUE(save_temporary_name(".s.dat.mofl-a1B2c3"));
  // Counts the first two names of the list. The directory .d.mofl-abcdef has the right form but
  // stays, because only files are removed.
  EXPECT_EQ(remove_stale_temporaries(""), 2);
  EXPECT_EQ(names(), (std::vector<std::string>{".d.mofl-abcdef", ".mofl-abcdef", ".s.dat.mofl-a1B2c", ".s.dat.mofl-ab_def",
                                               "s.dat", "s.dat.mofl-abcdef", "s.dat.tmp"}));
}
