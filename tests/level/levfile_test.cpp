// Level files: reading, writing, limits, old and internal variants, best times, damaged files.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/error.h"
#include "data/qopen.h"
#include "level/levelfix.h"
#include "support/testsupport.h"

namespace fs = std::filesystem;

static std::unique_ptr<topol> betolt(const char* name) { return std::make_unique<topol>(name); }

// Puts the bytes in lev/ as they are. topol::save() would write fresh header values, so damaged or
// hand-made images have to come this way.
static void elment(const image_t& k, const char* name = "t.lev") {
  fs::create_directories("lev");
  ir(std::string("lev/") + name, k);
}

TEST(levfile, save_and_load_keep_everything) {
  fs::create_directories("lev");
  auto t = kis_szint();
  t->polygons[1] = negyzet({0, 0}, 2);
  t->polygons[1]->fu = 1;
  t->objects[2]->foodkind = FOOD_LEFT;
  t->objects[2]->animation = 8;
  t->pictures[0] = new sp(1.5, -2.25, "tree", "", "");
  t->pictures[0]->distance = 600;
  t->pictures[0]->clipping = CLIP_SKY;
  std::snprintf(t->levelname, sizeof t->levelname, "%s", "Hills");
  std::snprintf(t->lgrname, sizeof t->lgrname, "%s", "mixed");
  t->save("hills.lev");
  EXPECT_TRUE(Levelwritten);

  auto u = betolt("HILLS.LEV"); // names are matched without regard to case
  EXPECT_EQ(u->identifier, t->identifier);
  EXPECT_EQ(u->hibas, 0);
  EXPECT_EQ(u->locked, 0);
  EXPECT_STREQ(u->levelname, "Hills");
  EXPECT_STREQ(u->lgrname, "mixed");
  ASSERT_TRUE(u->polygons[1]);
  EXPECT_EQ(u->polygons[1]->fu, 1);
  EXPECT_EQ(u->polygons[0]->capacity, 4 + SPAREVERTICES);
  EXPECT_EQ(u->objects[2]->foodkind, FOOD_LEFT);
  EXPECT_EQ(u->objects[2]->animation, 8);
  ASSERT_TRUE(u->pictures[0]);
  EXPECT_STREQ(u->pictures[0]->picturename, "tree");
  EXPECT_EQ(u->pictures[0]->r.y, -2.25);
  EXPECT_EQ(u->pictures[0]->distance, 600);
  EXPECT_EQ(u->pictures[0]->clipping, CLIP_SKY);
  EXPECT_EQ(u->checksum(true), t->checksum(true));
  // save() leaves the trailer as the last LEV_TRAILER bytes, and toptenoffset points at its start
  // marker.
  EXPECT_EQ(size_t(u->toptenoffset), olvas("lev/hills.lev").size() - LEV_TRAILER);
  // The file holds the scrambled form of an empty best-times block.
  image_t f = olvas("lev/hills.lev");
  toptenblokk zero{};
  lev_titkosit(reinterpret_cast<std::uint8_t*>(&zero), sizeof zero);
  EXPECT_EQ(std::memcmp(f.data() + u->toptenoffset + 4, &zero, sizeof zero), 0);
  EXPECT_EQ(vesz<std::int32_t>(f, f.size() - 4), LEV_TOPTENEND);
}

TEST(levfile, two_saves_new_identifier_same_checksum) {
  fs::create_directories("lev");
  auto t = kis_szint();
  t->save("a.lev");
  image_t a = olvas("lev/a.lev");
  t->save("a.lev");
  image_t b = olvas("lev/a.lev");
  // Header offsets after the five magic bytes: 16-bit identifier at 5, full identifier at 7,
  // checksum at 11, integrity value at 19. The checksum covers the level's parts and not the
  // identifier, so it stays the same between saves.
  EXPECT_NE(vesz<std::int32_t>(a, 7), vesz<std::int32_t>(b, 7));
  EXPECT_EQ(vesz<double>(a, 11), vesz<double>(b, 11));
  EXPECT_NE(vesz<double>(a, 19), vesz<double>(b, 19));
  EXPECT_EQ(vesz<std::uint16_t>(b, 5), std::uint16_t(vesz<std::int32_t>(b, 7)));
}

TEST(levfile, saving_erases_best_times_and_locks) {
  fs::create_directories("lev");
  auto t = kis_szint();
  t->besttimes.single.entries = 1;
  t->locked = 1;
  t->save("l.lev");
  EXPECT_EQ(t->besttimes.single.entries, 0);
  auto u = betolt("l.lev");
  EXPECT_EQ(u->locked, 1);
  EXPECT_EQ(u->hibas, 0);
}

TEST(levfile, topology_faults_mark_the_file_and_refuse_a_locked_save) {
  fs::create_directories("lev");
  std::vector<std::string> shown;
  // The lambda captures nothing and reaches the local list through this static pointer.
  // Levelmessage is set back to null at the end, because the list dies with the test.
  static std::vector<std::string>* S;
  S = &shown;
  Levelmessage = [](const char* const* l, int n, bool nowait) { S->push_back(l[0]); };
  auto t = kis_szint();
  t->objects[3] = new kerek(50, 0, KEREK_FOOD); // far outside
  t->save("bad.lev");
  // The first message announces the check, the second carries the result. With a fault an unlocked
  // level is still written, marked hibas; a locked one is refused and no file appears.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], "Checking Topology, please wait!");
  EXPECT_EQ(shown[1].substr(0, 20), "Though the level fil");
  EXPECT_EQ(betolt("bad.lev")->hibas, 1);

  shown.clear();
  t->locked = 1;
  t->save("locked.lev");
  EXPECT_FALSE(fs::exists("lev/locked.lev"));
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].substr(0, 20), "You cannot save this");
  Levelmessage = nullptr;
}

TEST(levfile, air_polygon_drawn_ccw_is_stored_reversed) {
  fs::create_directories("lev");
  auto t = kis_szint();
  t->polygons[1] = negyzet({0, 6}, 1); // an island inside the air, counter-clockwise
  vekt2 first = t->polygons[1]->vertices[0], last = t->polygons[1]->vertices[3];
  t->save("r.lev");
  auto u = betolt("r.lev");
  // Reversing four vertices turns corner i into corner 3 - i, so the old last corner comes first
  // and the old first one last.
  EXPECT_EQ(u->polygons[1]->vertices[0].x, last.x);
  EXPECT_EQ(u->polygons[1]->vertices[3].y, first.y);
  EXPECT_EQ(u->polygons[1]->is_ccw(), 0);
  EXPECT_EQ(u->polygons[0]->is_ccw(), 1); // the outer ground polygon stays as drawn
  // The stored polygon is clockwise already; a second save must not turn it back.
  u->save("r2.lev");
  auto v = betolt("r2.lev");
  EXPECT_EQ(v->polygons[1]->vertices[0].x, last.x);
}

TEST(levfile, exact_limits_are_read_and_written) {
  auto t = ures_szint();
  for (int i = 0; i < MAXGYURU; i++)
    t->polygons[i] = negyzet({i * 3.0, 0}, 1);
  delete t->polygons[0];
  t->polygons[0] = new gyuru(MAXPONT);
  for (int i = 0; i < MAXPONT; i++)
    t->polygons[0]->vertices[i] = {std::cos(i * 0.00628), std::sin(i * 0.00628)};
  for (int i = 0; i < MAXKEREK; i++)
    t->objects[i] = new kerek(i, 0, KEREK_FOOD);
  for (int i = 0; i < MAXSPRITE; i++)
    t->pictures[i] = new sp(i, 1, "p", "", "");
  // Comes after the parts are in place: the header values derive from a checksum over them.
  ervenyes(*t);
  t->header.hadtopten = true;
  // Made by image() rather than save(), which would check the topology of this heap of parts.
  image_t k = t->image(false);
  elment(k);
  auto u = betolt("t.lev");
  EXPECT_TRUE(u->polygons[MAXGYURU - 1]);
  EXPECT_EQ(u->polygons[0]->pontszam, MAXPONT);
  EXPECT_TRUE(u->objects[MAXKEREK - 1]);
  EXPECT_TRUE(u->pictures[MAXSPRITE - 1]);
  EXPECT_EQ(u->image(false), k);

  // One past each limit, by patching the stored count.
  spit("message.inf", "");
  // Byte positions of the counts. The names end at 130 and the polygon count takes 8 bytes, so
  // polygon 0 starts at 138. A polygon is 8 bytes and 16 per vertex, so a square is 8 + 64; an
  // object is two doubles and three 32-bit values, 28 bytes.
  std::size_t gy0 = 138;
  std::size_t kerekszam = gy0 + (8 + 16 * MAXPONT) + (MAXGYURU - 1) * (8 + 64);
  std::size_t spszam = kerekszam + 8 + MAXKEREK * 28;
  struct c {
    std::size_t off;
    // Record counts are stored as doubles whose whole part is the count and whose fraction is a
    // fixed mark: 1.4643643 means one polygon. dbl tells these from the 32-bit vertex count.
    bool dbl;
    double v;
    const char* tag;
  } cases[] = {
      {130, true, MAXGYURU + 1.4643643, "polygon count"},
      {gy0 + 4, false, MAXPONT + 1, "pontszam"},
      {kerekszam, true, MAXKEREK + 1.4643643, "object count"},
      {spszam, true, MAXSPRITE + 1.2345672, "picture count"},
      {130, true, 0.4643643, "polygon count"},
      {130, true, std::nan(""), "polygon count"},
  };
  // Proves the offsets on the good image before anything is patched; with a changed layout the
  // cases would overwrite other fields.
  ASSERT_EQ(vesz<double>(k, kerekszam), MAXKEREK + LEV_OBJECTFRAC);
  ASSERT_EQ(vesz<double>(k, spszam), MAXSPRITE + LEV_PICTUREFRAC);
  for (auto& e : cases) {
    image_t b = k;
    if (e.dbl)
      tesz(b, e.off, e.v);
    else
      tesz(b, e.off, std::int32_t(e.v));
    elment(b);
    // Cleared before each further stop in one test, so the next stop begins from the same state as
    // the first.
    hibavolt = false;
    std::string err = expect_stop([] { betolt("t.lev"); });
    EXPECT_NE(err.find(e.tag), std::string::npos) << err;
    EXPECT_NE(err.find("t.lev"), std::string::npos) << err;
  }
}

// A version-6 file as the old writer made it.
static image_t regi_fajl(bool trailer) {
  image_t k(100, 0);
  std::memcpy(k.data(), "POT06", 5);
  // Sum of x + y over the four vertices, then x + y + type for each object: 16 from the square, 2
  // + KEREK_START and 4 + KEREK_EXIT, so (22 + KEREK_START + KEREK_EXIT) times the scale.
  double cs = ((0 + 0) + (4 + 0) + (4 + 4) + (0 + 4) + (1 + 1 + KEREK_START) + (3 + 1 + KEREK_EXIT)) *
              LEV_CHECKSUMSCALE;
  // There is no 16-bit identifier in this version, so the full one sits at 5 and the values after
  // it lie two bytes earlier than in version 14.
  tesz(k, 5, std::int32_t(4711));
  tesz(k, 9, cs);
  tesz(k, 17, 20000 - cs);
  tesz(k, 25, 10000 - cs);
  tesz(k, 33, 10000 - cs);
  std::memcpy(k.data() + 41, "Old level name!", 15); // one too long: the 15th byte is cut
  auto d = [&](double v) {
    std::size_t o = k.size();
    k.resize(o + 8);
    tesz(k, o, v);
  };
  auto i = [&](std::int32_t v) {
    std::size_t o = k.size();
    k.resize(o + 4);
    tesz(k, o, v);
  };
  d(1.4643643);
  // The vertex count follows at once: there is no fu in front of it, and the loader leaves fu at
  // 0.
  i(4);
  for (double v : {0., 0., 4., 0., 4., 4., 0., 4.})
    d(v);
  d(2.4643643);
  // Objects here are position and type, 20 bytes; no picture count comes after them, and the
  // loader must not look for one.
  d(1), d(1), i(KEREK_START);
  d(3), d(1), i(KEREK_EXIT);
  if (trailer) {
    i(LEV_TOPTENSTART);
    toptenblokk b{};
    b.single.entries = 1;
    b.single.times[0] = 1234;
    std::snprintf(b.single.names1[0], TOPTENNAMESIZE, "%s", "Ann");
    lev_titkosit(reinterpret_cast<std::uint8_t*>(&b), sizeof b);
    std::size_t o = k.size();
    k.resize(o + sizeof b);
    std::memcpy(k.data() + o, &b, sizeof b);
    i(LEV_TOPTENEND);
  }
  return k;
}

TEST(levfile, version6_loads_and_is_written_back_as_14) {
  elment(regi_fajl(true), "old.lev");
  auto t = betolt("old.lev");
  EXPECT_EQ(t->header.version, 6);
  EXPECT_EQ(t->identifier, 4711);
  EXPECT_STREQ(t->levelname, "Old level name");
  EXPECT_STREQ(t->lgrname, "default");
  EXPECT_STREQ(t->foregroundname, "ground");
  EXPECT_STREQ(t->backgroundname, "sky");
  EXPECT_EQ(t->polygons[0]->fu, 0);
  EXPECT_EQ(t->pictures[0], nullptr);
  EXPECT_EQ(t->objects[1]->tipus, KEREK_EXIT);
  EXPECT_EQ(t->besttimes.single.times[0], 1234);
  EXPECT_STREQ(t->besttimes.single.names1[0], "Ann");
  t->save("old.lev");
  image_t k = olvas("lev/old.lev");
  EXPECT_EQ(std::string(k.begin(), k.begin() + 5), "POT14");
  auto u = betolt("old.lev");
  EXPECT_EQ(u->header.version, 14);
  EXPECT_EQ(u->polygons[0]->vertices[2].x, 4);
  EXPECT_EQ(u->besttimes.single.entries, 0);
}

TEST(levfile, missing_trailer_then_save_topten_appends_it) {
  auto t = kis_szint();
  ervenyes(*t);
  t->header.hadtopten = false;
  image_t k = t->image(false);
  elment(k);
  auto u = betolt("t.lev");
  EXPECT_EQ(u->besttimes.single.entries, 0);
  // With no trailer the offset is the end of the file, so save_topten() appends there. On the
  // second call the offset is the same and the trailer is overwritten, so the size does not grow.
  EXPECT_EQ(std::size_t(u->toptenoffset), k.size());
  u->besttimes.multi.entries = 1;
  u->besttimes.multi.times[0] = 99;
  std::snprintf(u->besttimes.multi.names2[0], TOPTENNAMESIZE, "%s", "Bo");
  u->save_topten("t.lev");
  EXPECT_EQ(olvas("lev/t.lev").size(), k.size() + LEV_TRAILER);
  auto v = betolt("t.lev");
  EXPECT_EQ(v->besttimes.multi.times[0], 99);
  EXPECT_STREQ(v->besttimes.multi.names2[0], "Bo");
  // Again, over the trailer that is now there.
  v->besttimes.multi.times[0] = 98;
  v->save_topten("t.lev");
  EXPECT_EQ(betolt("t.lev")->besttimes.multi.times[0], 98);
  EXPECT_EQ(olvas("lev/t.lev").size(), k.size() + LEV_TRAILER);
}

TEST(levfile, save_topten_failures) {
  auto t = kis_szint();
  EXPECT_EQ(expect_named_stop([&] { t->save_topten("t.lev"); }),
            internal_stop("topol::save_topten: toptenoffset < 6!", "lev/t.lev"));
  t->toptenoffset = 200;
  hibavolt = false;
  EXPECT_EQ(expect_stop([&] { t->save_topten("t.lev"); }), "Could not open file!\r\nlev/t.lev\r\n");
  // Offset 200 lies beyond the end of a file of 100 bytes.
  elment(image_t(100, 0));
  hibavolt = false;
  EXPECT_EQ(expect_stop([&] { t->save_topten("t.lev"); }), "Could not write to file:\r\nlev/t.lev\r\n");
}

TEST(levfile, damaged_trailer_leaves_best_times_empty) {
  image_t k = regi_fajl(true);
  struct c {
    std::size_t cut;      // bytes dropped from the end
    std::int32_t endmark; // written over the end marker when cut is 0
  } cases[] = {{0, 1234}, {1, 0}, {300, 0}, {692, 0}};
  // Each of these loads without a stop: a spoiled trailer costs the best times, not the level. A
  // cut of one byte spoils the end marker, one of 300 reaches into the block.
  for (auto& e : cases) {
    image_t b = k;
    if (e.cut)
      b.resize(b.size() - e.cut);
    else
      tesz(b, b.size() - 4, e.endmark);
    elment(b, "d.lev");
    auto t = betolt("d.lev");
    EXPECT_EQ(t->besttimes.single.entries, 0) << e.cut;
    EXPECT_FALSE(t->header.hadtopten);
  }
  // A count beyond ten would index past the table in the menus: the block is dropped.
  toptenblokk b{};
  b.multi.entries = 11;
  auto t = kis_szint();
  ervenyes(*t);
  t->header.hadtopten = true;
  t->besttimes = b;
  elment(t->image(false), "e.lev");
  EXPECT_EQ(betolt("e.lev")->besttimes.multi.entries, 0);
}

TEST(levfile, header_stops) {
  auto t = kis_szint();
  ervenyes(*t);
  image_t k = t->image(false);
  // A later version has its own message; 7 is neither 6 nor 14 and counts as corrupt; the internal
  // stop is for a file that does not start with POT at all.
  struct c {
    const char* magic;
    std::string want;
  } cases[] = {
      {"POT15", "Level file's version is too new!: \r\nt.lev\r\n"},
      {"POT07", "Corrupt level file!: \r\nt.lev\r\n"},
      {"PUT14", internal_stop("topol: no POT magic!", "t.lev")},
  };
  for (auto& e : cases) {
    image_t b = k;
    std::memcpy(b.data(), e.magic, 5);
    elment(b);
    hibavolt = false;
    EXPECT_EQ(expect_named_stop([] { betolt("t.lev"); }), e.want) << e.magic;
  }
  hibavolt = false;
  EXPECT_EQ(expect_named_stop([] { betolt("missing.lev"); }),
            internal_stop("topol::topol: could not open file!", "lev/missing.lev"));
}

TEST(levfile, moved_coordinate_breaks_the_checksum) {
  fs::create_directories("lev");
  auto t = kis_szint();
  t->save("t.lev");
  image_t k = olvas("lev/t.lev");
  // The polygon count at 130 and the 8-byte polygon header at 138 come first, then the first x.
  std::size_t x0 = 138 + 8;
  double x = vesz<double>(k, x0);
  // Dividing by the scale makes the checksum itself move by 0.002, which is accepted, and by 0.02
  // below, which is not.
  tesz(k, x0, x + 0.002 / LEV_CHECKSUMSCALE); // scaled, inside the tolerance
  elment(k);
  EXPECT_EQ(expect_stop([] { betolt("t.lev"); }), "<no stop>");
  tesz(k, x0, x + 0.02 / LEV_CHECKSUMSCALE);
  elment(k);
  EXPECT_EQ(expect_stop([] { betolt("t.lev"); }), "Corrupt .LEV file!: \r\nt.lev\r\n");
}

TEST(levfile, implausible_values_and_every_truncation_stop_cleanly) {
  auto t = kis_szint();
  t->pictures[0] = new sp(0, 0, "a", "", "");
  ervenyes(*t);
  image_t k = t->image(false);
  struct {
    std::size_t off;
    const char* stop;
  } values[] = {{19, "topol: integrity value implausible!"},
                {27, "topol: topology value implausible!"},
                {35, "topol: locked value implausible!"}};
  for (auto& v : values) {
    image_t b = k;
    // The checksum at 11 stays valid, so the stop must come from the range check of this one
    // value.
    tesz(b, v.off, vesz<double>(b, v.off) + 1e6);
    elment(b);
    hibavolt = false;
    EXPECT_EQ(expect_named_stop([] { betolt("t.lev"); }), internal_stop(v.stop, "t.lev")) << v.off;
  }
  // Every cut inside the records is a short read of the record it falls in; the sanitizers watch the reads.
  // The image: header to 43, names to 130, then the polygon count, one polygon of four vertices,
  // the object count, three objects, the picture count and one picture.
  struct {
    // First byte after the record. A file of 210 bytes has its vertices whole but no object count,
    // so n = 210 belongs to the record ending at 218; a cut inside a count is reported as a count
    // out of range.
    std::size_t end;
    const char* stop;
  } records[] = {
      {5, "topol: short read in magic!"},
      {43, "topol: short read in header!"},
      {130, "topol: short read in names!"},
      {138, "topol: polygon count out of range!"},
      {146, "topol: short read in polygon header!"},
      {210, "topol: short read in vertices!"},
      {218, "topol: object count out of range!"},
      {302, "topol: short read in objects!"},
      {310, "topol: picture count out of range!"},
      {364, "topol: short read in pictures!"},
  };
  ASSERT_EQ(k.size(), 364u);
  std::size_t r = 0;
  for (std::size_t n = 0; n < k.size(); n++) {
    while (n >= records[r].end)
      r++;
    // n runs up to 363, so the complete image is not among the cuts; n = 0 gives an empty file.
    elment(image_t(k.begin(), k.begin() + n));
    hibavolt = false;
    EXPECT_EQ(expect_named_stop([] { betolt("t.lev"); }), internal_stop(records[r].stop, "t.lev")) << n;
  }
}

TEST(levfile, names_are_cut_at_their_width) {
  fs::create_directories("lev");
  auto t = kis_szint();
  std::string n50(50, 'n');
  std::snprintf(t->levelname, sizeof t->levelname, "%s", n50.c_str());
  t->save("t.lev");
  EXPECT_EQ(std::string(betolt("t.lev")->levelname), n50);
  image_t k = olvas("lev/t.lev");
  // The level name field is 51 bytes from 43 on, so this overwrites its last one, where the
  // terminator stood. The loader must still end the name at 50 characters.
  k[43 + 50] = 'x';            // a 51st character
  std::memset(&k[94], 'L', 16); // LGR name without a terminator
  elment(k);
  auto u = betolt("t.lev");
  EXPECT_EQ(std::string(u->levelname), n50);
  EXPECT_EQ(std::string(u->lgrname), std::string(15, 'L'));
}

TEST(levfile, internal_variant_from_the_archive_directory) {
  auto t = kis_szint();
  std::snprintf(t->lgrname, sizeof t->lgrname, "%s", "default");
  t->pictures[0] = new sp(3, 4, "", "ground", "maskbig");
  ervenyes(*t);
  image_t k = t->image(true);
  EXPECT_EQ(std::string(k.begin(), k.begin() + 5), "@@^!@");
  // Both counts come before the records.
  EXPECT_EQ(vesz<double>(k, 138), 3 + LEV_OBJECTFRAC);
  fs::create_directories("../files");
  ir("../files/lev01.leb", k);
  spit("files.inf", "");
  initqopen();
  topol u("lev01.leb", true);
  fs::remove("../files/lev01.leb");
  EXPECT_EQ(u.objects[2]->tipus, KEREK_FOOD);
  EXPECT_STREQ(u.pictures[0]->maskname, "maskbig");
  // An internal level has no trailer; an offset of 0 is below 6, so save_topten() would stop on
  // it.
  EXPECT_EQ(u.toptenoffset, 0);
  EXPECT_EQ(u.image(true), k);
  // A lev file is no internal level.
  image_t lev = t->image(false);
  EXPECT_EQ(expect_named_stop([&] { topol v(lev.data(), lev.size(), "x", true); }),
            internal_stop("topol: not an internal level!", "x"));
}
