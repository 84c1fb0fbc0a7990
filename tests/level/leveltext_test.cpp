// The text form: files round-trip byte for byte, texts without header values build as saving does.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/error.h"
#include "level/levelfix.h"
#include "level/leveltext.h"
#include "support/testsupport.h"

namespace fs = std::filesystem;

// Runs a level text through level_text_image and hands back the file image. A refused text is
// reported with the reader's message but does not end the test, so the caller then gets whatever
// out holds. belso receives the flag that tells an internal level from an ordinary one.
static image_t epit(const std::string& text, bool* belso = nullptr) {
  image_t out;
  bool b;
  std::string msg;
  EXPECT_TRUE(level_text_image(text, out, b, msg)) << msg;
  if (belso)
    *belso = b;
  return out;
}

// kis_szint with a value in most of the fields the text has to carry: further polygons, a food
// kind and animation, a killer, and pictures that leave different names empty.
static std::unique_ptr<topol> gazdag() {
  auto t = kis_szint();
  t->polygons[1] = negyzet({0, 5}, 0.5);
  t->polygons[2] = negyzet({-3, -3}, 1);
  t->polygons[2]->fu = 1;
  // Neither 0.1 nor -1/3 is exact in binary, so the byte comparisons hold just when the text
  // carries enough digits to read back the same double.
  t->polygons[0]->vertices[1] = {0.1, -1.0 / 3};
  t->objects[2]->foodkind = FOOD_UP;
  t->objects[2]->animation = 3;
  t->objects[3] = new kerek(2, 2, KEREK_KILLER);
  t->pictures[0] = new sp(1.25, 2, "tree", "", "");
  t->pictures[1] = new sp(-1, 3, "", "stone", "maskbig");
  t->pictures[1]->clipping = CLIP_GROUND;
  t->pictures[1]->distance = 999;
  std::snprintf(t->levelname, sizeof t->levelname, "%s", "Quote \" back\\slash \x01");
  return t;
}

TEST(leveltext, saved_file_round_trips_byte_for_byte) {
  fs::create_directories("lev");
  auto t = gazdag();
  t->save("g.lev");
  // Best times with a multiplayer entry, through the trailer writer.
  t->besttimes.single.entries = 2;
  t->besttimes.single.times[0] = 1500;
  t->besttimes.single.times[1] = 2500;
  std::snprintf(t->besttimes.single.names1[0], TOPTENNAMESIZE, "%s", "Anna");
  std::snprintf(t->besttimes.single.names1[1], TOPTENNAMESIZE, "%s", "Bela");
  t->besttimes.multi.entries = 1;
  t->besttimes.multi.times[0] = 7;
  std::snprintf(t->besttimes.multi.names1[0], TOPTENNAMESIZE, "%s", "Cili");
  std::snprintf(t->besttimes.multi.names2[0], TOPTENNAMESIZE, "%s", "Dani");
  t->save_topten("g.lev");
  // The reference is what save and then save_topten left on the disk, and the text is made from
  // that file read back, not from t.
  image_t f = olvas("lev/g.lev");
  topol u("g.lev");
  std::string text = level_to_text(u, false);
  EXPECT_NE(text.find("besttimes multi\n  7 \"Cili\" \"Dani\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("name \"Quote \\\" back\\\\slash \\x01\""), std::string::npos) << text;
  // Starts as true so that the false expected below must have been written by epit.
  bool belso = true;
  EXPECT_EQ(epit(text, &belso), f);
  EXPECT_FALSE(belso);
  // The other direction: the image loaded from memory under another name must give the same text
  // again.
  topol v(f.data(), f.size(), "g2", false);
  EXPECT_EQ(level_to_text(v, false), text);
}

TEST(leveltext, odd_files_round_trip_too) {
  auto t = gazdag();
  // Both flags set put 30000 - cs and 35000 - cs into the header in place of 10000 - cs; the
  // reader turns these into hibas 1 and locked 1 below.
  ervenyes(*t, true, true);
  t->header.id16 = 65535;
  t->identifier = -5;
  t->polygons[2]->fu = -7;
  // Bytes the lines cannot tell: garbage behind a name and in an unused table entry.
  t->lgrname[10] = 'z';
  t->header.hadtopten = true;
  t->besttimes.single.names2[9][3] = 'q';
  // With the trailer, the stray byte in the times table forces the raw form of the best times;
  // without it, the text has to say that there is none.
  for (bool trailer : {true, false}) {
    t->header.hadtopten = trailer;
    image_t k = t->image(false);
    topol u(k.data(), k.size(), "o", false);
    EXPECT_EQ(u.hibas, 1);
    EXPECT_EQ(u.locked, 1);
    std::string text = level_to_text(u, false);
    EXPECT_EQ(text.find("besttimes raw") != std::string::npos, trailer);
    EXPECT_EQ(text.find("trailer none") != std::string::npos, !trailer);
    EXPECT_EQ(epit(text), k);
  }
  // The internal form: image, topol and level_to_text all have to be given the same flag, while
  // epit learns it from the text alone.
  image_t belso = t->image(true);
  topol w(belso.data(), belso.size(), "i", true);
  bool b = false;
  EXPECT_EQ(epit(level_to_text(w, true), &b), belso);
  EXPECT_TRUE(b);
}

TEST(leveltext, without_header_values_it_builds_like_a_save) {
  const char* text = R"(motoflux-level 1
# a small level
name "Seed test"
lgr "default"
ground "ground"
sky "sky"
seed 77
polygon
  -10 -10
  10 -10
  10 10
  -10 10
end
polygon       # an island drawn counter-clockwise: stored reversed
  0 4
  1 4
  1 5
  0 5
end
object start -5 0
object exit 5 0
object food 0 2 subtype 2 anim 4
picture 1 2 "tree" "" "" 100 G
)";
  image_t a = epit(text), b = epit(text);
  EXPECT_EQ(a, b); // the seed makes it reproducible
  topol t(a.data(), a.size(), "s", false);
  EXPECT_EQ(t.hibas, 0);
  // Drawn as (0,4) (1,4) (1,5) (0,5), the island starts at (0,5) once reversed, so y is 5 where
  // the drawn order would give 4.
  EXPECT_EQ(t.polygons[1]->vertices[0].y, 5);
  EXPECT_EQ(t.objects[2]->foodkind, FOOD_DOWN);
  EXPECT_EQ(t.pictures[0]->clipping, CLIP_GROUND);
  // The text names no best times, yet the built level has the trailer.
  EXPECT_TRUE(t.header.hadtopten);
  std::string other = std::string(text);
  other.replace(other.find("seed 77"), 7, "seed 78");
  // Another seed changes values but not the parts, so the image is as long as a and a.size()
  // serves here too. The temporary image lives until the end of the statement, after topol has
  // read it.
  EXPECT_NE(topol(epit(other).data(), a.size(), "s", false).identifier, t.identifier);
}

TEST(leveltext, faults_name_the_line) {
  std::string head = "motoflux-level 1\npolygon\n0 0\n1 0\n1 1\nend\nobject start 0.5 0.2\n";
  struct c {
    std::string text;
    const char* want;
  } cases[] = {
      {"polygon\n", "line 1: the text must start"},
      {head + "object ghost 0 0\n", "line 8: object kind"},
      {head + "object food 0 0 subtype 5\n", "line 8: subtype is 0 to 4"},
      {head + "name \"" + std::string(51, 'x') + "\"\n", "line 8: name longer than 50"},
      {head + "name \"abc\n", "line 8: unterminated string"},
      {head + "polygon\n0 0\n1 1\nend\n", "line 11: a polygon needs 3"},
      {head + "polygon\n0 0\n", "line 10: polygon without"},
      {head + "identifier 5\n", "give all of identifier"},
      {head + "picture 0 0 \"a\" \"\" \"\" 0 U\n", "line 8: distance is 1 to 999"},
      {head + "picture 0 0 \"a\" \"\" \"\" 5 X\n", "line 8: clipping"},
      {head + "besttimes raw 00\n", "line 8: expected \"besttimes"},
      {head + "frobnicate\n", "line 8: unknown word"},
      {head + "object food nan 0\n", "line 8: bad object position"},
      {"motoflux-level 1\npolygon\n0 0\ninf 0\n1 1\nend\n", "line 4: expected a vertex"},
      // Beyond the distance where every level's bounds start, the geometry overflows.
      {"motoflux-level 1\npolygon\n0 0\n1e11 0\n1 1\nend\n", "line 4: a coordinate lies between"},
      {"motoflux-level 1\npolygon\n0 0\n1 -1e11\n1 1\nend\n", "line 4: a coordinate lies between"},
      {head + "object food 0 -1e11\n", "line 8: a coordinate lies between"},
      {head + "picture -1e11 0 \"a\" \"\" \"\" 5 U\n", "line 8: a coordinate lies between"},
      {"motoflux-level 1\nobject start 0 0\n", "at least one polygon"},
  };
  for (auto& k : cases) {
    image_t out;
    bool b;
    std::string msg;
    EXPECT_FALSE(level_text_image(k.text, out, b, msg)) << k.text;
    // Each want is a fragment of the message, so the rest of the wording may change freely.
    EXPECT_NE(msg.find(k.want), std::string::npos) << msg;
  }
  {
    // Just inside that distance, the level is built.
    image_t out;
    bool b;
    std::string msg;
    EXPECT_TRUE(level_text_image(head + "object food 99999999999 -99999999999\n", out, b, msg)) << msg;
  }
  std::string many = "motoflux-level 1\n";
  // The bound is inclusive: with room for 52 objects this writes 53, one too many. The text has no
  // polygon either, so the count must be reported ahead of that fault.
  for (int i = 0; i <= MAXKEREK; i++)
    many += "object food 0 0\n";
  image_t out;
  bool b;
  std::string msg;
  EXPECT_FALSE(level_text_image(many, out, b, msg));
  EXPECT_NE(msg.find("more than 52 objects"), std::string::npos) << msg;
}
