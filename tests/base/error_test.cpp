// The error stops: what error.txt holds, what the user sees, second reports.
#include <gtest/gtest.h>

#include "base/error.h"
#include "base/files.h"
#include "support/testsupport.h"

TEST(errorstop, internal_error_short_and_detailed) {
  // Without message.inf the detail texts appear neither in the file nor in the message box.
  EXPECT_EQ(expect_stop([] { belsohiba("gyuru::beszur-ban k >= pontszam!", "a.lev"); }),
            "Sorry, internal error.\r\n");
  ASSERT_EQ(hl().message_boxes.size(), 1u);
  EXPECT_EQ(hl().message_boxes[0], "Message: Sorry, internal error.");
}

TEST(errorstop, internal_error_with_message_inf) {
  // An empty file is enough, since its presence alone switches the details on. The box joins the
  // parts with three spaces where the file uses line ends.
  spit("message.inf", "");
  EXPECT_EQ(expect_stop([] { belsohiba("uvcguyew", "a.lev", "7"); }),
            "<<message.inf accessed>>\r\nuvcguyew\r\na.lev\r\n7\r\n");
  ASSERT_EQ(hl().message_boxes.size(), 1u);
  EXPECT_EQ(hl().message_boxes[0], "Message: <<message.inf accessed>>   uvcguyew   a.lev   7");
  // The first report stops the program, so the short text never follows.
  EXPECT_EQ(slurp("error_b.txt"), "");
}

// Only the first row's text is replaced by the short one. The "about 100K" text and the one with a
// capital M pass unchanged, and the last row shows an ordinary report with its detail.
TEST(errorstop, memory_texts) {
  struct c {
    const char* text;
    const char* file;
  } cases[] = {
      {"You do not have enough memory to load this level!", "Sorry, out of memory!\r\n"},
      {"You need about 100K more free memory!\n", "You need about 100K more free memory!\n\r\n"},
      {"Memory is short", "Memory is short\r\n"},
      {"Corrupt LGR file!:", "Corrupt LGR file!:\r\nx.lgr\r\n"},
  };
  for (auto& k : cases) {
    // Each stop leaves this flag set; without clearing it the next row would be handled as a
    // second report and return instead of stopping.
    hibavolt = false;
    EXPECT_EQ(expect_stop([&] { hiba(k.text, k.file[0] == 'C' ? "x.lgr" : nullptr); }), k.file)
        << k.text;
  }
}

TEST(errorstop, memory_text_with_message_inf_keeps_details) {
  spit("message.inf", "");
  EXPECT_EQ(expect_stop([] { hiba("pic8::alloc memory!", "big.pcx"); }),
            "message.inf accessed\n\r\npic8::alloc memory!\r\nbig.pcx\r\n");
}

TEST(errorstop, message_box_line_is_cut_to_199) {
  std::string longd(300, 'x');
  EXPECT_EQ(expect_stop([&] { hibajelentes("Bad:", longd.c_str(), "two", "three"); }),
            "Bad:\r\n" + longd + "\r\ntwo\r\nthree\r\n");
  ASSERT_EQ(hl().message_boxes.size(), 1u);
  // Skips the nine characters of "Message: ". The remaining 199 are "Bad:", three spaces and 192
  // of the 300 x's, while the file holds everything.
  std::string shown = hl().message_boxes[0].substr(9);
  EXPECT_EQ(shown.size(), 199u);
  EXPECT_EQ(shown.substr(0, 7), "Bad:   ");
}

static const char *T1, *T2, *T3;
// Keeps the pointers, not copies, so the texts must still exist when the test compares them after
// the stop.
static void grab(const char* a, const char* b, const char* c) {
  T1 = a;
  T2 = b;
  T3 = c;
}
static bool up() { return true; }

TEST(errorstop, second_report_goes_to_error_b_and_returns) {
  // Stands in for a first report in progress, which is why the call below needs no expect_stop.
  hibavolt = true;
  hibajelentes("again", "d", nullptr, nullptr); // returns: the first report is still showing
  EXPECT_EQ(slurp("error_b.txt"), "again\r\nd\r\nTwo errors while processing!\r\n");
  EXPECT_EQ(slurp("error.txt"), "");
}

TEST(errorstop, on_screen_join_of_third_detail) {
  Errorscreen = grab;
  Displayquery = up;
  EXPECT_EQ(expect_stop([] { hibajelentes("t", "d1", "d2", "d3"); }), "t\r\nd1\r\nd2\r\nd3\r\n");
  EXPECT_STREQ(T1, "t");
  EXPECT_STREQ(T2, "d1");
  // The screen has three lines for four texts, so the last two details share one, joined by a
  // space.
  EXPECT_STREQ(T3, "d2 d3");
  hibavolt = false;
  std::string big(489, 'y');
  EXPECT_EQ(expect_stop([&] { hibajelentes("t", "d1", big.c_str(), "z"); }), "t\r\nd1\r\n" + big + "\r\nz\r\n");
  EXPECT_EQ(T3, big); // 489 + 1 is not below 490: the third stays in the file only
  // Both hooks are globals and would otherwise stay in force for later tests.
  Errorscreen = nullptr;
  Displayquery = nullptr;
}

TEST(errorstop, full_disk_keeps_the_old_report_and_still_tells_the_user) {
  spit("error.txt", "old report\r\n");
  // Makes writing error.txt fail partway, so the old content must survive and the message box is
  // the only place the new report appears.
  Savefaults.name = "error.txt";
  Savefaults.write_at = 4;
  int code = exit_code([] { hiba("Cannot find file!", "a.lev"); });
  Savefaults = {};
  EXPECT_EQ(code, 0);
  EXPECT_EQ(slurp("error.txt"), "old report\r\n");
  ASSERT_EQ(hl().message_boxes.size(), 1u);
  EXPECT_EQ(hl().message_boxes[0], "Message: Cannot find file!   a.lev");
  // The second report's file likewise.
  spit("error_b.txt", "old second\r\n");
  Savefaults.name = "error_b.txt";
  Savefaults.write_at = 0;
  // The stop above left hibavolt set, so this report goes to error_b.txt and returns.
  hibajelentes("again", nullptr, nullptr, nullptr);
  Savefaults = {};
  EXPECT_EQ(slurp("error_b.txt"), "old second\r\n");
}
