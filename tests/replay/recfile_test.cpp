// REC files: the layout, round trips of one and two riders, and damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "base/files.h"
#include "base/error.h"
#include "data/qopen.h"
#include "replay/rectest.h"
#include "support/testsupport.h"

namespace fs = std::filesystem;

// The recorders are reset for every test by record_test.cpp; files need a rec directory.
struct recfile : testing::Test {
  // Resetting qopen keeps the archive opened by the demo test out of the other tests.
  // create_directory accepts a rec directory that is already there.
  void SetUp() override {
    qopen_reset();
    fs::create_directory("rec");
  }
};

// The bytes are copied because offsets such as 36 + 27 * 30 = 846 are not aligned for a 32-bit
// read. There is no bounds check: off + 4 must lie within the string.
static std::int32_t at32(const std::string& s, std::size_t off) {
  std::int32_t v;
  std::memcpy(&v, s.data() + off, 4);
  return v;
}
// Overwrites four bytes in place, so the length and all later offsets stay the same.
static void put32(std::string& s, std::size_t off, std::int32_t v) { std::memcpy(&s[off], &v, 4); }

TEST_F(recfile, size_and_header_of_one_and_two_riders) {
  kezirogzites(*Preca, 2.0, 25, "hill01.lev");
  ASSERT_EQ(Preca->betoltve, 60);
  saverec("one.rec", 12345, 0);
  std::string f = slurp("rec/one.rec");
  // The header takes 36 bytes, each frame 27, the event count 4, each event 16 and the closing
  // magic 4. Two seconds at 30 frames a second with 25 events make 44 + 1620 + 400 = 2064 bytes.
  ASSERT_EQ((long)f.size(), 44 + 27 * 60 + 16 * 25);
  EXPECT_EQ(at32(f, 0), 60);
  EXPECT_EQ(at32(f, 4), 131);
  EXPECT_EQ(at32(f, 8), 0);
  EXPECT_EQ(at32(f, 16), 12345);
  // The explicit length of 16 compares the padding zeros too, not just the name up to its end.
  EXPECT_EQ(std::string(f.data() + 20, 16), std::string("hill01.lev\0\0\0\0\0\0", 16));
  EXPECT_EQ(at32(f, 36 + 27 * 60), 25);
  EXPECT_EQ(at32(f, f.size() - 4), MAGICNUMBER);
  // The body angle block sits after the six offset blocks, the flags after the wheel angles.
  std::int16_t szog0;
  // Each quantity is stored as a block for all frames, not frame by frame, so a block that starts
  // after 20 bytes per frame begins at 36 + 20 * 60.
  std::memcpy(&szog0, f.data() + 36 + 20 * 60, 2);
  EXPECT_EQ(szog0, Preca->bodyangle[0]);
  EXPECT_EQ((unsigned char)f[36 + 24 * 60], Preca->jelzok[0]);
  // The saved file must be alone in rec, and its name must not be one of those used while a save
  // is under way.
  EXPECT_EQ(list_dir("rec", "*").size(), 1u);
  for (auto& e : fs::directory_iterator("rec"))
    EXPECT_FALSE(save_temporary_name(e.path().filename().c_str()));

  kezirogzites(*Precb, 1.0, 3, "hill01.lev");
  ketmotoros = 1;
  saverec("two.rec", 7, 1);
  std::string g = slurp("rec/two.rec");
  // The two recordings follow each other in one file, each with its own header and magic, so
  // offsets in the second are counted from a.
  long a = 44 + 27 * 60 + 16 * 25, b = 44 + 27 * 30 + 16 * 3;
  ASSERT_EQ((long)g.size(), a + b);
  EXPECT_EQ(at32(g, 8), 1);
  EXPECT_EQ(at32(g, 12), 1);
  EXPECT_EQ(at32(g, a), 30);
  EXPECT_EQ(at32(g, a + 8), 1);
  EXPECT_EQ(at32(g, a + 16), 7);
  // The first recording matches the one-rider file apart from the words at 8 and 12 and the number
  // at 16, which are patched in before comparing. The last 12 bytes, half of the last event and
  // the magic, are left out.
  EXPECT_EQ(g.substr(0, a - 12), f.substr(0, a - 12).replace(8, 8, g.substr(8, 8)).replace(16, 4, g.substr(16, 4)));
}

// The bike of kezirogzites at time t.
static motor eredeti(double t) { return kezimotor(3 * t, 1.0 + 0.1 * t, 0.1 + t); }

// This is the shorter way round the circle: 6.2 and 0.1 differ by 6.1 directly but only by about
// 0.18 across the wrap, so the smaller one is returned.
static double szogkulonbseg(double a, double b) {
  double d = std::fmod(std::fabs(a - b), TWOPI);
  return std::min(d, TWOPI - d);
}

TEST_F(recfile, ride_saved_loaded_and_recalled_within_precision) {
  // Body angle 0.1 + t passes the wrap at 2 pi around t = 6.18.
  kezirogzites(*Preca, 7.0, 40, "cave3.lev");
  Preca->finish();
  int n = Preca->betoltve;
  saverec("ride.rec", -99, 0);
  std::string before = slurp("rec/ride.rec");

  // The name and the rider count are set to wrong values first, so the checks pass only if loading
  // replaces them.
  Preca->setlevelname("other.lev");
  ketmotoros = 1;
  EXPECT_EQ(loadrec("ride.rec", false), -99);
  EXPECT_EQ(ketmotoros, 0);
  EXPECT_EQ(Preca->betoltve, n);
  EXPECT_EQ(Preca->hangbetoltve, 40);
  EXPECT_STREQ(Preca->levelname(), "cave3.lev");

  Preca->rewind();
  // Each sample lies halfway between frames k and k + 1, so the loop ends at k = n - 2, the last
  // frame that has a successor.
  for (int k = 0; k + 1 < n; k++) {
    double t = (k + 0.5) / 30;
    motor m;
    motorout ki;
    ASSERT_EQ(Preca->recall(m, t, ki), 1) << k;
    motor o = eredeti(t);
    EXPECT_NEAR(m.body.r.x, o.body.r.x, 1e-4) << k;
    EXPECT_NEAR(m.body.r.y, o.body.r.y, 1e-4) << k;
    EXPECT_NEAR(m.front.r.x, o.front.r.x, 2e-3) << k;
    EXPECT_NEAR(m.rear.r.y, o.rear.r.y, 2e-3) << k;
    EXPECT_NEAR(m.rider.y, o.rider.y, 2e-3) << k;
    if (k >= 2) { // below frame 2 the angles are the next frame's
      // Only the body position is interpolated to the frame time; the angle is the
      // sub-step's, up to 0.0055 later at an angular speed of 1.
      EXPECT_LT(szogkulonbseg(m.body.angle, o.body.angle), 0.0055 + 2 * TWOPI / 10000) << k;
      // Each wheel angle is stored in one byte, while the body angle has two, so the margin is
      // much wider here: 2 * 2 pi / 250, about 0.05.
      EXPECT_LT(szogkulonbseg(m.front.angle, 0.25), 2 * TWOPI / 250) << k;
      EXPECT_LT(szogkulonbseg(m.rear.angle, -0.25), 2 * TWOPI / 250) << k;
    }
    EXPECT_EQ(ki.gaz, 1);
    EXPECT_NEAR(ki.motorhang, 1.5, 0.005);
    EXPECT_NEAR(ki.utes, 0.4, 0.01);
  }
  int tipus, targy, db = 0;
  double hangero;
  // A time limit far beyond the ride hands out all the events in order. The recorded object
  // numbers run 0 to 6 and start over, so a lost or swapped event breaks the count.
  while (Preca->nextevent(1e9, tipus, hangero, targy))
    EXPECT_EQ(targy, db++ % 7);
  EXPECT_EQ(db, 40);
  motor m;
  motorout ki;
  // Past the end, recall still succeeds and holds the last frame, whose time is (n - 1) / 30,
  // hence x = 3 * (n - 1) / 30.
  EXPECT_EQ(Preca->recall(m, 1e6, ki), 1);
  EXPECT_NEAR(m.body.r.x, 3 * (n - 1) / 30.0, 1e-4);

  // Saving what was loaded gives the same bytes back.
  saverec("again.rec", -99, 0);
  EXPECT_EQ(slurp("rec/again.rec"), before);
}

TEST_F(recfile, two_riders_load_into_both_recorders) {
  kezirogzites(*Preca, 1.0, 2, "a.lev");
  kezirogzites(*Precb, 2.0, 5, "a.lev");
  ketmotoros = 1;
  saverec("duo.rec", 5, 1);
  Preca->setlevelname("");
  Precb->setlevelname("");
  // ketmotoros is cleared after the save, so the 1 checked below has to come from the file.
  ketmotoros = 0;
  // Case-blind, as the user's files are.
  fs::rename("rec/duo.rec", "rec/DUO.REC");
  EXPECT_EQ(loadrec("duo.rec", false), 5);
  EXPECT_EQ(ketmotoros, 1);
  EXPECT_EQ(Preca->betoltve, 30);
  EXPECT_EQ(Precb->betoltve, 60);
  EXPECT_EQ(Precb->hangbetoltve, 5);
  EXPECT_EQ(Preca->flagtag(), 1);
  EXPECT_EQ(Precb->flagtag(), 1);
}

TEST_F(recfile, demo_from_the_archive) {
  kezirogzites(*Preca, 1.0, 1, "demo1.lev");
  saverec("demo1.rec", 77, 0);
  fs::create_directory("../files");
  fs::copy_file("rec/demo1.rec", "../files/demo1.rec", fs::copy_options::overwrite_existing);
  // With the copy in rec gone, the load can only succeed from the files directory.
  fs::remove("rec/demo1.rec");
  spit("files.inf", "");
  initqopen();
  Preca->setlevelname("");
  EXPECT_EQ(loadrec("demo1.rec", true), 77);
  EXPECT_EQ(Preca->betoltve, 30);
  // Removing the copy shows where the load read from, as the same call now stops. It also clears
  // up a directory that lies outside the test's own one.
  fs::remove("../files/demo1.rec");
  EXPECT_EQ(expect_stop([] { loadrec("demo1.rec", true); }),
            "Could not open for reading record file!: !: \r\ndemo1.rec\r\n");
}

TEST_F(recfile, version_messages) {
  kezirogzites(*Preca, 0.5, 0, "a.lev");
  saverec("v.rec", 1, 0);
  std::string good = slurp("rec/v.rec");
  // Only 131 is accepted, so its two neighbours are tried. The -1 has to count as too old, which
  // it would not if the version were compared as unsigned.
  struct c {
    int v;
    const char* text;
  } cases[] = {{130, "Recorded file version is too old!\r\nv.rec\r\n"},
               {132, "Recorded file version is too new!\r\nv.rec\r\n"},
               {-1, "Recorded file version is too old!\r\nv.rec\r\n"}};
  for (auto& k : cases) {
    std::string f = good;
    put32(f, 4, k.v);
    spit("rec/v.rec", f);
    // The error flag is cleared before every expected stop, so each starts from the same state as
    // the first.
    hibavolt = false;
    EXPECT_EQ(expect_stop([] { loadrec("v.rec", false); }), k.text) << k.v;
    hibavolt = false;
    // The second recorder is loaded directly, with no stream given, and must report the same text
    // as loadrec does.
    EXPECT_EQ(expect_stop([] { Precb->load("v.rec", nullptr, false); }), k.text) << k.v;
  }
}

TEST_F(recfile, damaged_files_stop_without_reading_outside) {
  kezirogzites(*Preca, 1.0, 4, "a.lev"); // n = 30, m = 4
  saverec("d.rec", 1, 0);
  const std::string good = slurp("rec/d.rec");
  // With n = 30 the event count sits at 36 + 810 = 846, the events start at 850 and the file ends
  // at 850 + 64 + 4 = 918.
  const long n = 30, moff = 36 + 27 * n;
  ASSERT_EQ((long)good.size(), moff + 4 + 16 * 4 + 4);
  // While message.inf exists, internal errors name their cause, which is why the expected texts
  // begin with pre.
  spit("message.inf", "");
  const std::string pre = "<<message.inf accessed>>\r\n";
  const std::string rovid = pre + "Nem sikerult olvasni recorded file-bol!: \r\nd.rec\r\n";

  struct c {
    const char* what;
    std::string file;
    std::string text;
  };
  auto with32 = [&](std::size_t off, std::int32_t v) {
    std::string f = good;
    put32(f, off, v);
    return f;
  };
  // Each entry has one cut or one changed word. The limits are tried one past the maximum, while
  // 1000 events pass that limit and fail only because the file runs out. The infinite time goes
  // into the upper half of the second event's double, at 846 + 4 + 16 + 4 = 870; those bits mean
  // infinity or not a number, whatever the lower half holds.
  std::vector<c> cases = {
      {"empty", "", rovid},
      {"inside the header", good.substr(0, 10), rovid},
      {"inside the name", good.substr(0, 30), rovid},
      {"inside the arrays", good.substr(0, 36 + 13 * n), rovid},
      {"before the event count", good.substr(0, moff), rovid},
      {"inside the events", good.substr(0, moff + 4 + 20), rovid},
      {"before the magic", good.substr(0, good.size() - 4), rovid},
      {"wrong magic", with32(good.size() - 4, 4796278), pre + "magic != MAGICNUMBER\r\n"},
      {"no frames", with32(0, 0), pre + "Nem stimmel betoltve recorded file-ban!: \r\nd.rec\r\n"},
      {"negative frames", with32(0, -5), pre + "Nem stimmel betoltve recorded file-ban!: \r\nd.rec\r\n"},
      {"too many frames", with32(0, Darabszam + 1), pre + "recorder load-ban betoltve > Darabszam!\r\n"},
      {"huge frame count", with32(0, 0x7fffffff), pre + "recorder load-ban betoltve > Darabszam!\r\n"},
      {"too many events", with32(moff, Hangdarabszam + 1),
       pre + "rec load-ban hangbetoltve > Hangdarabszam!\r\n"},
      {"negative events", with32(moff, -1), pre + "hangbetoltve nem stimmel loadban!\r\n"},
      {"events beyond the file", with32(moff, 1000), rovid},
      {"body x not a number", with32(36 + 4 * 3, 0x7fc00000),
       pre + "rec load-ban nem veges pozicio!\r\nd.rec\r\n"},
      {"event time infinite", with32(moff + 4 + 16 + 4, 0x7ff00000),
       pre + "rec load-ban nem veges esemeny!\r\nd.rec\r\n"},
      {"event volume not a number", with32(moff + 4 + 12, 0x7fc00000),
       pre + "rec load-ban nem veges esemeny!\r\nd.rec\r\n"},
      // A two-rider mark without a second recording.
      {"missing second rider", with32(8, 1), rovid},
  };
  for (auto& k : cases) {
    spit("rec/d.rec", k.file);
    hibavolt = false;
    EXPECT_EQ(expect_stop([] { loadrec("d.rec", false); }), k.text) << k.what;
    // Past the header, a failed load leaves the recorder empty, never half filled.
    if (k.file.size() >= 12 && at32(k.file, 8) == 0) {
      // Files under 12 bytes are passed over because they have no word at offset 8 to look at. The
      // two-rider case is passed over as well: its first recording is whole and only the second is
      // absent.
      EXPECT_EQ(Preca->betoltve, 0) << k.what;
    }
  }
  fs::remove("rec/d.rec");
  hibavolt = false;
  EXPECT_EQ(expect_stop([] { loadrec("d.rec", false); }),
            "Could not open for reading record file!:\r\nrec/d.rec\r\n");
}

TEST_F(recfile, level_name_that_is_no_plain_name_is_no_level) {
  kezirogzites(*Preca, 0.5, 0, "a.lev");
  saverec("n.rec", 1, 0);
  const std::string good = slurp("rec/n.rec");
  struct c {
    // The strings are built with explicit lengths so that the zero bytes inside them are kept.
    std::string field;
    const char* loaded;
  } cases[] = {
      {std::string("../x.lev\0", 9), ""},
      {std::string("sub/x.lev\0", 10), ""},
      {std::string("a\\b.lev\0", 8), ""},
      {std::string(16, 'q'), ""},                           // never terminated
      {std::string("abcdefghi.lev\0", 14), ""},             // longer than a level file name
      {std::string("fine.lev\0\0\0\0\0\0\0x", 16), "fine.lev"}, // bytes after the end do not matter
  };
  for (auto& k : cases) {
    std::string f = good;
    // As many bytes are replaced as are put in, so the rest of the file does not move. The name
    // field is 16 bytes from offset 20; sixteen letters fill it with no room for an end mark.
    f.replace(20, k.field.size(), k.field);
    spit("rec/n.rec", f);
    // A bad name does not fail the load: the number and all 15 frames still arrive, only the level
    // name is empty.
    EXPECT_EQ(loadrec("n.rec", false), 1);
    EXPECT_STREQ(Preca->levelname(), k.loaded) << k.field;
    EXPECT_EQ(Preca->betoltve, 15);
  }
}

TEST_F(recfile, save_needs_frames_and_a_writable_place) {
  spit("message.inf", "");
  // Nothing has been recorded yet at this point, so this save must come before the kezirogzites
  // calls below.
  EXPECT_EQ(expect_stop([] { saverec("x.rec", 1, 0); }),
            "<<message.inf accessed>>\r\nsave-ben betoltve == 0!\r\n");
  kezirogzites(*Preca, 0.5, 0, "a.lev");
  kezirogzites(*Precb, 0.5, 0, "a.lev");
  // Without the directory the file cannot be opened. One rider and two riders take different paths
  // here, each with its own message.
  fs::remove_all("rec");
  hibavolt = false;
  EXPECT_EQ(expect_stop([] { saverec("x.rec", 1, 0); }),
            "<<message.inf accessed>>\r\nCould not open for writing record file!: \r\nrec/x.rec\r\n");
  ketmotoros = 1;
  hibavolt = false;
  EXPECT_EQ(expect_stop([] { saverec("x.rec", 1, 0); }),
            "Could not open for writing record file!: !: \r\nrec/x.rec\r\n");
  // Into a stream given by the caller: the same bytes as the file.
  fs::create_directory("rec");
  ketmotoros = 0;
  saverec("f.rec", 3, 0);
  std::FILE* f = std::fopen("s.rec", "wb");
  // A stream passed in stays open after save, so it is the caller who closes it, and this must
  // happen before the file is read back.
  Preca->save("s.rec", f, 3, 0);
  std::fclose(f);
  EXPECT_EQ(slurp("s.rec"), slurp("rec/f.rec"));
}

TEST_F(recfile, a_save_failing_anywhere_keeps_the_old_file_and_tells_the_user) {
  kezirogzites(*Preca, 1.0, 5, "hill01.lev");
  saverec("r.rec", 1, 0);
  // The old contents are read before the new ride is recorded; they are what must still be in the
  // file after each failed save.
  const std::string old = slurp("rec/r.rec");
  kezirogzites(*Preca, 2.0, 9, "hill01.lev");
  const std::size_t one = 44 + 27 * 60 + 16 * 9;
  // The helper gets the full size of the new file, 44 + 1620 + 144 = 1808 bytes, the contents that
  // must survive, the save to run and a check of the message shown.
  at_write_faults("rec/r.rec", one, old, [] { saverec("r.rec", 1, 0); },
                  [](const std::string& t) { ASSERT_EQ(t, "Sorry, internal error.\r\n"); });
  // After all the failures a plain save must work again and replace the old file completely.
  saverec("r.rec", 1, 0);
  EXPECT_EQ(slurp("rec/r.rec").size(), one) << "the new file is complete";
  // Two riders: one file of both recordings.
  const std::string one_only = slurp("rec/r.rec");
  kezirogzites(*Precb, 1.0, 3, "hill01.lev");
  ketmotoros = 1;
  // The second recording adds 44 + 810 + 48 = 902 bytes, 2710 in all, so failures are tried in
  // both recordings and the one-rider file must survive them.
  const std::size_t two = one + 44 + 27 * 30 + 16 * 3;
  at_write_faults("rec/r.rec", two, one_only, [] { saverec("r.rec", 1, 0); }, [](const std::string& t) {
    ASSERT_EQ(t, "Could not open for writing record file!: !: \r\nrec/r.rec\r\n");
  });
  saverec("r.rec", 1, 0);
  EXPECT_EQ(slurp("rec/r.rec").size(), two);
}
