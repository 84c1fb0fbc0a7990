// The message window's own letters and how it lays out a message: wrapping at the width and one past it.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/sdl/msgfont.h"

namespace {

std::string rows_of(char c) { return std::string(reinterpret_cast<const char*>(message_glyph(c)), MESSAGE_GLYPH_H); }

int lit(char c) {
  int n = 0;
  for (char r : rows_of(c))
    n += __builtin_popcount((unsigned char)r);
  return n;
}

} // namespace

TEST(msgfont, every_printable_character_has_a_glyph_of_its_own) {
  std::set<std::string> seen;
  for (int c = 32; c < 127; ++c) {
    SCOPED_TRACE(std::string(1, char(c)));
    for (char r : rows_of(char(c)))
      EXPECT_EQ((unsigned char)r >> MESSAGE_GLYPH_W, 0) << "no pixel outside the cell";
    if (c == ' ')
      EXPECT_EQ(lit(' '), 0);
    else
      EXPECT_GT(lit(char(c)), 0);
    EXPECT_TRUE(seen.insert(rows_of(char(c))).second) << "the same picture as another character";
  }
  // Letters read as themselves: a few pictures checked pixel by pixel.
  EXPECT_EQ(rows_of('I'), std::string("\x0e\x04\x04\x04\x04\x04\x0e", 7));
  EXPECT_EQ(rows_of('-'), std::string("\x00\x00\x00\x1f\x00\x00\x00", 7));
  EXPECT_EQ(rows_of('L'), std::string("\x10\x10\x10\x10\x10\x10\x1f", 7));
  for (char c : {'\0', '\x1f', '\x7f', '\x80', '\xff'})
    EXPECT_EQ(rows_of(c), rows_of('?')) << int((unsigned char)c);
}

TEST(msgfont, wrapping_breaks_at_spaces_within_the_width) {
  struct row {
    const char* text;
    std::vector<std::string> lines;
  } rows[] = {
      {"", {""}},
      {"abcdefghij", {"abcdefghij"}},                    // the width exactly
      {"abcdefghijk", {"abcdefghij", "k"}},              // one past: a word too long is split
      {"aaaa bbbbb", {"aaaa bbbbb"}},                    // two words that fill the width
      {"aaaa bbbbbb", {"aaaa", "bbbbbb"}},               // one past: the break at the space
      {"aaaaa     bbbbb", {"aaaaa", "bbbbb"}},           // the spaces at a break are dropped
      {"a   b", {"a   b"}},                              // inside a line they stay
      {"x abcdefghijkl", {"x", "abcdefghij", "kl"}},
      {"abcdefghijabcdefghijabcde", {"abcdefghij", "abcdefghij", "abcde"}},
      {"one\ntwo", {"one", "two"}},
      {"one\n\ntwo", {"one", "", "two"}},
      {"  lead", {"lead"}},
  };
  for (const row& r : rows)
    EXPECT_EQ(wrap_message(r.text, 10), r.lines) << '"' << r.text << '"';
}

TEST(msgfont, the_window_fits_the_text_and_the_button_sits_below_it) {
  const int S = message_layout::SCALE, M = message_layout::MARGIN, N = message_layout::COLUMNS;
  auto textw = [&](int cols) { return cols * MESSAGE_ADVANCE * S - (MESSAGE_ADVANCE - MESSAGE_GLYPH_W) * S; };
  message_layout full = layout_message(std::string(N, 'x'));
  ASSERT_EQ(full.lines.size(), 1u);
  EXPECT_EQ(full.w, textw(N) + 2 * M);
  message_layout past = layout_message(std::string(N + 1, 'x'));
  ASSERT_EQ(past.lines.size(), 2u);
  EXPECT_EQ(past.w, full.w);
  EXPECT_EQ(past.h - full.h, MESSAGE_LINE_H * S);

  // A short message keeps a window wide enough for its button.
  message_layout small = layout_message("Hi");
  EXPECT_LT(small.w, full.w);
  EXPECT_GE(small.w, small.ok.w + 2 * M);
  EXPECT_TRUE(small.ok.x > 0 && small.ok.x + small.ok.w < small.w);
  EXPECT_GE(small.ok.y, small.texty + MESSAGE_GLYPH_H * S + M);
  EXPECT_EQ(small.ok.y + small.ok.h + M, small.h);
  EXPECT_TRUE(small.ok.contains(small.ok.x, small.ok.y));
  EXPECT_FALSE(small.ok.contains(small.ok.x + small.ok.w, small.ok.y));

  // The error stop's message, its parts on one line three spaces apart.
  message_layout err = layout_message("Could not open file!   lev/a-level-with-a-long-name.lev   and more besides that");
  for (const std::string& l : err.lines)
    EXPECT_LE(int(l.size()), N);
  EXPECT_EQ(err.lines.size(), 2u);

  std::string many;
  for (int i = 0; i < message_layout::MAXLINES; ++i)
    many += "line\n";
  EXPECT_EQ(layout_message(many).lines.back(), "line");
  message_layout cut = layout_message(many + "more");
  ASSERT_EQ(int(cut.lines.size()), message_layout::MAXLINES);
  EXPECT_EQ(cut.lines.back(), "line...");
  EXPECT_EQ(layout_message("tab\there\r").lines, std::vector<std::string>({"tab here"}));
}
