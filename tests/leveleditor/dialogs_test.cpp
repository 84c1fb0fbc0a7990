// The property dialogs and choosers end to end with clicks and keys.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "edfix.h"
#include "gfx/lgr/lgrfile.h"
#include "gfx/abc8.h"
#include "level/topol.h"
#include "leveleditor/eddialogs.h"
#include "leveleditor/edstate.h"
#include "menu/menupics.h"
#include "play/load/loadlevel.h"
#include "support/testsupport.h"

namespace fs = std::filesystem;

namespace {

// Each test queues its clicks and keys with a script, calls one dialog function, and then checks
// the answer, the edited object, Ed.changed and sometimes the pixels. The script has to be queued
// before the call, because the dialog runs until that input closes it. The fixture struct brings
// the editor up with a new level in Ptop and, unless told otherwise, loads the graphics set which
// that level names. Several tests call a dialog more than once, and the later calls start from
// what the earlier ones stored.
struct dlgfix {
  explicit dlgfix(bool lgr = true) {
    ed_up(lgr);
    Ptop = new topol();
    if (lgr)
      loadlgrfile(Ptop->lgrname);
  }
};

// Field centres of the level properties.
constexpr int NAMEX = 400, NAMEY = 195, LGRX = 270, LGRY = 220, OKX = 295, OKY = 260;

// The first Enter ends the name entry and the second answers OK. The new spelling is stored and a
// full redraw requested, yet the answer is false because the names differ in case alone.
TEST(levelproperties, a_case_only_rename_is_stored_without_marking_the_level_changed) {
  dlgfix f;
  script s;
  s.click(NAMEX, NAMEY);
  // Seven Backspaces empty the field, one for each letter of "Unnamed", the name of a new level.
  for (int i = 0; i < 7; i++)
    s.key(S_BACKSPACE);
  s.upper("unnamed").key(S_ENTER).key(S_ENTER);
  EXPECT_FALSE(levelproperties(*Ptop));
  EXPECT_STREQ(Ptop->levelname, "UNNAMED");
  EXPECT_FALSE(Ed.changed);
  EXPECT_TRUE(Ed.redraw_all);
}

// Typing goes into a copy of the name: after the Escape the second run starts from "Unnamed"
// again, so one more x gives "Unnamedx" and not "Unnamedxx".
TEST(levelproperties, escape_keeps_the_level_and_ok_stores_a_real_change) {
  dlgfix f;
  script().click(NAMEX, NAMEY).keys("x").key(S_ENTER).key(S_ESC);
  EXPECT_FALSE(levelproperties(*Ptop));
  EXPECT_STREQ(Ptop->levelname, "Unnamed");
  script().click(NAMEX, NAMEY).keys("x").key(S_ENTER).click(OKX, OKY);
  EXPECT_TRUE(levelproperties(*Ptop));
  EXPECT_STREQ(Ptop->levelname, "Unnamedx");
  EXPECT_TRUE(Ed.changed);
}

TEST(levelproperties, the_same_graphics_set_again_is_not_reloaded_and_a_new_one_fits_the_pictures) {
  dlgfix f;
  // This picture is a probe. Its name is not in the graphics set, so fitting the level's pictures
  // to a set removes it, and a pointer that is still there shows that no fitting took place.
  Ptop->pictures[0] = new sp(1, 1, "nosuch", "", "");
  lgrfile* before = Plgr;
  // The first Enter takes the entry where the chooser opens, which is the current set, and the
  // second Enter answers OK in the properties dialog.
  script().click(LGRX, LGRY).key(S_ENTER).key(S_ENTER);
  EXPECT_FALSE(levelproperties(*Ptop));
  EXPECT_EQ(Plgr, before);
  EXPECT_NE(Ptop->pictures[0], nullptr); // pic_selejtez did not run
  // The second set has to exist before the dialog runs, because the chooser lists the files in
  // lgr/. Its contents equal the first set's, so the name alone makes it a new set.
  fs::copy_file("lgr/default.lgr", "lgr/other.lgr");
  // The list reads default, other; the warning about removed parts waits for Enter.
  script().click(LGRX, LGRY).key(S_DOWN).key(S_ENTER).key(S_ENTER).key(S_ENTER);
  EXPECT_TRUE(levelproperties(*Ptop));
  EXPECT_STREQ(Ptop->lgrname, "other");
  EXPECT_STREQ(Curlgrname, "other");
  EXPECT_EQ(Ptop->pictures[0], nullptr);
  EXPECT_TRUE(Ed.changed);
}

// Down moves to "other", Escape closes the chooser without taking it, and the last Enter answers
// OK in the properties dialog. With nothing changed, even OK returns false.
TEST(levelproperties, escape_in_the_graphics_set_chooser_keeps_the_old_name) {
  dlgfix f;
  fs::copy_file("lgr/default.lgr", "lgr/other.lgr");
  script().click(LGRX, LGRY).key(S_DOWN).key(S_ESC).key(S_ENTER);
  EXPECT_FALSE(levelproperties(*Ptop));
  EXPECT_STREQ(Ptop->lgrname, "DEFAULT");
}

// The caret starts at the end of the name. In the first run Left puts it between a and b, x makes
// "axb" with the caret before b, and Delete removes the b, leaving "ax".
TEST(levelnameentry, caret_moves_inserts_deletes_and_escape_restores) {
  dlgfix f(false);
  char name[LEVELNAMESIZE] = "ab";
  script().key(S_LEFT).keys("x").key(S_DEL).key(S_ENTER);
  EXPECT_TRUE(levelnameentry(name));
  EXPECT_STREQ(name, "ax");
  // Backspace at the start does nothing; an empty name is not taken; Escape restores.
  script().key(S_LEFT).key(S_LEFT).key(S_BACKSPACE).key(S_RIGHT).key(S_BACKSPACE).key(S_DEL).key(S_ENTER).key(S_ESC);
  EXPECT_FALSE(levelnameentry(name));
  EXPECT_STREQ(name, "ax");
  // Two Backspaces empty "ax", the Enter on the empty name is ignored and the entry stays open, so
  // the keys after it still arrive and build "q 1".
  script().key(S_BACKSPACE).key(S_BACKSPACE).key(S_ENTER).keys("q").key(S_SPACE).keys("1").key(S_ENTER);
  EXPECT_TRUE(levelnameentry(name));
  EXPECT_STREQ(name, "q 1");
}

// The buffer starts with 48 letters, so 1 and 2 fill places 49 and 50 and the 3 is refused. The
// letter i lets the name reach 50 before the width limit that stops a run of m.
TEST(levelnameentry, the_fiftieth_character_is_the_last) {
  dlgfix f(false);
  char name[LEVELNAMESIZE];
  std::memset(name, 'i', 48);
  name[48] = 0;
  script().keys("123").key(S_ENTER);
  EXPECT_TRUE(levelnameentry(name));
  EXPECT_EQ(std::strlen(name), 50u);
  EXPECT_EQ(name[49], '2');
}

// The first run toggles and escapes, so the polygon keeps its 0. The second toggles twice, which
// brings the copy back to 0, so its OK finds no difference and returns false. The third toggles
// once and clicks OK, which stores 1.
TEST(polygonproperties, the_field_toggles_the_copy_and_only_ok_stores_it) {
  dlgfix f(false);
  gyuru& g = *Ptop->polygons[0];
  script().click(347, 145).key(S_ESC);
  EXPECT_FALSE(polygonproperties(g));
  EXPECT_EQ(g.fu, 0);
  script().click(347, 145).click(347, 145).key(S_ENTER);
  EXPECT_FALSE(polygonproperties(g));
  EXPECT_FALSE(Ed.changed);
  script().click(347, 145).click(247, 180);
  EXPECT_TRUE(polygonproperties(g));
  EXPECT_EQ(g.fu, 1);
  EXPECT_TRUE(Ed.changed);
}

// The rows are 20 pixels high from y = 138: 157 is still row 0, as (157 - 138) / 20 = 0, and 158
// begins row 1. The last row also takes its closing edge, so 238 gives 4 and 239 gives nothing.
TEST(foodsubtype, each_option_row_from_its_top_edge_sets_the_subtype) {
  dlgfix f(false);
  kerek k(0, 0, KEREK_FOOD);
  struct c {
    int y, kind;
  } rows[] = {{138, 0}, {157, 0}, {158, 1}, {178, 2}, {198, 3}, {218, 4}, {238, 4}};
  for (const c& r : rows) {
    // The 9 is no value of the table, so a match below proves that this click stored the subtype,
    // also for row 0.
    k.foodkind = 9;
    script().click(300, r.y);
    EXPECT_TRUE(foodsubtype("Select food subtype!", k));
    EXPECT_EQ(k.foodkind, r.kind) << r.y;
  }
  // Below the last option nothing happens until Cancel.
  k.foodkind = 2;
  // The first click must leave the dialog open, otherwise the second, on Cancel, would not be what
  // ends it.
  script().click(300, 239).click(320, 300);
  EXPECT_FALSE(foodsubtype("Select food subtype!", k));
  EXPECT_EQ(k.foodkind, 2);
}

// The digit typed is one more than the value stored: 9 becomes 8 and 1 becomes 0. In "0a9" the 0
// and the a are skipped, and the first valid digit closes the dialog without an Enter.
TEST(foodsubtype, the_animation_field_takes_1_to_9_only) {
  dlgfix f(false);
  kerek k(0, 0, KEREK_FOOD);
  script().click(402, 274).keys("0a9");
  EXPECT_TRUE(foodsubtype("Select food subtype!", k));
  EXPECT_EQ(k.animation, 8);
  script().click(402, 274).keys("1");
  EXPECT_TRUE(foodsubtype("Select food subtype!", k));
  EXPECT_EQ(k.animation, 0);
  // Cleared here so that the check after the Escape does not see a mark left by the two accepted
  // entries.
  Ed.changed = false;
  script().click(402, 274).key(S_ESC);
  EXPECT_FALSE(foodsubtype("Select food subtype!", k));
  EXPECT_FALSE(Ed.changed);
}

// A digit multiplies the number by ten and adds itself, as 5 and then 0 give 50, and a Backspace
// divides by ten, as 100 goes to 10, 1 and 0 and then stays at 0. A fourth digit is refused, so
// 1234 gives 123. Escape answers the start value, 57, although 571 was already typed.
TEST(entries, the_number_entry_takes_three_digits_and_backspace_divides) {
  dlgfix f(false);
  const boxrect fld{302, 218, 336, 234};
  struct c {
    int start;
    std::vector<gamekey> keys;
    int result;
  } cases[] = {
      {0, {scan('1'), scan('2'), scan('3'), scan('4'), S_ENTER}, 123},
      {100, {S_BACKSPACE, S_ENTER}, 10},
      {100, {S_BACKSPACE, S_BACKSPACE, S_ENTER}, 1},
      {100, {S_BACKSPACE, S_BACKSPACE, S_BACKSPACE, S_ENTER}, 0},
      {100, {S_BACKSPACE, S_BACKSPACE, S_BACKSPACE, S_BACKSPACE, S_ENTER}, 0},
      {99, {scan('9'), S_ENTER}, 999},
      {5, {scan('0'), S_ENTER}, 50},
      {57, {scan('1'), S_ESC}, 57},
  };
  for (const c& k : cases) {
    script s;
    for (gamekey g : k.keys)
      s.key(g);
    // The start value goes out with a failure, since the rows of the table have no names of their
    // own.
    EXPECT_EQ(numberentry(fld, k.start), k.result) << k.start;
  }
}

// A valid letter answers at once, with no Enter, and other letters are passed over: in "xu" the x
// is ignored and the u answers. In the letter runs the start value differs from the expected one,
// so an entry that merely returned its start value would fail.
TEST(entries, the_letter_entry_answers_the_first_clipping_letter_of_either_case) {
  dlgfix f(false);
  const boxrect fld{381, 218, 415, 234};
  script().keys("g");
  EXPECT_EQ(letterentry(fld, CLIP_SKY), CLIP_GROUND);
  script().upper("s");
  EXPECT_EQ(letterentry(fld, CLIP_NONE), CLIP_SKY);
  script().keys("xu");
  EXPECT_EQ(letterentry(fld, CLIP_SKY), CLIP_NONE);
  script().key(S_ESC);
  EXPECT_EQ(letterentry(fld, CLIP_GROUND), CLIP_GROUND);
}

TEST(pictureproperties, distance_and_clipping_are_entered_and_stored_on_ok) {
  dlgfix f;
  sp s(0, 0, "tree", "", "");
  s.distance = 650;
  // Three Backspaces take 650 to 65, 6 and 0 before 42 is typed. The Enter ends the number entry,
  // while the letter entry ends by itself on the s, so the last key goes to the dialog: Escape
  // here, Enter in the second script.
  script().click(319, 226).key(S_BACKSPACE).key(S_BACKSPACE).key(S_BACKSPACE).keys("42").key(S_ENTER)
      .click(398, 226).keys("s").key(S_ESC);
  EXPECT_FALSE(pictureproperties(s, *Plgr));
  EXPECT_EQ(s.distance, 650);
  script().click(319, 226).key(S_BACKSPACE).key(S_BACKSPACE).key(S_BACKSPACE).keys("42").key(S_ENTER)
      .click(398, 226).keys("s").key(S_ENTER);
  EXPECT_TRUE(pictureproperties(s, *Plgr));
  EXPECT_EQ(s.distance, 42);
  EXPECT_EQ(s.clipping, CLIP_SKY);
  EXPECT_TRUE(Ed.changed);
}

TEST(pictureproperties, a_distance_of_0_is_entered_but_not_stored) {
  dlgfix f;
  sp s(0, 0, "tree", "", "");
  // After the refusal the field still holds 0, so a single 7 gives 7. Had it gone back to 650, the
  // 7 would be a fourth digit and would not be taken.
  s.distance = 650;
  // 0 from the entry; OK refuses it with a message (Enter closes that), then 7 is stored.
  script().click(319, 226).key(S_BACKSPACE).key(S_BACKSPACE).key(S_BACKSPACE).key(S_ENTER).key(S_ENTER)
      .key(S_ENTER).click(319, 226).keys("7").key(S_ENTER).key(S_ENTER);
  EXPECT_TRUE(pictureproperties(s, *Plgr));
  EXPECT_EQ(s.distance, 7);
}

// No input is scripted, because the stop comes from looking up the name and not from anything
// typed.
TEST(pictureproperties, a_name_the_set_does_not_know_stops) {
  dlgfix f;
  sp s(0, 0, "nosuch", "", "");
  EXPECT_EQ(expect_named_stop([&] { pictureproperties(s, *Plgr); }),
            internal_stop("pictureproperties: unknown picture"));
}

// The flags change on the click itself, so Escape does not bring them back. They also last from
// one call to the next: the first run leaves the grass off, and the same click in the second run
// turns it on again.
TEST(viewoptions, a_field_switches_its_flag_at_once) {
  dlgfix f(false);
  script().click(325, 150).key(S_ESC);
  viewoptions();
  EXPECT_TRUE(Viewflags.polygons);
  EXPECT_FALSE(Viewflags.grass);
  EXPECT_TRUE(Viewflags.pictures);
  script().click(325, 150).click(325, 175).click(325, 128).click(280, 210);
  viewoptions();
  EXPECT_FALSE(Viewflags.polygons);
  EXPECT_TRUE(Viewflags.grass);
  EXPECT_FALSE(Viewflags.pictures);
}

// The chosen name goes from one call into the next as the starting entry: "ground" leads to "wood"
// by Page Down, and from there Up leads to "stone". Escape must leave the name alone even after
// the list has moved.
TEST(elementchooser, the_texture_list_leaves_the_grass_out_and_escape_restores_after_scrolling) {
  dlgfix f;
  char name[SPNAMESIZE] = "ground";
  script().key(S_PGDN).key(S_ESC);
  EXPECT_FALSE(elementchooser(*Plgr, elemkind::texture, name, false));
  EXPECT_STREQ(name, "ground");
  // Page Down from "ground" reaches the last entry, which is not the grass texture.
  script().key(S_PGDN).key(S_ENTER);
  EXPECT_TRUE(elementchooser(*Plgr, elemkind::texture, name, false));
  EXPECT_STREQ(name, "wood");
  script().key(S_UP).key(S_ENTER);
  elementchooser(*Plgr, elemkind::texture, name, false);
  EXPECT_STREQ(name, "stone");
  // A click on the first row; CLEAR empties.
  script().click(250, 147);
  elementchooser(*Plgr, elemkind::texture, name, false);
  EXPECT_STREQ(name, "brick");
  // The CLEAR click is tried with the last argument true. It counts as a choice, so the answer is
  // true with an empty name.
  script().click(356, 140);
  EXPECT_TRUE(elementchooser(*Plgr, elemkind::mask, name, true));
  EXPECT_STREQ(name, "");
}

TEST(elementchooser, an_unknown_name_starts_at_the_first_entry_and_previews_go_through_the_cube) {
  dlgfix f;
  char name[SPNAMESIZE] = "zzz";
  // Filling with colour 3 first lets the loop below take every pixel of another colour as drawn.
  ed_clear(3);
  script().key(S_ESC);
  elementchooser(*Plgr, elemkind::picture, name, false);
  EXPECT_STREQ(name, "zzz");
  // The first entry's preview is at (10, 10), in colours of the editor's colour cube.
  int cube = 0, other = 0;
  // The loop covers the preview's area and stops at x = 200, to stay out of the chooser's own
  // frame. Colours 64 to 127 are the cube. Requiring more than ten of them keeps a blank preview
  // from passing.
  for (int y = 10; y < 10 + Plgr->kepek[0].ysize; y++)
    for (int x = 10; x < 10 + Plgr->kepek[0].xsize && x < 200; x++) {
      int c = bpx(x, y);
      cube += c >= 64 && c < 128;
      other += c != 3 && !(c >= 64 && c < 128);
    }
  EXPECT_GT(cube, 10);
  EXPECT_EQ(other, 0);
}

// The choices stay in the graphics set between calls. The first run leaves a texture and a mask,
// so the second can show that taking a picture empties both, and the third that Escape drops a
// newly taken mask and keeps the picture.
TEST(pickasprite, a_texture_empties_the_picture_and_a_picture_empties_texture_and_mask) {
  dlgfix f;
  // Texture field, first texture; then the picture field, first picture.
  script().click(330, 180).key(S_ENTER).click(330, 210).key(S_ENTER).click(235, 265);
  EXPECT_TRUE(tolt_pickasprite(*Plgr));
  EXPECT_STREQ(Plgr->chosenpicture, "");
  EXPECT_STREQ(Plgr->chosentexture, "brick");
  EXPECT_STREQ(Plgr->chosenmask, "mblob");
  script().click(330, 150).key(S_ENTER).key(S_ENTER);
  EXPECT_TRUE(tolt_pickasprite(*Plgr));
  EXPECT_STREQ(Plgr->chosenpicture, "barn");
  EXPECT_STREQ(Plgr->chosentexture, "");
  EXPECT_STREQ(Plgr->chosenmask, "");
  script().click(330, 210).key(S_ENTER).key(S_ESC);
  EXPECT_FALSE(tolt_pickasprite(*Plgr));
  EXPECT_STREQ(Plgr->chosenpicture, "barn");
}

// The list is sorted without regard to case: Alpha, beta, gamma. "BETA" is found at beta, so one
// Down reaches gamma; a start at the top of the list would have given beta. The files can be empty
// because the chooser needs nothing but their names.
TEST(picklgrfile, the_list_starts_at_the_current_name_and_escape_answers_false) {
  dlgfix f(false);
  fs::create_directory("lgr");
  for (const char* n : {"beta", "Alpha", "gamma", "toolongname"})
    spit(std::string("lgr/") + n + ".lgr", "");
  char name[16] = "BETA";
  script().key(S_DOWN).key(S_ENTER);
  EXPECT_TRUE(tolt_picklgrfile(name));
  EXPECT_STREQ(name, "gamma"); // a name over 8 characters is not listed
  script().key(S_UP).key(S_ESC);
  EXPECT_FALSE(tolt_picklgrfile(name));
  EXPECT_STREQ(name, "gamma");
  script().key(S_PGUP).key(S_ENTER);
  EXPECT_TRUE(tolt_picklgrfile(name));
  EXPECT_STREQ(name, "Alpha");
}

// With 999 files the pixel at (180, 200) keeps the fill colour 3, so no message came up. One more
// file brings it, and the second script needs an Enter to close the message before the Escape
// closes the chooser.
TEST(picklgrfile, the_thousandth_file_brings_the_message) {
  dlgfix f(false);
  fs::create_directory("lgr");
  for (int i = 0; i < 999; i++)
    spit("lgr/f" + std::to_string(i) + ".lgr", "");
  char name[16] = "f1";
  ed_clear(3);
  script().key(S_ESC);
  EXPECT_FALSE(tolt_picklgrfile(name));
  EXPECT_EQ(bpx(180, 200), 3);
  spit("lgr/g.lgr", "");
  ed_clear(3);
  script().key(S_ENTER).key(S_ESC);
  EXPECT_FALSE(tolt_picklgrfile(name));
  EXPECT_EQ(bpx(180, 200), ED_BOX); // the message box is left of the chooser's frame
}

// The fixture is told not to make lgr/, so there is nothing to list. The chooser then stops the
// program with this message and does not open empty.
TEST(picklgrfile, no_graphics_set_at_all_is_an_error_stop) {
  dlgfix f(false);
  char name[16] = "default";
  std::string e = expect_stop([&] { tolt_picklgrfile(name); });
  EXPECT_NE(e.find("There is not any LGR files (*.lgr) in LGR directory!"), std::string::npos) << e;
}

// The index is 64 + 16 * (r / 16) + 4 * (g / 16) + b / 16 with whole division. For 32, 47, 48 that
// is 64 + 32 + 8 + 3 = 107. The fourth number of each row is the expected index.
TEST(colourtranslation, components_fall_into_the_cube_by_sixteens) {
  unsigned char pal[768] = {};
  const unsigned char rgb[][4] = {{0, 0, 0, 64},    {15, 15, 15, 64},  {16, 0, 0, 80},   {0, 16, 0, 68},
                                  {0, 0, 16, 65},   {63, 63, 63, 127}, {32, 47, 48, 107}, {47, 32, 31, 105}};
  for (int i = 0; i < 8; i++)
    for (int k = 0; k < 3; k++)
      pal[3 * i + k] = rgb[i][k];
  unsigned char out[256];
  colourtranslation(pal, out);
  for (int i = 0; i < 8; i++)
    EXPECT_EQ(out[i], rgb[i][3]) << i;
  // The red part of entry 9 becomes 64, one over the top of the range. The entry lies after the
  // eight filled above, so the check must reach beyond them.
  pal[3 * 9] = 64;
  EXPECT_EQ(expect_named_stop([&] { colourtranslation(pal, out); }),
            internal_stop("colourtranslation: component over 63"));
}

} // namespace

namespace {

// The limit is on width: "Ext: " and the name together may take 625 pixels in the menu font. The
// last two checks hold it from both sides: the name as it stands fits, and one more m would not.
TEST(levelnameentry, a_name_grows_only_while_its_external_form_fits_the_menu_font) {
  dlgfix f(false);
  char name[LEVELNAMESIZE] = "";
  script s;
  // Fifty presses are more than fit, so the last ones must be refused while the entry stays open
  // for the Enter.
  for (int i = 0; i < 50; i++)
    s.keys("m");
  s.key(S_ENTER);
  EXPECT_TRUE(levelnameentry(name));
  int n = int(std::strlen(name));
  ASSERT_GT(n, 0);
  ASSERT_LT(n, 50);
  std::string ext = std::string("Ext: ") + name;
  EXPECT_LE(Pmenufont->len(ext.c_str()), 625);
  EXPECT_GT(Pmenufont->len((ext + "m").c_str()), 625);
}

} // namespace

namespace {

// The expected shape is worked out from the mask's runs and compared with the screen, pixel by
// pixel, for each mask of the set.
TEST(elementchooser, a_mask_preview_shows_the_texture_exactly_where_the_mask_is_opaque) {
  dlgfix f;
  for (int mi = 0; mi < Plgr->maskcount; mi++) {
    const lgrmask& m = Plgr->masks[mi];
    SCOPED_TRACE(m.nev);
    char name[SPNAMESIZE];
    std::snprintf(name, sizeof name, "%s", m.nev);
    // Filled anew for each mask, so that the preview of the one before does not count as drawn.
    ed_clear(3);
    script().key(S_ESC);
    elementchooser(*Plgr, elemkind::mask, name, false, "stone", nullptr);
    // Opaque mask pixels left of the chooser's frame, by the runs.
    std::vector<std::uint8_t> want(200 * 480, 0);
    int x = 0, y = 0;
    // The runs are pairs of a length and a kind. Kind 1 is opaque, kind 2 ends the row whatever
    // its length, and other kinds just move x on. The pairs (3, 0), (2, 1), (0, 2) mark screen
    // columns 13 and 14, as the preview's corner is at (10, 10).
    for (int i = 0; i < m.paircount; i++) {
      int len = m.runs[2 * i], kind = m.runs[2 * i + 1];
      if (kind == 2) {
        y++;
        x = 0;
        continue;
      }
      for (int j = 0; j < len && kind == 1; j++)
        if (10 + x + j < 200 && 10 + y < 480)
          want[std::size_t((10 + y) * 200 + 10 + x + j)] = 1;
      x += len;
    }
    int wrong = 0, shown = 0;
    for (int py = 0; py < 480; py++)
      for (int px = 0; px < 200; px++) {
        int c = bpx(px, py);
        bool drawn = c != 3;
        shown += drawn;
        // A pixel is wrong if it is drawn where the mask is not opaque, left blank where it is, or
        // drawn in a colour outside the cube.
        wrong += drawn != (want[std::size_t(py * 200 + px)] != 0) || (drawn && (c < 64 || c >= 128));
      }
    // Without this a mask that lies wholly under the frame or is never drawn could pass with
    // nothing to compare.
    EXPECT_GT(shown, 100);
    EXPECT_EQ(wrong, 0);
  }
}

} // namespace
