// The configuration tool's core: the file checks, saving, the pack rows, the key codes and the dialog's controls.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/files.h"
#include "config/cfgtool/tooldialog.h"
#include "config/cfgtool/programimage.h"
#include "config/cfgtool/cfgkeys.h"
#include "config/cfgtool/cfgpacks.h"
#include "support/testsupport.h"

namespace fs = std::filesystem;

// Drives the configuration tool without a window, from checking the program file to saving it.
// load_image fills a programimage only if size and digest fit, a tooldialog edits the record and
// pack rows of that image, and save_image writes the bytes back. Changed settings are read from
// the image after ID_OK, while changed pack rows show there at once. scriptui plays the user.
// Tests of loading and saving begin with make_program and a file on disk, those of the dialog
// mostly with image_with_rows in memory.
TEST(cfgtool, crc16_buypass_check_value) {
  const char* t = "123456789";
  // The nine digits are the customary check input for CRCs, so a change of polynomial, bit order
  // or start value would show here.
  EXPECT_EQ(digest16((const std::uint8_t*)t, 9), 0xFEE8);
  // The optional third argument is the start value; leaving it out has to mean 0.
  EXPECT_EQ(digest16((const std::uint8_t*)t, 8), digest16((const std::uint8_t*)t, 8, 0));
  EXPECT_NE(digest16((const std::uint8_t*)t, 8), 0xFEE8);
}

// A program file of our own with the delivered block on its end, and what the tool was built for.
struct program {
  std::size_t size = 0;
  // What load_image must compute again from the file. Edits to the record or table leave it
  // unchanged.
  std::uint16_t digest = 0;
  std::string bytes;
};

// Leaves mofl in the working directory and describes it as read back from disk, so that tests
// compare with the bytes really there. Tests that change the file rely on p.bytes as their copy of
// the old state.
static program make_program() {
  // Without the i >> 7 term the body would repeat after 256 bytes; with it byte 0 is 0 and byte
  // 256 is 2.
  std::string body(5000, '\0');
  for (std::size_t i = 0; i < body.size(); i++)
    body[i] = (char)(i * 131 + (i >> 7));
  spit("mofl", body);
  EXPECT_TRUE(settings_append_delivered("mofl"));
  program p;
  p.bytes = slurp("mofl");
  p.size = p.bytes.size();
  p.digest = image_digest((const std::uint8_t*)p.bytes.data(), p.size);
  return p;
}

TEST(cfgtool, only_the_build_it_was_made_for_is_accepted) {
  program p = make_program();
  // BLOCKTAIL covers record and table together, so rec - 1 is the last byte of the program's own
  // body and table - 1 the last byte of the record.
  std::size_t rec = p.size - BLOCKTAIL, table = p.size - PACKTABLESIZE;
  // Only changes in front of the record may give wrongdigest, since the tool itself rewrites what
  // follows. A replaced body byte must differ from the one it replaces: byte 0 is 0 and becomes
  // 0x7f, and byte 4999 is (4999 * 131 + 39) mod 256 = 60, while '?' is 63.
  struct c {
    const char* what;
    std::string file;
    loadresult want;
  } cases[] = {
      {"the build itself", p.bytes, loadresult::ok},
      {"one byte longer", p.bytes + "x", loadresult::wrongsize},
      {"one byte shorter", p.bytes.substr(0, p.size - 1), loadresult::wrongsize},
      {"empty", "", loadresult::wrongsize},
      {"first byte changed", std::string(p.bytes).replace(0, 1, "\x7f"), loadresult::wrongdigest},
      {"last byte before the record changed", std::string(p.bytes).replace(rec - 1, 1, "?"), loadresult::wrongdigest},
      {"a record byte changed", std::string(p.bytes).replace(rec, 1, "\x11"), loadresult::ok},
      {"the last record byte changed", std::string(p.bytes).replace(table - 1, 1, "\x01"), loadresult::ok},
      {"the last table byte changed", std::string(p.bytes).replace(p.size - 1, 1, "z"), loadresult::ok},
  };
  for (const c& t : cases) {
    spit("mofl", t.file);
    // A new image for each case, so that bytes from an accepted file cannot hide that a refused
    // one leaves it empty.
    programimage im;
    EXPECT_EQ(load_image("mofl", p.size, p.digest, im), t.want) << t.what;
    EXPECT_EQ(im.bytes.size(), t.want == loadresult::ok ? p.size : 0u) << t.what;
    EXPECT_EQ(slurp("mofl"), t.file) << "checking never writes: " << t.what;
  }
  programimage im;
  fs::remove("mofl");
  EXPECT_EQ(load_image("mofl", p.size, p.digest, im), loadresult::cannotopen);
  EXPECT_FALSE(fs::exists("mofl")) << "opening does not create the file";
  // A directory can be opened for reading on POSIX systems and fails only when it is read, hence
  // readerror and not cannotopen.
  fs::create_directory("mofl");
  EXPECT_EQ(load_image("mofl", p.size, p.digest, im), loadresult::readerror);
}

TEST(cfgtool, messages_name_the_game_program) {
  EXPECT_STREQ(load_message(loadresult::cannotopen), "Cannot open mofl.");
  EXPECT_STREQ(load_message(loadresult::wrongsize), "Wrong file size.");
  EXPECT_STREQ(load_message(loadresult::readerror), "An error occured when reading mofl.");
  EXPECT_STREQ(load_message(loadresult::wrongdigest), "CRC error in mofl. It is not motoflux 1.11h.");
  // Success has no text: a null pointer, not an empty string, so callers must test it before
  // showing it.
  EXPECT_EQ(load_message(loadresult::ok), nullptr);
  EXPECT_STREQ(save_message(saveresult::cannotwrite), "Cannot write to mofl.");
  EXPECT_STREQ(save_message(saveresult::writeerror), "An error occured when writing to mofl.");
  EXPECT_EQ(save_message(saveresult::ok), nullptr);
}

// Answers the dialog's questions from a script and remembers what it was asked.
struct scriptui : userquestions {
  std::vector<int> keys;         // codes for the key windows in turn; KEYNONE closes one
  std::vector<std::string> asked; // every prompt, question and information text
  bool yes = true;
  packfields give;
  bool accept = true;
  int dialogs = 0;
  bool lastadding = false;
  packfields shown;

  // Takes the codes from the front, one for each prompt. A script that has run out answers
  // KEYNONE, as if the user had closed the window, so a test with too few keys ends instead of
  // waiting.
  int readkey(const char* prompt) override {
    asked.push_back(prompt);
    if (keys.empty())
      return KEYNONE;
    int k = keys.front();
    keys.erase(keys.begin());
    return k;
  }
  bool ask(const char* text) override {
    asked.push_back(text);
    return yes;
  }
  void inform(const char* text) override { asked.push_back(text); }
  bool packdialog(packfields& f, bool adding) override {
    dialogs++;
    lastadding = adding;
    // Copied before f is overwritten, so that a test can see what the tool had filled in.
    shown = f;
    if (accept)
      f = give;
    // True needs both an accepted dialog and fields that fields_refused has no objection to, which
    // it reports with null. A cancelled dialog leaves f as it was.
    return accept && !fields_refused(give);
  }
};

TEST(cfgtool, an_edited_file_passes_again_and_saving_keeps_its_permissions) {
  program p = make_program();
  ::chmod("mofl", 0751);
  programimage im;
  ASSERT_EQ(load_image("mofl", p.size, p.digest, im), loadresult::ok);
  tooldialog d(im);
  scriptui ui;
  // Answers to the three prompts of ID_WHIRL_KEYS_A in turn: rotate left, rotate right, then the
  // key kept in whirl_key.
  ui.keys = {16, 17, 18};
  ui.give = {"Mine", "my*", "mine.txt"};
  d.press(ID_WHIRL_KEYS_A, ui);
  d.press(ID_ADD, ui);
  // The box stands for "off", so clearing it has to end up as whirl_enabled[0] = 1. That value
  // reaches the image through ID_OK, which is why OK comes before save_image.
  d.setchecked(ID_WHIRL_OFF_A, false);
  ASSERT_TRUE(d.press(ID_OK, ui));
  ASSERT_EQ(save_image("mofl", im), saveresult::ok);
  struct stat st;
  ASSERT_EQ(::stat("mofl", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0751u);
  EXPECT_FALSE(fs::exists("mofl.tmp"));
  std::string now = slurp("mofl");
  ASSERT_EQ(now.size(), p.size);
  EXPECT_NE(now, p.bytes);
  EXPECT_EQ(now.compare(0, p.size - BLOCKTAIL, p.bytes, 0, p.size - BLOCKTAIL), 0) << "only the block changes";

  programimage again;
  // Size and digest from before the edit still fit, because the digest leaves out the block.
  // Otherwise the tool could edit a program only once.
  ASSERT_EQ(load_image("mofl", p.size, p.digest, again), loadresult::ok);
  // The game takes what the tool wrote.
  ASSERT_TRUE(settings_from_file("mofl"));
  EXPECT_EQ(Settings.whirl_rotate_left[0], 16);
  EXPECT_EQ(Settings.whirl_rotate_right[0], 17);
  EXPECT_EQ(Settings.whirl_key[0], 18);
  EXPECT_EQ(Settings.whirl_enabled[0], 1);
  EXPECT_EQ(Settings.whirl_enabled[1], 0);
  // The ten delivered packs and the added one, which therefore sits in row 10.
  ASSERT_EQ(packcount(), 11);
  EXPECT_STREQ(Packtable[10].pack_name, "Mine");
  EXPECT_STREQ(Packtable[10].pattern, "lev/my*.lev");
  EXPECT_STREQ(Packtable[10].stats_file, "mine.txt");
  // settings_from_file filled the global Settings and Packtable from the edited program; this puts
  // the delivered values back.
  settings_defaults();
}

TEST(cfgtool, a_failed_write_leaves_the_old_program_intact) {
  program p = make_program();
  programimage im;
  ASSERT_EQ(load_image("mofl", p.size, p.digest, im), loadresult::ok);
  // Changes the image in memory only. If a failed save did get through to mofl, the comparison
  // with p.bytes would show it.
  im.bytes[im.recordat()] = 99;
  // The temporary file cannot be made at all...
  Savefaults.create = true;
  EXPECT_EQ(save_image("mofl", im), saveresult::cannotwrite);
  EXPECT_EQ(slurp("mofl"), p.bytes);
  Savefaults = {};
  // ...or it is made and the data does not fit.
  Savefaults.write_at = 1000;
  // Position 1000 lies inside the 5000-byte body, so the temporary has been made and partly
  // written by then. That is what separates writeerror from cannotwrite.
  EXPECT_EQ(save_image("mofl", im), saveresult::writeerror);
  EXPECT_EQ(slurp("mofl"), p.bytes);
  Savefaults = {};
  for (auto& e : fs::directory_iterator("."))
    EXPECT_FALSE(save_temporary_name(e.path().filename().c_str())) << "the temporary is removed";
}

// Builds an image in memory: 100 bytes of body and a zeroed block with the first n rows filled,
// where n must not exceed PACKROWS. No file or digest is involved, so it cannot be used to test
// load_image. The record is zero instead of the delivered one, so tests that look at settings call
// setsettings first.
static programimage image_with_rows(int n) {
  programimage im;
  im.bytes.assign(100 + BLOCKTAIL, 0);
  for (int i = 0; i < n; i++) {
    // Refers into im.bytes, so filling in the row changes the image itself.
    packrow& r = im.rows()[i];
    std::snprintf(r.pattern, sizeof r.pattern, "lev/p%d*.lev", i);
    std::snprintf(r.stats_file, sizeof r.stats_file, "s%d.txt", i);
    std::snprintf(r.pack_name, sizeof r.pack_name, "Pack %d", i);
  }
  return im;
}

TEST(cfgtool, pack_rows_add_edit_delete_and_move) {
  programimage im = image_with_rows(3);
  tooldialog d(im);
  ASSERT_EQ(d.names, (std::vector<std::string>{"Pack 0", "Pack 1", "Pack 2"}));
  scriptui ui;
  ui.give = {"Added", "add?", "added.txt"};
  d.press(ID_ADD, ui);
  EXPECT_TRUE(ui.lastadding);
  // Joining the three fields lets one comparison show that each is empty.
  EXPECT_EQ(ui.shown.name + ui.shown.pattern + ui.shown.stats, "") << "a new row opens empty";
  ASSERT_EQ(rows_used(im.rows()), 4);
  EXPECT_STREQ(im.rows()[3].pattern, "lev/add?.lev");
  EXPECT_EQ(d.names.back(), "Added");

  // Edit: the name stays whatever the dialog's name field says.
  d.selected = 1;
  ui.give = {"Renamed", "new", "new.txt"};
  d.press(ID_EDIT, ui);
  EXPECT_FALSE(ui.lastadding);
  EXPECT_EQ(ui.shown.pattern, "p1*") << "shown without lev/ and .lev";
  EXPECT_STREQ(im.rows()[1].pack_name, "Pack 1");
  EXPECT_STREQ(im.rows()[1].pattern, "lev/new.lev");
  EXPECT_STREQ(im.rows()[1].stats_file, "new.txt");
  // A cancelled edit changes nothing.
  ui.accept = false;
  d.press(ID_EDIT, ui);
  EXPECT_STREQ(im.rows()[1].pattern, "lev/new.lev");
  ui.accept = true;

  // Up and down swap with the neighbour and follow the row; not past the ends.
  d.selected = 0;
  d.press(ID_UP, ui);
  EXPECT_EQ(d.selected, 0);
  d.press(ID_DOWN, ui);
  EXPECT_EQ(d.selected, 1);
  EXPECT_STREQ(im.rows()[1].pack_name, "Pack 0");
  EXPECT_STREQ(im.rows()[0].pack_name, "Pack 1");
  // Row 3 is "Added", the last one in use. Down leaves it alone; Up swaps it with "Pack 2", and
  // the selection goes along to row 2.
  d.selected = 3;
  d.press(ID_DOWN, ui);
  EXPECT_EQ(d.selected, 3);
  d.press(ID_UP, ui);
  EXPECT_EQ(d.selected, 2);
  EXPECT_EQ(d.names, (std::vector<std::string>{"Pack 1", "Pack 0", "Added", "Pack 2"}));
  EXPECT_STREQ(im.rows()[2].pack_name, "Added");

  // Delete asks first; No keeps the row.
  ui.yes = false;
  d.press(ID_DELETE, ui);
  EXPECT_EQ(ui.asked.back(), "Do you want to delete this pack?");
  EXPECT_EQ(rows_used(im.rows()), 4);
  ui.yes = true;
  // The rows behind the deleted one close up: "Pack 2" moves from row 3 to row 2, and the count
  // drops from 4 to 3.
  d.press(ID_DELETE, ui);
  EXPECT_EQ(d.names, (std::vector<std::string>{"Pack 1", "Pack 0", "Pack 2"}));
  EXPECT_EQ(rows_used(im.rows()), 3);
  EXPECT_STREQ(im.rows()[2].pack_name, "Pack 2");
  // Without a selection Edit, Delete, Up and Down do nothing.
  d.selected = -1;
  // The totals are noted first because earlier steps have already asked questions and opened
  // dialogs.
  std::size_t asked = ui.asked.size();
  int dialogs = ui.dialogs;
  for (int id : {ID_EDIT, ID_DELETE, ID_UP, ID_DOWN})
    d.press(id, ui);
  EXPECT_EQ(ui.asked.size(), asked);
  EXPECT_EQ(ui.dialogs, dialogs);
}

TEST(cfgtool, an_added_row_ends_the_table_whatever_lies_behind_it) {
  // Rows behind the first empty one are ignored; adding must not bring them back.
  programimage im = image_with_rows(3);
  // Makes a gap: "Pack 2" still lies in row 2, but the table ends after row 0.
  std::memset(&im.rows()[1], 0, sizeof(packrow));
  tooldialog d(im);
  ASSERT_EQ(d.names.size(), 1u);
  scriptui ui;
  ui.give = {"New", "n", ""};
  // The new row fills the gap at row 1, which would join the old row 2 to the table again. The add
  // therefore has to clear the row behind the new one as well.
  d.press(ID_ADD, ui);
  EXPECT_EQ(rows_used(im.rows()), 2);
  EXPECT_EQ(d.names, (std::vector<std::string>{"Pack 0", "New"}));
  EXPECT_EQ(im.rows()[2].pattern[0], 0);
}

TEST(cfgtool, a_full_table_refuses_a_65th_pack_and_deletes_to_63_with_a_zeroed_last_row) {
  programimage im = image_with_rows(PACKROWS);
  // A copy of the whole image, so that the refused add can be shown to leave body, record and rows
  // untouched.
  std::vector<std::uint8_t> before = im.bytes;
  tooldialog d(im);
  scriptui ui;
  d.press(ID_ADD, ui);
  // The limit is checked before the dialog opens, so the user does not fill in fields that have no
  // place to go.
  EXPECT_EQ(ui.dialogs, 0);
  ASSERT_EQ(ui.asked, (std::vector<std::string>{"You cannot use more than 64 packs."}));
  EXPECT_EQ(im.bytes, before);

  d.selected = 5;
  d.press(ID_DELETE, ui);
  EXPECT_EQ(rows_used(im.rows()), 63);
  EXPECT_EQ(d.names.size(), 63u);
  EXPECT_STREQ(im.rows()[4].pack_name, "Pack 4");
  EXPECT_STREQ(im.rows()[5].pack_name, "Pack 6");
  EXPECT_STREQ(im.rows()[62].pack_name, "Pack 63");
  // Rows 6 to 63 move down to 5 to 62. Row 63 must then be zeroed, or "Pack 63" would appear twice
  // and the table would still count as full.
  const std::uint8_t* last = (const std::uint8_t*)&im.rows()[63];
  EXPECT_EQ(std::count(last, last + PACKROWSIZE, 0), PACKROWSIZE);
  // Deleting the last used row of a full table.
  programimage full = image_with_rows(PACKROWS);
  tooldialog e(full);
  e.selected = 63;
  e.press(ID_DELETE, ui);
  EXPECT_EQ(rows_used(full.rows()), 63);
  // Row 63 is no longer in use, so the selection steps back to the new last row instead of
  // pointing at an empty one.
  EXPECT_EQ(e.selected, 62);
}

TEST(cfgtool, pack_fields_and_their_limits) {
  packrow r{};
  // A null refused means that the fields are accepted, and a null pattern that nothing is to be
  // stored. The nine characters of abcdefghi are not refused but cut to eight when stored.
  struct c {
    packfields f;
    const char* refused;
    const char* pattern;
  } cases[] = {
      {{"A", "abcdefgh", "a.txt"}, nullptr, "lev/abcdefgh.lev"},
      {{"A", "abcdefghi", ""}, nullptr, "lev/abcdefgh.lev"},
      {{"A", "x", ""}, nullptr, "lev/x.lev"},
      {{"A", "", "a.txt"}, "You must enter a pattern.", nullptr},
      {{"A", "a.b", ""}, "A pattern is a file name without its extension: it cannot hold '/', '\\' or '.'.", nullptr},
      {{"A", "../x", ""}, "A pattern is a file name without its extension: it cannot hold '/', '\\' or '.'.", nullptr},
      {{"A", "x", "../s.txt"}, "The stats file must be a plain file name in the game directory.", nullptr},
      {{"A", "x", "d/s.txt"}, "The stats file must be a plain file name in the game directory.", nullptr},
  };
  for (const c& t : cases) {
    const char* why = fields_refused(t.f);
    EXPECT_STREQ(why ? why : "", t.refused ? t.refused : "") << t.f.pattern << " " << t.f.stats;
    if (t.pattern) {
      // With true the pack name is stored too, as the checks on pack_name further down need.
      store_fields(r, t.f, true);
      EXPECT_STREQ(r.pattern, t.pattern);
      EXPECT_TRUE(pack_pattern_ok(r.pattern)) << "the game takes it: " << r.pattern;
    }
  }
  EXPECT_EQ(std::strlen("lev/abcdefgh.lev"), 16u);
  // Names and statistics files are cut to their fields, never inside a character.
  store_fields(r, {std::string(30, 'n'), "p", std::string(25, 's')}, true);
  EXPECT_EQ(std::string(r.pack_name), std::string(23, 'n'));
  EXPECT_EQ(std::string(r.stats_file), std::string(19, 's'));
  // 22 letters and a two-byte UTF-8 character make 24 bytes. A cut at 23 would leave half of that
  // character, so it goes as a whole and 22 bytes remain.
  store_fields(r, {std::string(22, 'n') + "\xc3\xa9", "p", ""}, true);
  EXPECT_EQ(std::string(r.pack_name), std::string(22, 'n'));
  // The dialog shows a stored pattern of 16 characters, not one of 17.
  std::snprintf(r.pattern, sizeof r.pattern, "lev/abcdefgh.lev");
  EXPECT_EQ(fields_of(r).pattern, "abcdefgh");
  std::snprintf(r.pattern, sizeof r.pattern, "lev/abcdefghi.lev");
  EXPECT_EQ(fields_of(r).pattern, "");
}

TEST(cfgtool, key_codes_of_key_presses) {
  // The key numbers agree with those of Linux input events, while the codes are PC scan codes,
  // with 128 added for extended keys. Up is key number 103 with scan code 72, giving 72 + 128 =
  // 200; keypad 8 shares scan code 72 but is not extended and stays 72. With Alt down the pressed
  // key itself no longer counts: a plain one gives 56 and an extended one 184.
  struct c {
    const char* what;
    int keynumber;
    bool altdown;
    int code;
  } cases[] = {
      {"A", 30, false, 30},
      {"Escape", 1, false, 1},
      {"Left Ctrl (asks)", 29, false, 29},
      {"Right Ctrl", 97, false, 157},
      {"Left Alt alone", 56, false, 56},
      {"Right Alt alone", 100, false, 184},
      {"Up", 103, false, 200},
      {"Down", 108, false, 208},
      {"Left", 105, false, 203},
      {"Right", 106, false, 205},
      {"Page Up", 104, false, 201},
      {"Page Down", 109, false, 209},
      {"keypad Enter", 96, false, 156},
      {"keypad 8, apart from Up", 72, false, 72},
      {"keypad /", 98, false, 181},
      {"Pause", 119, false, 197},
      {"F12", 88, false, 88},
      {"F10 goes to the window system", 68, false, KEYNONE},
      {"a key while Left Alt is down is Alt", 30, true, 56},
      {"an extended key while Alt is down is Right Alt", 103, true, 184},
      {"a key without a scan code", 89, false, KEYNONE},
  };
  for (const c& t : cases) {
    keypress k;
    // False means that there is no press to translate, so k is not read and the result is KEYNONE.
    int code = press_of_keynumber(t.keynumber, t.altdown, k) ? key_code(k) : KEYNONE;
    EXPECT_EQ(code, t.code) << t.what;
  }
  // The rules on scan codes: extended keys get bit 7; a plain key-down with Alt down is ignored.
  EXPECT_EQ(key_code({0x48, true, false, false}), 200);
  // Here the scan code already has bit 7, so the bit must be set and not added: 0xC8 | 0x80 is
  // still 200, but 0xC8 + 0x80 would no longer fit a byte.
  EXPECT_EQ(key_code({0xC8, true, false, false}), 200);
  EXPECT_EQ(key_code({0x1E, false, true, false}), KEYNONE);
  EXPECT_EQ(key_code({0x44, false, false, true}), KEYNONE);
  EXPECT_EQ(key_code({0x38, false, true, true}), 56);
  EXPECT_EQ(key_code({0x38, true, true, true}), 184);
  // Left Ctrl's question: Yes keeps 29, No makes it Right Alt; other codes never change.
  EXPECT_EQ(after_ctrl_question(29, true), 29);
  EXPECT_EQ(after_ctrl_question(29, false), 184);
  EXPECT_EQ(after_ctrl_question(157, false), 157);
  EXPECT_EQ(after_ctrl_question(30, false), 30);
}

TEST(cfgtool, key_buttons_run_their_prompts_into_their_fields) {
  // prompts and fields run in step: the key given at prompt i must land at offset fields[i]. The
  // per-player settings are arrays of bytes, so offsetof gives the first player's byte and + 1 the
  // second's.
  struct c {
    int id;
    std::vector<std::string> prompts;
    std::vector<std::size_t> fields; // offsets in the record
  } cases[] = {
      {ID_WHIRL_KEYS_A, {"Player1: Rotate left", "Player1: Rotate right", "Player1: SuperVolt"},
       {offsetof(settingsrec, whirl_rotate_left), offsetof(settingsrec, whirl_rotate_right), offsetof(settingsrec, whirl_key)}},
      {ID_WHIRL_KEYS_B, {"Player2: Rotate left", "Player2: Rotate right", "Player2: SuperVolt"},
       {offsetof(settingsrec, whirl_rotate_left) + 1, offsetof(settingsrec, whirl_rotate_right) + 1,
        offsetof(settingsrec, whirl_key) + 1}},
      {ID_BRAKE_KEYS_A, {"Player1: Brake", "Player1: Brake alias"},
       {offsetof(settingsrec, brake_key), offsetof(settingsrec, brake_alias_key)}},
      {ID_BRAKE_KEYS_B, {"Player2: Brake", "Player2: Brake alias"},
       {offsetof(settingsrec, brake_key) + 1, offsetof(settingsrec, brake_alias_key) + 1}},
      {ID_ESCAPE_KEY, {"Escape alias"}, {offsetof(settingsrec, escape_alias_key)}},
      {ID_REPLAY_KEYS,
       {"Fast motion (8x)", "Fast motion (4x)", "Fast motion (2x)", "Slow motion (4x)", "Slow motion (2x)", "Backward",
        "Pause"},
       {offsetof(settingsrec, replay_fast8_key), offsetof(settingsrec, replay_fast4_key),
        offsetof(settingsrec, replay_fast2_key), offsetof(settingsrec, replay_slow4_key),
        offsetof(settingsrec, replay_slow2_key), offsetof(settingsrec, replay_backward_key),
        offsetof(settingsrec, replay_pause_key)}},
  };
  for (const c& t : cases) {
    programimage im = image_with_rows(0);
    // Starting from a record of zeros, a byte that is not 0 afterwards must have been written by
    // the button or by OK.
    settingsrec zero{};
    im.setsettings(zero);
    tooldialog d(im);
    scriptui ui;
    // The codes 100 to 106 at most are distinct and not 0, so two swapped prompts cannot go
    // unnoticed.
    for (std::size_t i = 0; i < t.prompts.size(); i++)
      ui.keys.push_back(100 + (int)i);
    d.press(t.id, ui);
    EXPECT_EQ(ui.asked, t.prompts) << t.id;
    ASSERT_TRUE(d.press(ID_OK, ui));
    settingsrec s = im.settings();
    const std::uint8_t* b = (const std::uint8_t*)&s;
    for (std::size_t i = 0; i < t.fields.size(); i++)
      EXPECT_EQ(b[t.fields[i]], 100 + i) << t.id << " prompt " << i;
    // Nothing else changes but the switches OK sets from the boxes.
    int others = 0;
    // OK also writes the switches, but the boxes were opened from zeros and not touched, so these
    // come back as 0 and do not count.
    for (std::size_t f = 0; f < sizeof s; f++)
      others += b[f] != 0 && std::find(t.fields.begin(), t.fields.end(), f) == t.fields.end();
    EXPECT_EQ(others, 0) << t.id;
  }
  // A window closed without a key skips the rest; the keys read so far stay.
  programimage im = image_with_rows(0);
  im.setsettings(settingsrec{});
  tooldialog d(im);
  scriptui ui;
  // KEYNONE answers the second prompt, so 45 must never be taken: two prompts are asked and one
  // key is stored.
  ui.keys = {44, KEYNONE, 45};
  d.press(ID_REPLAY_KEYS, ui);
  EXPECT_EQ(ui.asked.size(), 2u);
  EXPECT_EQ(d.rec.replay_fast8_key, 44);
  EXPECT_EQ(d.rec.replay_fast4_key, 0);
  EXPECT_EQ(d.rec.replay_fast2_key, 0);
}

TEST(cfgtool, check_boxes_open_from_the_switches_and_ok_sets_them_back) {
  programimage im = image_with_rows(0);
  settingsrec s{};
  // The two players get opposite values, so that a mix-up between them would show. The boxes named
  // OFF are ticked when their switch is 0, but the fast search box is ticked when its setting is
  // 1.
  s.whirl_enabled[1] = 1;
  s.brake_alias_enabled[0] = 1;
  s.fast_search_needs_ctrl = 1;
  im.setsettings(s);
  tooldialog d(im);
  struct c {
    int id;
    bool ticked;
  } boxes[] = {{ID_WHIRL_OFF_A, true},  {ID_WHIRL_OFF_B, false}, {ID_BRAKE_OFF_A, false},
               {ID_BRAKE_OFF_B, true},  {ID_ESCAPE_OFF, true},   {ID_FAST_SEARCH_CTRL, true}};
  for (const c& b : boxes) {
    EXPECT_EQ(d.checked(b.id), b.ticked) << b.id;
    // Each box is turned round, so OK has to write the opposite of every value: whirl_enabled goes
    // from 0, 1 to 1, 0.
    d.setchecked(b.id, !b.ticked);
  }
  scriptui ui;
  ASSERT_TRUE(d.press(ID_OK, ui));
  settingsrec got = im.settings();
  EXPECT_EQ(got.whirl_enabled[0], 1);
  EXPECT_EQ(got.whirl_enabled[1], 0);
  EXPECT_EQ(got.brake_alias_enabled[0], 0);
  EXPECT_EQ(got.brake_alias_enabled[1], 1);
  EXPECT_EQ(got.escape_alias_enabled, 1);
  EXPECT_EQ(got.fast_search_needs_ctrl, 0);
  // Closing otherwise asks; the answer decides.
  for (bool yes : {false, true}) {
    ui.yes = yes;
    // The result is the user's answer: true lets the dialog close, false keeps it open.
    EXPECT_EQ(d.close(ui), yes);
    EXPECT_EQ(ui.asked.back(), "Do you want to quit without saving?");
  }
}

TEST(cfgtool, the_installed_program_is_edited_only_where_it_can_be_written) {
  // No game program in the working directory: the one installed beside the tool.
  EXPECT_EQ(program_to_edit("/usr/games/moflcfg"), "/usr/games/mofl");
  EXPECT_EQ(program_to_edit("moflcfg"), "mofl");
  // From here on a mofl exists in the working directory, which changes the answer for the same
  // tool path as above.
  spit("mofl", "p");
  EXPECT_EQ(program_to_edit("/usr/games/moflcfg"), "mofl") << "a game directory's own program comes first";
  EXPECT_TRUE(program_writable("mofl"));
  EXPECT_TRUE(program_writable(scratch_dir() + "/mofl"));
  EXPECT_FALSE(program_writable("gone/mofl"));
  // The directory could take a new file, but a program that does not exist still does not count as
  // writable.
  EXPECT_FALSE(program_writable("none"));
  // Root is not held back by permission bits, so the case can only be shown for an ordinary user.
  if (::geteuid() != 0) {
    fs::create_directory("ro");
    spit("ro/mofl", "p");
    fs::permissions("ro", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(program_writable("ro/mofl")) << "the save renames a new file into the directory";
    // Write permission has to come back, or the file inside could not be deleted when the
    // directory is cleared away.
    fs::permissions("ro", fs::perms::owner_all);
  }
  std::string m = readonly_message("/usr/games/mofl");
  // Checks only for the path and the key phrase, which leaves the rest of the wording free to
  // change.
  EXPECT_NE(m.find("/usr/games/mofl"), std::string::npos);
  EXPECT_NE(m.find("saving is refused"), std::string::npos);
}

TEST(cfgtool, a_program_write_failing_anywhere_keeps_the_old_program_and_says_so) {
  program p = make_program();
  programimage im;
  ASSERT_EQ(load_image("mofl", p.size, p.digest, im), loadresult::ok);
  im.bytes[im.recordat()] = 99;
  // Shared by the two callbacks below: the save sets it and the check reads it. As it starts as
  // ok, a save that never ran would fail the check.
  saveresult r = saveresult::ok;
  at_write_faults("mofl", im.bytes.size(), p.bytes, [&] { r = save_image("mofl", im); }, [&](const std::string& t) {
    ASSERT_EQ(t, "<no stop>");
    ASSERT_EQ(r, saveresult::writeerror);
    ASSERT_STREQ(save_message(r), "An error occured when writing to mofl.");
  });
  // Saves the same image once more, now expecting success, so no write fault may still be set at
  // this point.
  ASSERT_EQ(save_image("mofl", im), saveresult::ok);
  EXPECT_EQ(slurp("mofl"), std::string(im.bytes.begin(), im.bytes.end())) << "the new program is complete";
}
