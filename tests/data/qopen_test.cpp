// The resource archive: directory checks, the open table, entry-relative seeks, directory mode.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "base/error.h"
#include "base/files.h"
#include "data/qopen.h"
#include "support/testsupport.h"

namespace {

// The constructor runs before main and registers qopen_reset with the test support. initqopen
// stops on a second call, so tests that share a process need the archive state put back.
struct reset {
  reset() { on_test_reset(qopen_reset); }
} Reset;

// The text of the error stop f ends in, an internal error's own text included (see
// expect_named_stop); clears the report flag for the next one.
std::string stop_text(const std::function<void()>& f) {
  std::string s = expect_named_stop(f);
  hibavolt = false;
  return s;
}

std::vector<std::uint8_t> text(const std::string& s) { return {s.begin(), s.end()}; }

// The assertions return only from this helper, so after a failed write the calling test still runs
// on.
void write_archive(const std::vector<qentry>& entries) {
  std::vector<std::uint8_t> img;
  std::string err;
  ASSERT_TRUE(qarchive_image(entries, img, err)) << err;
  ASSERT_TRUE(write_file_atomic(ARCHIVE_NAME, img.data(), img.size()));
}

// Reads to the end of the stream, not of the entry, so in an archive the text is exact only for
// the last entry. c is an int to keep the byte 0xff apart from EOF.
std::string read_all(std::FILE* f) {
  std::string s;
  for (int c; (c = std::getc(f)) != EOF;)
    s += (char)c;
  return s;
}

// A raw header with a given count, so that counts the writer refuses can be tried.
void write_raw(std::int32_t count, std::int32_t magic) {
  // The layout is the count in bytes 0 to 3, QDIRSIZE bytes of directory, then the magic number.
  // The directory stays zero here.
  std::vector<std::uint8_t> img(QHEADERSIZE, 0);
  std::memcpy(img.data(), &count, 4);
  std::memcpy(img.data() + 4 + QDIRSIZE, &magic, 4);
  ASSERT_TRUE(write_file_atomic(ARCHIVE_NAME, img.data(), img.size()));
}

} // namespace

TEST(qopen, reads_entries_by_name_in_any_case) {
  // The two entries lie back to back, which is why the byte after PICTURE is the F of FONT.
  write_archive({{"intro.pcx", text("PICTURE")}, {"menu.abc", text("FONT")}});
  initqopen();
  std::FILE* f = qopen("INTRO.PCX", "rb");
  ASSERT_NE(f, nullptr);
  char buf[8] = {};
  ASSERT_EQ(std::fread(buf, 1, 7, f), 7u);
  EXPECT_STREQ(buf, "PICTURE");
  // Nothing stops a reader at the end of its entry.
  EXPECT_EQ(std::getc(f), 'F');
  qclose(f);
  f = qopen("Menu.Abc", "rt");
  EXPECT_EQ(read_all(f), "FONT");
  qclose(f);
  EXPECT_EQ(expect_named_stop([] { qopen("none.pcx", "rb"); }),
            internal_stop("qopen: nincs ilyen fajl az archivumban!", "none.pcx"));
}

TEST(qopen, seeks_count_from_the_entry) {
  // b.pcx is 6 + 769 = 775 bytes long, so 769 back from its end is offset 6, the byte 12. The zz
  // entry behind it makes a seek counted from the archive's end miss that byte.
  std::string pal(769, 'p');
  pal[0] = 12;
  write_archive({{"a.txt", text("0123456789")}, {"b.pcx", text("HEADER" + pal)}, {"c.txt", text("zz")}});
  initqopen();
  std::FILE* f = qopen("b.pcx", "rb");
  ASSERT_EQ(qseek(f, -769, SEEK_END), 0);
  EXPECT_EQ(std::getc(f), 12);
  // In HEADER, offset 2 gives A and leaves the stream at 3, skipping one gives E at 4, and f then
  // stands at 5. So R follows even after g has read its own H.
  ASSERT_EQ(qseek(f, 2, SEEK_SET), 0);
  EXPECT_EQ(std::getc(f), 'A');
  ASSERT_EQ(qseek(f, 1, SEEK_CUR), 0);
  EXPECT_EQ(std::getc(f), 'E');
  // Two opens of one entry are independent streams.
  std::FILE* g = qopen("b.pcx", "rb");
  EXPECT_EQ(std::getc(g), 'H');
  EXPECT_EQ(std::getc(f), 'R');
  qclose(g);
  qclose(f);
  EXPECT_EQ(stop_text([&] { qseek(f, 0, SEEK_SET); }), internal_stop("qseek: ismeretlen fajl!"));
}

TEST(qopen, misuse_stops) {
  write_archive({{"a.txt", text("a")}});
  EXPECT_EQ(stop_text([] { qopen("a.txt", "rb"); }),
            internal_stop("qopen: nincs initqopen!", "a.txt"));  // before initqopen
  initqopen();
  EXPECT_EQ(stop_text([] { initqopen(); }), internal_stop("initqopen: masodszor hivva!"));
  EXPECT_EQ(stop_text([] { qopen("a.txt", "r"); }), internal_stop("qopen: hibas mod!", "a.txt"));
  // Three streams fill the open table; a further open stops even for the same entry.
  std::FILE* f[3];
  for (auto& x : f)
    x = qopen("a.txt", "rb");
  EXPECT_EQ(stop_text([] { qopen("a.txt", "rb"); }), internal_stop("qopen: tul sok nyitott fajl!", "a.txt"));
  for (auto& x : f)
    qclose(x);
  EXPECT_EQ(stop_text([&] { qclose(f[0]); }), internal_stop("qclose: nincs nyitott fajl!"));
}

TEST(qopen, damaged_archives_stop_at_start) {
  // The counts 0, 151 and -1 fall outside 1 to 150. The last row has a valid count, so that the
  // check of the magic number is reached.
  struct c {
    std::int32_t count, magic;
    const char* stop;
  } cases[] = {{0, ARCHIVE_MAGICNUMBER, "initqopen: hibas fajlszam!"},
               {151, ARCHIVE_MAGICNUMBER, "initqopen: hibas fajlszam!"},
               {-1, ARCHIVE_MAGICNUMBER, "initqopen: hibas fajlszam!"},
               {1, 1347838, "initqopen: hibas magicnumber!"}};
  for (auto k : cases) {
    // Each round ends in an error stop, so the archive state and the report flag are cleared
    // before the next initqopen.
    qopen_reset();
    hibavolt = false;
    write_raw(k.count, k.magic);
    EXPECT_EQ(expect_named_stop(initqopen), internal_stop(k.stop, ARCHIVE_NAME)) << k.count << " " << k.magic;
  }
  qopen_reset();
  hibavolt = false;
  spit(ARCHIVE_NAME, "abc");
  EXPECT_EQ(expect_named_stop(initqopen), internal_stop("initqopen: rovid fajl!", ARCHIVE_NAME));
  qopen_reset();
  hibavolt = false;
  std::filesystem::remove(ARCHIVE_NAME);
  EXPECT_EQ(expect_stop(initqopen), "Missing file!: \r\nmofl.res\r\n");
}

TEST(qopen, writer_limits) {
  std::vector<std::uint8_t> img;
  std::string err;
  std::vector<qentry> many;
  // FILESZAM is 150, giving f0.txt to f149.txt. Each entry holds its own number, and the last one,
  // read to the end of the archive, must give just 149.
  for (int i = 0; i < FILESZAM; ++i)
    many.push_back({"f" + std::to_string(i) + ".txt", text(std::to_string(i))});
  EXPECT_TRUE(qarchive_image(many, img, err)) << err;
  ASSERT_TRUE(write_file_atomic(ARCHIVE_NAME, img.data(), img.size()));
  initqopen();
  std::FILE* f = qopen("F149.TXT", "rb");
  EXPECT_EQ(read_all(f), "149");
  qclose(f);
  many.push_back({"x.txt", text("x")});
  EXPECT_FALSE(qarchive_image(many, img, err));
  EXPECT_FALSE(qarchive_image({}, img, err));
  for (const char* bad : {"", "toolongname.txt", ".hidden", "a/b.txt"})
    EXPECT_FALSE(qarchive_image({{bad, text("x")}}, img, err)) << bad;
  // Lookup ignores case, so names that differ only in case could not be told apart.
  EXPECT_FALSE(qarchive_image({{"a.txt", text("x")}, {"A.TXT", text("y")}}, img, err));
}

TEST(qopen, scrambler_is_its_own_inverse_and_hides_names) {
  unsigned char d[QDIRSIZE] = {}, z[QDIRSIZE] = {};
  std::memcpy(d, "intro.pcx", 9);
  titkosit(d);
  EXPECT_NE(std::memcmp(d, "intro.pcx", 9), 0);
  // Bytes 100 to 199 were zero before scrambling, so this shows that the unused part of the
  // directory changes too.
  EXPECT_NE(std::memcmp(d + 100, z, 100), 0);
  titkosit(d);
  EXPECT_EQ(std::memcmp(d, "intro.pcx", 9), 0);
  EXPECT_EQ(std::memcmp(d + 9, z + 9, QDIRSIZE - 9), 0);
}

TEST(qopen, directory_mode_reads_loose_files) {
  std::filesystem::create_directories("game");
  std::filesystem::create_directories("files");
  spit("files/Intro.pcx", "LOOSE");
  std::filesystem::current_path("game");
  spit("files.inf", "");
  initqopen(); // no mofl.res is needed
  std::FILE* f = qopen("intro.pcx", "rb");
  ASSERT_NE(f, nullptr);
  // The entry is the whole loose file here: two back from the end of LOOSE leaves SE.
  ASSERT_EQ(qseek(f, -2, SEEK_END), 0);
  EXPECT_EQ(read_all(f), "SE");
  EXPECT_EQ(qopen("missing.pcx", "rb"), nullptr);
  qclose(f);
  EXPECT_EQ(stop_text([] { qopen("../files.inf", "rb"); }),
            internal_stop("qopen: hibas nev!", "../files.inf"));
  EXPECT_EQ(stop_text([] { qopen("a_very_long_name.pcx", "rb"); }),
            internal_stop("qopen: hibas nev!", "a_very_long_name.pcx"));
}
