// The player state file: defaults, a full round trip, damaged files, per-block scrambling, the merge.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "base/files.h"
#include "base/error.h"
#include "level/topol.h"
#include "platform/keyboard.h"
#include "statefix.h"
#include "state/state.h"
#include "support/testsupport.h"

namespace {

// The constructor of the one static object registers state_reset before main runs, so the record
// and the level hook of one test do not reach the next.
struct reset {
  reset() { on_test_reset(state_reset); }
} Reset;

// Blocks lie end to end without padding, so a block starts at the sum of the sizes before it:
// block 0 at 0, B_BEST at 4, after the four version bytes.
std::size_t block_offset(int block) {
  std::size_t o = 0;
  for (int i = 0; i < block; ++i)
    o += STATEBLOCKS[i];
  return o;
}

// Block numbers of the file, in order.
enum { B_VERSION, B_BEST, B_PLAYERS, B_COUNT, B_A, B_B, B_SOUND, B_KEYSA = 14, B_KEYSB, B_BIGGER, B_EDITOR = 19 };

// The file with bytes of one block's plain content replaced, scrambled again.
std::string patched(std::string file, int block, std::size_t at, const void* bytes, std::size_t n) {
  // The file comes in by value, so the caller's copy stays good and can be patched again for
  // another case.
  std::size_t o = block_offset(block);
  auto* p = reinterpret_cast<std::uint8_t*>(file.data()) + o;
  // Scrambling is an XOR with a fixed stream, so the same call undoes and redoes it. It has to run
  // over the whole block from its first byte, because the stream restarts there. Nothing checks
  // the range: at + n must stay within the block.
  state_scramble(p, STATEBLOCKS[block]);
  std::memcpy(p + at, bytes, n);
  state_scramble(p, STATEBLOCKS[block]);
  return file;
}

// The offset is in bytes, not elements: key 7 of a key block is at 28. The value goes in with the
// machine's own byte order, as the record's fields do.
std::string patched32(const std::string& file, int block, std::size_t at, std::int32_t v) {
  return patched(file, block, at, &v, 4);
}

// Every field away from its default: 49 players, full tables, other options and keys.
void fill(playerstate& s) {
  // The record must come in without players, since each addplayer below has to return the next
  // slot from 0. Values depend on level, row and player, so swapped tables or slots show up in a
  // comparison.
  for (int l = 0; l < STATELEVELS; ++l) {
    for (topten* t : {&s.besttimes[l].single, &s.besttimes[l].multi}) {
      t->entries = MAXTOPTEN;
      for (int i = 0; i < MAXTOPTEN; ++i) {
        // Times rise within a table, as its order requires: level index 89 holds 89000 to 89009.
        t->times[i] = l * 1000 + i;
        std::snprintf(t->names1[i], TOPTENNAMESIZE, "P%dL%d", i, l);
        std::snprintf(t->names2[i], TOPTENNAMESIZE, "Q%d", i);
      }
    }
  }
  for (int p = 0; p < MAXPLAYERCOUNT; ++p) {
    char name[16];
    std::snprintf(name, sizeof name, "Rider%d", p);
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on with a
    // partly filled record.
    ASSERT_EQ(s.addplayer(name), p);
    s.players[p].levelsreached = p % 56;
    s.players[p].currentlevel = p % 30;
    // A different element is set for each player, so a shifted array cannot pass for the right
    // one.
    s.players[p].skipped[p] = 1;
  }
  std::snprintf(s.playera, sizeof s.playera, "Rider7");
  std::snprintf(s.playerb, sizeof s.playerb, "Rider48");
  s.sound = 0;
  s.soundcompatible = 1;
  s.singleplayer = 0;
  s.flagtag = 1;
  s.keepbikes = 0;
  s.highdetail = 0;
  s.animobjects = 0;
  s.animmenus = 0;
  for (int i = 0; i < STATEKEYS; ++i) {
    s.keysa[i] = 30 + i;
    s.keysb[i] = 150 + i;
  }
  s.keybigger = 255;
  s.keysmaller = 0;
  s.keyscreenshot = 88;
  std::snprintf(s.editorfile, sizeof s.editorfile, "MYLEVEL.LEV");
  std::snprintf(s.externalfile, sizeof s.externalfile, "ABCDEFGH.LEV");
}

// The stored fields of two records agree.
void expect_same(const playerstate& a, const playerstate& b) {
  // Comparing raw bytes also covers unused rows and whatever follows a name's terminator. The
  // small view is not compared here, since it is not part of the file.
  EXPECT_EQ(std::memcmp(a.besttimes, b.besttimes, sizeof a.besttimes), 0);
  EXPECT_EQ(std::memcmp(a.players, b.players, sizeof a.players), 0);
  EXPECT_EQ(a.playercount, b.playercount);
  EXPECT_STREQ(a.playera, b.playera);
  EXPECT_STREQ(a.playerb, b.playerb);
  const std::int32_t oa[] = {a.sound, a.soundcompatible, a.singleplayer, a.flagtag,
                             a.keepbikes, a.highdetail, a.animobjects, a.animmenus};
  const std::int32_t ob[] = {b.sound, b.soundcompatible, b.singleplayer, b.flagtag,
                             b.keepbikes, b.highdetail, b.animobjects, b.animmenus};
  EXPECT_EQ(std::memcmp(oa, ob, sizeof oa), 0);
  EXPECT_EQ(std::memcmp(a.keysa, b.keysa, sizeof a.keysa), 0);
  EXPECT_EQ(std::memcmp(a.keysb, b.keysb, sizeof a.keysb), 0);
  EXPECT_EQ(a.keybigger, b.keybigger);
  EXPECT_EQ(a.keysmaller, b.keysmaller);
  EXPECT_EQ(a.keyscreenshot, b.keyscreenshot);
  EXPECT_STREQ(a.editorfile, b.editorfile);
  EXPECT_STREQ(a.externalfile, b.externalfile);
}

// Clearing the flag after the stop lets one test provoke several stops in a row.
std::string stop_text(const std::function<void()>& f) {
  std::string s = expect_named_stop(f);
  hibavolt = false;
  return s;
}

} // namespace

TEST(state, a_fresh_start_writes_the_defaults_and_reads_them_back) {
  ASSERT_FALSE(std::filesystem::exists("state.dat"));
  {
    // The file does not exist yet, so constructing the record creates it with the defaults. The
    // scope ends before the second record is made from that file.
    playerstate s;
    EXPECT_TRUE(s.good());
  }
  std::string file = slurp("state.dat");
  ASSERT_EQ(file.size(), STATEFILESIZE);
  EXPECT_FALSE(std::filesystem::exists("state.dat.tmp"));

  playerstate s; // now read from the file
  // Loading a good file must not rewrite it.
  EXPECT_EQ(slurp("state.dat"), file);
  EXPECT_EQ(s.playercount, 0);
  EXPECT_STREQ(s.playera, "");
  EXPECT_STREQ(s.playerb, "");
  const std::int32_t options[] = {s.sound, s.soundcompatible, s.singleplayer, s.flagtag,
                                  s.keepbikes, s.highdetail, s.animobjects, s.animmenus};
  // In the order of the array above: compatibility sound and flag tag start off, the other six
  // options on.
  const std::int32_t want[] = {1, 0, 1, 0, 1, 1, 1, 1};
  EXPECT_EQ(std::memcmp(options, want, sizeof want), 0);
  // The keyboard layer's defaults are the record's.
  for (int i = 0; i < STATEKEYS; ++i) {
    EXPECT_EQ(s.keysa[i], DEFKEYS_A[i]) << i;
    EXPECT_EQ(s.keysb[i], DEFKEYS_B[i]) << i;
  }
  EXPECT_EQ(s.keysa[0], 200);
  EXPECT_EQ(s.keysb[7], 3);
  EXPECT_EQ(s.keybigger, DEFKEY_INCSCREEN);
  EXPECT_EQ(s.keysmaller, DEFKEY_DECSCREEN);
  EXPECT_EQ(s.keyscreenshot, DEFKEY_SCREENSHOT);
  EXPECT_STREQ(s.editorfile, "");
  EXPECT_STREQ(s.externalfile, "");
  EXPECT_EQ(s.smallview, 0);
  for (const toptenblokk& b : s.besttimes)
    EXPECT_TRUE(b.single.entries == 0 && b.multi.entries == 0);

  // A record of another name that is missing gets its own file, state.dat stays.
  s.addplayer("Anna");
  s.save();
  // Anna is now in state.dat, so a default record written to the wrong name would change this
  // content.
  const std::string ours = slurp("state.dat");
  playerstate other("other.dat");
  EXPECT_EQ(slurp("other.dat"), file);
  EXPECT_EQ(slurp("state.dat"), ours);
}

TEST(state, a_full_record_survives_the_file_and_the_fiftieth_player_is_refused) {
  auto a = std::make_unique<playerstate>();
  fill(*a);
  ASSERT_EQ(a->playercount, MAXPLAYERCOUNT);
  // Set away from its default of 0, so that reading 0 back proves it was left out of the file.
  a->smallview = 1;
  a->save();
  auto b = std::make_unique<playerstate>();
  expect_same(*a, *b);
  EXPECT_EQ(b->smallview, 0) << "the small view is not stored";
  // 49 players fill slots 0 to 48, so this is the last one.
  EXPECT_EQ(b->getjatekosindex("Rider48"), 48);
  EXPECT_EQ(stop_text([&] { b->addplayer("One"); }), "Sorry, no more players can get onto the list!\r\n");
  // The refused player must not have been counted before the stop.
  EXPECT_EQ(b->playercount, MAXPLAYERCOUNT);
}

TEST(state, players_are_added_found_and_deleted_by_slot) {
  playerstate s;
  EXPECT_EQ(s.addplayer("Anna"), 0);
  EXPECT_EQ(s.addplayer("Bob2"), 1);
  EXPECT_EQ(s.addplayer("Cecil"), 2);
  // The two current players are kept by name, not by slot, so deletions have to be checked against
  // both names and slots.
  std::snprintf(s.playera, sizeof s.playera, "Bob2");
  std::snprintf(s.playerb, sizeof s.playerb, "Cecil");
  EXPECT_EQ(s.getjatekosindex("Anna"), 0);
  EXPECT_EQ(s.getjatekosindex("Cecil"), 2);
  // The lookup minds case, and an unknown name is an internal stop rather than a returned code.
  EXPECT_EQ(stop_text([&] { s.getjatekosindex("anna"); }),
            internal_stop("getjatekosindex: nincs ilyen nevu jatekos!", "anna"));
  for (const char* bad : {"", "NineChars", "a-b"})
    EXPECT_EQ(stop_text([&] { s.addplayer(bad); }), internal_stop("addplayer: rossz nev!", bad)) << bad;

  // Bob2's 7 has to go with him: a deletion that swapped him to the end would leave it in slot 2,
  // where Dora is checked below.
  s.players[1].levelsreached = 7;
  // Cecil moves down from slot 2 to slot 1 and the freed slot is emptied. Player A's name no
  // longer exists and falls to Anna; player B keeps his name although his slot changed.
  s.deleteplayer(1); // player A's
  EXPECT_EQ(s.playercount, 2);
  EXPECT_STREQ(s.players[1].name, "Cecil");
  EXPECT_STREQ(s.playera, "Anna");
  EXPECT_STREQ(s.playerb, "Cecil");
  EXPECT_STREQ(s.players[2].name, "");
  // A new player in the freed slot starts with nothing.
  EXPECT_EQ(s.addplayer("Dora"), 2);
  EXPECT_EQ(s.players[2].levelsreached, 0);
  // Slot 0 goes twice: Anna, Cecil, Dora becomes Cecil, Dora and then Dora alone. Player B was
  // Cecil, so that name has to pass to Dora.
  s.deleteplayer(0);
  s.deleteplayer(0);
  EXPECT_EQ(s.playercount, 1);
  s.deleteplayer(0); // the last one stays
  EXPECT_EQ(s.playercount, 1);
  EXPECT_STREQ(s.players[0].name, "Dora");
  EXPECT_STREQ(s.playerb, "Dora");
}

TEST(state, each_block_is_scrambled_with_a_fresh_key_stream) {
  playerstate s;
  fill(s);
  s.save();
  std::string file = slurp("state.dat");
  ASSERT_EQ(file.size(), STATEFILESIZE);

  // The plain bytes of the record, block by block, as the file should hold them.
  std::string plain(STATEFILESIZE - 4, '\0');
  std::int32_t v = STATE_VERSION;
  std::memcpy(plain.data(), &v, 4);
  // The order must be that of the file's blocks. The version is block 0 and has no field here, so
  // block b takes field[b - 1].
  const void* field[] = {s.besttimes, s.players, &s.playercount, s.playera, s.playerb, &s.sound,
                         &s.soundcompatible, &s.singleplayer, &s.flagtag, &s.keepbikes, &s.highdetail,
                         &s.animobjects, &s.animmenus, s.keysa, s.keysb, &s.keybigger, &s.keysmaller,
                         &s.keyscreenshot, s.editorfile, s.externalfile};
  // Stops the test before the copy loop could run past the array if the number of blocks changes.
  ASSERT_EQ(std::size(field) + 1, std::size_t(STATEBLOCKCOUNT));
  for (int b = 1; b < STATEBLOCKCOUNT; ++b)
    std::memcpy(plain.data() + block_offset(b), field[b - 1], STATEBLOCKS[b]);

  // The key stream, as long as the longest block.
  std::string key(STATEBLOCKS[B_BEST], '\0');
  // Scrambling zeros leaves the stream itself, since 0 XOR k is k. The best times are the longest
  // block, so this covers the others.
  state_scramble(reinterpret_cast<std::uint8_t*>(key.data()), key.size());
  // Counts how many of the 256 byte values occur in the stream.
  bool used[256] = {};
  int values = 0;
  for (char c : key)
    if (!used[std::uint8_t(c)]) {
      used[std::uint8_t(c)] = true;
      ++values;
    }
  EXPECT_GE(values, 200) << "a key stream that stays on few values hides little";
  for (int b = 0; b < STATEBLOCKCOUNT; ++b) {
    std::size_t o = block_offset(b), n = STATEBLOCKS[b];
    // The first byte of each block uses the stream's first byte, its last byte the n-th.
    EXPECT_EQ(file[o], char(plain[o] ^ key[0])) << "block " << b << " first byte";
    EXPECT_EQ(file[o + n - 1], char(plain[o + n - 1] ^ key[n - 1])) << "block " << b << " last byte";
    // Only the first wrong byte of a block is reported; one misaligned stream would otherwise
    // produce thousands of failures.
    for (std::size_t i = 0; i < n; ++i)
      if (file[o + i] != char(plain[o + i] ^ key[i])) {
        ADD_FAILURE() << "block " << b << " byte " << i;
        break;
      }
  }
  // The end code is plain and the same for every record.
  std::string end = file.substr(STATEFILESIZE - 4);
  // Made without a file name, filled by defaults() and then saved, this record owes nothing to the
  // full one on disk. Its save also goes to state.dat.
  playerstate fresh(nullptr);
  fresh.defaults();
  fresh.save();
  EXPECT_EQ(slurp("state.dat").substr(STATEFILESIZE - 4), end);

  // Two records that differ only in the player count differ only in its four bytes.
  fresh.playercount = 1;
  fresh.save();
  std::string one = slurp("state.dat");
  fresh.playercount = 2;
  fresh.save();
  std::string two = slurp("state.dat");
  for (std::size_t i = 0; i < STATEFILESIZE; ++i) {
    // The count's block is four bytes long. A stream carried on from block to block, or one that
    // depended on the data, would spread the difference past it.
    bool inside = i >= block_offset(B_COUNT) && i < block_offset(B_COUNT) + 4;
    if (!inside && one[i] != two[i]) {
      ADD_FAILURE() << "byte " << i << " differs";
      break;
    }
  }
  // Without this the loop would also pass if the count were not stored at all.
  EXPECT_NE(one.substr(block_offset(B_COUNT), 4), two.substr(block_offset(B_COUNT), 4));
}

TEST(state, a_damaged_file_stops_with_its_message_and_stays_as_it_was) {
  { playerstate s; }
  const std::string good = slurp("state.dat");
  std::string version = good;
  // Under an XOR, flipping a bit of the scrambled byte flips the same bit of the plain version
  // number.
  version[0] ^= 1;
  std::string endcode = good;
  endcode[STATEFILESIZE - 1] ^= 0x40;
  // The 15 letters are copied without a terminator and fill the name's block from its first byte.
  std::string unterminated = patched(good, B_A, 0, "ABCDEFGHIJKLMNO", 15);
  // Two endings for two kinds of damage: delete when a block is cut or holds an impossible value,
  // rename when all blocks read but the end code is missing or wrong.
  const std::string del = "Corrupt file, please delete it!\r\nstate.dat\r\n";
  const std::string ren = "Corrupt file, please rename it!\r\nstate.dat\r\n";
  // The best times take 61920 bytes, so 4 + 61919 is one short. The negative time needs its
  // table's entry count set to 1 first, so that it belongs to a used row. The count of eleven goes
  // into the multiplayer table of the last level, and the reached level into player slot 49,
  // though the file has no players: tables and slots are checked to their ends.
  struct fall {
    const char* what;
    std::string file;
    std::string stop;
  } cases[] = {
      {"empty", "", del},
      {"version cut", good.substr(0, 3), del},
      {"version only", good.substr(0, 4), del},
      {"best times cut", good.substr(0, 4 + 61919), del},
      {"last block cut", good.substr(0, STATEFILESIZE - 5), del},
      {"no end code", good.substr(0, STATEFILESIZE - 4), ren},
      {"end code cut", good.substr(0, STATEFILESIZE - 1), ren},
      {"wrong end code", endcode, ren},
      {"wrong version", version, "File version is incorrect!\r\nPlease rename it!\r\nstate.dat\r\n"},
      {"fifty players", patched32(good, B_COUNT, 0, MAXJATEKOS), del},
      {"negative count", patched32(good, B_COUNT, 0, -1), del},
      {"eleven entries", patched32(good, B_BEST, sizeof(toptenblokk) * 89 + sizeof(topten), 11), del},
      {"negative time", patched32(patched32(good, B_BEST, 0, 1), B_BEST, 4, -5), del},
      {"key past the table", patched32(good, B_KEYSB, 28, 256), del},
      {"reached past the slots", patched32(good, B_PLAYERS, 116 * 49 + 108, STATELEVELS + 1), del},
      {"name without its end", unterminated, del},
  };
  for (const fall& c : cases) {
    spit("state.dat", c.file);
    EXPECT_EQ(stop_text([] { playerstate s; }), c.stop) << c.what;
    // A record that cannot be read must not be replaced by defaults, or the player would lose what
    // might still be recovered.
    EXPECT_EQ(slurp("state.dat"), c.file) << c.what << ": the file was written";
  }
  // At the limits the same fields read.
  spit("state.dat", patched32(patched32(good, B_COUNT, 0, MAXPLAYERCOUNT), B_KEYSB, 28, 255));
  playerstate s;
  EXPECT_EQ(s.playercount, MAXPLAYERCOUNT);
  EXPECT_EQ(s.keysb[7], 255);
}

TEST(state, a_state_that_cannot_be_written_stops_and_the_old_file_stays_whole) {
  playerstate s;
  s.addplayer("Anna");
  s.save();
  const std::string old = slurp("state.dat");
  // The temporary file beside it cannot be created.
  Savefaults.name = "state.dat";
  // The fault stays on to the end of the test, so it also meets the fresh start below.
  Savefaults.create = true;
  s.addplayer("Bob");
  EXPECT_EQ(stop_text([&] { s.save(); }), "Could not open for write file!: \r\nstate.dat\r\n");
  // The stop comes with Bob in memory only; the file still holds Anna alone.
  EXPECT_EQ(slurp("state.dat"), old);

  // A fresh start where the file cannot be created at all.
  std::filesystem::remove("state.dat");
  // A missing file makes the constructor save defaults, so the constructor itself can stop with
  // the write error.
  EXPECT_EQ(stop_text([] { playerstate t; }), "Could not open for write file!: \r\nstate.dat\r\n");
  EXPECT_FALSE(std::filesystem::is_regular_file("state.dat"));
}

TEST(state, the_best_times_reload_takes_only_the_tables_from_the_file) {
  playerstate a;
  // Both records start from the same defaults. After b saves, a's memory is out of date, as when
  // another record has written the file.
  playerstate b;
  set_table(b.besttimes[4].single, {{1234, "Bob"}});
  b.addplayer("Bob");
  b.save();
  // Differs from the 1 in the file, so a reload that took more than the tables would be seen.
  a.sound = 0;
  set_table(a.besttimes[0].single, {{999, "Old"}});
  a.reload_besttimes();
  EXPECT_EQ(a.besttimes[4].single.entries, 1);
  EXPECT_EQ(a.besttimes[4].single.times[0], 1234);
  EXPECT_EQ(a.besttimes[0].single.entries, 0) << "memory's tables give way to the file's";
  // The file has one player by now; memory keeps its own count of none.
  EXPECT_EQ(a.playercount, 0);
  EXPECT_EQ(a.sound, 0);
  // A file that is gone leaves memory as it is.
  std::filesystem::remove("state.dat");
  a.reload_besttimes();
  EXPECT_EQ(a.besttimes[4].single.times[0], 1234);
}

TEST(state, tables_merge_into_the_ten_best_without_duplicates) {
  using rows = std::initializer_list<std::pair<int, const char*>>;
  // m is merged into s. Rows sort by time, then by name, and only rows equal in both are
  // duplicates, so one name may hold several places. The two full tables give twenty rows, cut
  // after 500; the slower row of 1001 finds no place among ten better ones.
  struct fall {
    const char* what;
    rows s, m, want;
  } cases[] = {
      {"with itself", {{1000, "A"}, {2000, "B"}}, {{1000, "A"}, {2000, "B"}}, {{1000, "A"}, {2000, "B"}}},
      {"better and equal", {{1000, "A"}, {2000, "B"}}, {{1500, "C"}, {2000, "B"}},
       {{1000, "A"}, {1500, "C"}, {2000, "B"}}},
      {"worse time of the same name", {{1000, "A"}}, {{1200, "A"}}, {{1000, "A"}, {1200, "A"}}},
      {"better time of the same name", {{1000, "A"}}, {{999, "A"}}, {{999, "A"}, {1000, "A"}}},
      {"same time, name lower", {{1000, "B"}}, {{1000, "A"}}, {{1000, "A"}, {1000, "B"}}},
      {"same time, name higher", {{1000, "B"}}, {{1000, "C"}}, {{1000, "B"}, {1000, "C"}}},
      {"new level", {}, {{1500, "C"}, {1600, "D"}}, {{1500, "C"}, {1600, "D"}}},
      {"nothing to merge", {{1500, "C"}}, {}, {{1500, "C"}}},
      {"a duplicate inside the merged table", {}, {{700, "X"}, {700, "X"}}, {{700, "X"}}},
      {"two full tables", {{100, "S"}, {200, "S"}, {300, "S"}, {400, "S"}, {500, "S"}, {600, "S"}, {700, "S"},
                          {800, "S"}, {900, "S"}, {1000, "S"}},
       {{50, "M"}, {150, "M"}, {250, "M"}, {350, "M"}, {450, "M"}, {550, "M"}, {650, "M"}, {750, "M"},
        {850, "M"}, {950, "M"}},
       {{50, "M"}, {100, "S"}, {150, "M"}, {200, "S"}, {250, "M"}, {300, "S"}, {350, "M"}, {400, "S"},
        {450, "M"}, {500, "S"}}},
      {"a full table and one slower", {{100, "S"}, {200, "S"}, {300, "S"}, {400, "S"}, {500, "S"}, {600, "S"},
                                      {700, "S"}, {800, "S"}, {900, "S"}, {1000, "S"}},
       {{1001, "M"}},
       {{100, "S"}, {200, "S"}, {300, "S"}, {400, "S"}, {500, "S"}, {600, "S"}, {700, "S"}, {800, "S"},
        {900, "S"}, {1000, "S"}}},
  };
  for (const fall& c : cases) {
    topten s, m, want;
    set_table(s, c.s);
    set_table(m, c.m);
    set_table(want, c.want);
    mergetopten(s, m, false);
    // Comparing the whole table also requires unused rows to be as set_table leaves them, with no
    // remains of rows that were pushed out.
    EXPECT_EQ(std::memcmp(&s, &want, sizeof s), 0) << c.what;
    EXPECT_EQ(s.entries, want.entries) << c.what;
    // Repeats the check row by row so that a failure names the entry.
    for (int i = 0; i < want.entries; ++i)
      EXPECT_TRUE(s.times[i] == want.times[i] && std::strcmp(s.names1[i], want.names1[i]) == 0)
          << c.what << ": entry " << i << " is " << s.times[i] << " " << s.names1[i];
  }
  topten self, want;
  set_table(self, {{1000, "A"}, {1000, "A"}, {2000, "B"}});
  want = self;
  // Source and target are the same object here, so a merge that wrote while reading would damage
  // its own input. The equal rows already in the table survive, unlike the duplicate pair merged
  // into an empty table above.
  mergetopten(self, self, false);
  EXPECT_EQ(std::memcmp(&self, &want, sizeof self), 0) << "a table merged with itself stays as it was";
}

TEST(state, multiplayer_merges_tell_entries_apart_by_the_second_name_too) {
  topten s, m;
  // The last argument is the second name given to the rows.
  set_table(s, {{1000, "A"}}, "B");
  set_table(m, {{1000, "A"}}, "C");
  // Time and first name are equal, so in a multiplayer merge only the second name keeps the rows
  // apart, and it also settles their order.
  mergetopten(s, m, true);
  ASSERT_EQ(s.entries, 2);
  EXPECT_STREQ(s.names2[0], "B");
  EXPECT_STREQ(s.names2[1], "C");
  set_table(m, {{1000, "A"}}, "B");
  mergetopten(s, m, true);
  EXPECT_EQ(s.entries, 2) << "the same pair at the same time is a duplicate";
  // A single-player merge does not look at second names and keeps none.
  set_table(s, {{1000, "A"}}, "B");
  set_table(m, {{1000, "A"}}, "C");
  // With false, B and C no longer matter: the rows are one duplicate, and the second name left in
  // s is cleared.
  mergetopten(s, m, false);
  ASSERT_EQ(s.entries, 1);
  EXPECT_STREQ(s.names2[0], "");
}

TEST(state, start_up_merges_merge_dat_once_and_hands_the_tables_to_the_levels) {
  {
    playerstate s;
    s.addplayer("Anna");
    set_table(s.besttimes[0].single, {{1000, "Anna"}, {2000, "Bob"}});
    set_table(s.besttimes[89].multi, {{3000, "Anna"}}, "Bob");
    s.save();
  }
  // The first file has to be out of the way, or the next record would load it instead of starting
  // from defaults. Both are then renamed into the places where start-up looks for them.
  std::filesystem::rename("state.dat", "keep.dat");
  {
    playerstate m;
    set_table(m.besttimes[0].single, {{1500, "Cid"}, {2000, "Bob"}});
    set_table(m.besttimes[89].multi, {{2500, "Cid"}}, "Dan");
    m.addplayer("Cid"); // only best times come over
    m.save();
  }
  std::filesystem::rename("state.dat", "merge.dat");
  std::filesystem::rename("keep.dat", "state.dat");
  const std::string mergefile = slurp("merge.dat");

  playerstate* s = state_start();
  ASSERT_EQ(s, Pstate);
  topten want;
  // Bob's 2000 is in both files and appears once.
  set_table(want, {{1000, "Anna"}, {1500, "Cid"}, {2000, "Bob"}});
  EXPECT_EQ(std::memcmp(&s->besttimes[0].single, &want, sizeof want), 0);
  EXPECT_EQ(s->besttimes[89].multi.entries, 2);
  // The merged 2500 goes ahead of the 3000 that was there, and brings its second name along.
  EXPECT_STREQ(s->besttimes[89].multi.names2[0], "Dan");
  EXPECT_EQ(s->playercount, 1);
  EXPECT_EQ(slurp("merge.dat"), mergefile) << "merge.dat stays in place";
  ASSERT_NE(Internaltopten, nullptr);
  // The hook counts levels from 1 and returns addresses inside the record, not copies: level 1 is
  // element 0, level 90 is element 89, and 91 is past the end.
  EXPECT_EQ(Internaltopten(1), &s->besttimes[0]);
  EXPECT_EQ(Internaltopten(90), &s->besttimes[89]);
  EXPECT_EQ(Internaltopten(91), nullptr);
  // Times are in hundredths of a second: 1000 is ten seconds.
  EXPECT_STREQ(topten_first_time_text("QWQUU001.LEV", 1), "00:10:00");

  // Saved: the next start reads the merged tables, and merging again adds nothing.
  const std::string merged = slurp("state.dat");
  // Resetting drops the hook and stands in for a new program start, so s has to be taken again
  // from state_start.
  state_reset();
  EXPECT_EQ(Internaltopten, nullptr);
  s = state_start();
  EXPECT_EQ(std::memcmp(&s->besttimes[0].single, &want, sizeof want), 0);
  // merge.dat is still there and is merged a second time; the saved bytes must come out unchanged.
  EXPECT_EQ(slurp("state.dat"), merged);

  // A damaged merge.dat stops with its own name, and state.dat is left alone.
  state_reset();
  // 100 bytes end inside the best times, so this counts as a cut block.
  spit("merge.dat", mergefile.substr(0, 100));
  EXPECT_EQ(stop_text([] { state_start(); }), "Corrupt file, please delete it!\r\nmerge.dat\r\n");
  EXPECT_EQ(slurp("state.dat"), merged);
}

TEST(state, a_save_failing_anywhere_keeps_the_old_file_and_tells_the_user) {
  playerstate s;
  s.addplayer("Anna");
  s.save();
  const std::string old = slurp("state.dat");
  ASSERT_EQ(old.size(), STATEFILESIZE);
  // From here memory and file differ, so a save that got through by mistake would show.
  s.addplayer("Bob");
  at_write_faults("state.dat", STATEFILESIZE, old, [&] { s.save(); }, [](const std::string& t) {
    ASSERT_EQ(t, "Could not open for write file!: \r\nstate.dat\r\n");
  });
  // The same record saves normally once the faults are over, so the failed attempts did it no
  // harm.
  s.save();
  EXPECT_NE(slurp("state.dat"), old);
  EXPECT_EQ(playerstate("state.dat").playercount, 2) << "the new file is complete";
}
