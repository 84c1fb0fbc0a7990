// Golden rides: committed key scripts on small and shipped levels, checked against committed summaries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "level/leveltext.h"
#include "level/topol.h"
#include "sim/driver.h"
#include "sim/ridestep.h"
#include "sim/motor.h"
#include "sim/world.h"
#include "simfixture.h"
#include "support/testsupport.h"

namespace fs = std::filesystem;

static const fs::path Golden = fs::path(MOFL_SOURCE_DIR) / "tests/sim/golden";
static const fs::path Shipped = fs::path(MOFL_SOURCE_DIR) / "tools/databuilder/levels";

// The first rides' levels, built here (their summaries predate the level files).
static bool golden_palya(const std::string& nev, fixpalya& p) {
  if (nev == "flat") {
    p = dobozpalya(-40, 40, 20);
    p.targyak = {{0, 0.4, 4}, {-6, 0.7, 2}, {-14, 0.5, 1}};
    return true;
  }
  if (nev == "hill") {
    // A ramp up, a pit with a killer, a landing and the flower on a step.
    p.poligonok.push_back({{-60, 3}, {-42, 3}, {-40, 1.5}, {-30, 1.5}, {-28, 0.5}, {-26, -1},
                           {-24, 0.5}, {-20, 2.5}, {-14, 2.5}, {-8, 0}, {20, 0}, {20, 30},
                           {-60, 30}});
    p.targyak = {{0, 0.4, 4}, {-26, -0.5, 3}, {-17, 3.1, 2}, {-35, 2.0, 2}, {-50, 3.5, 1}};
    return true;
  }
  if (nev == "tag") {
    // A flat floor with a bump both ride over.
    p.poligonok.push_back({{-30, 0}, {8, 0}, {12, 1.2}, {16, 0}, {30, 0}, {30, 20}, {-30, 20}});
    p.targyak = {{0, 0.4, 4}, {-20, 0.5, 2, FOOD_UP}, {25, 0.4, 3}, {-25, 0.4, 1}};
    return true;
  }
  return false;
}

// One row of the table: a key script, the level it rides and the summary it must give.
struct golden_ride {
  std::string name;
  fs::path keys;
  fs::path level_text; // a level in the text form, or empty for a level built here
  std::string built;   // name of the level built here
  fs::path summary;
};
// Failures name the ride, not the bytes of its row.
static void PrintTo(const golden_ride& r, std::ostream* os) { *os << r.name; }

static std::vector<fs::path> files_with(const fs::path& dir, const char* ext) {
  std::vector<fs::path> v;
  std::error_code ec;
  for (const auto& f : fs::directory_iterator(dir, ec))
    if (f.path().extension() == ext)
      v.push_back(f.path());
  std::sort(v.begin(), v.end());
  return v;
}

// Behaviour rides in golden/ name their level on the first line ("# level: NAME"): one built
// here, or golden/levels/NAME.txt. Every shipped level with a key script rides too, read from
// the text the data builder builds it from; its summary lies in golden/shipped/.
static std::vector<golden_ride> golden_table() {
  std::vector<golden_ride> rows;
  const std::string elotag = "# level: ";
  for (const fs::path& k : files_with(Golden, ".keys")) {
    golden_ride r;
    r.name = k.stem().string();
    r.keys = k;
    r.summary = fs::path(k).replace_extension(".txt");
    std::string szkript = slurp(k.string());
    std::string elso = szkript.substr(0, szkript.find('\n'));
    std::string level = elso.rfind(elotag, 0) == 0 ? elso.substr(elotag.size()) : "";
    fixpalya p;
    if (golden_palya(level, p))
      r.built = level;
    else
      r.level_text = Golden / "levels" / (level + ".txt");
    rows.push_back(r);
  }
  for (const fs::path& k : files_with(Shipped, ".keys")) {
    golden_ride r;
    r.name = "shipped_" + k.stem().string();
    r.keys = k;
    r.level_text = fs::path(k).replace_extension(".txt");
    r.summary = Golden / "shipped" / k.filename().replace_extension(".txt");
    rows.push_back(r);
  }
  return rows;
}

// Makes a text-form level current as play would: the file image, the game's reader, the grid.
static void install_level_text(const fs::path& path) {
  std::string text = slurp(path.string());
  ASSERT_FALSE(text.empty()) << "no level " << path;
  std::vector<std::uint8_t> img;
  bool belso = false;
  std::string msg;
  ASSERT_TRUE(level_text_image(text, img, belso, msg)) << path << ": " << msg;
  ASSERT_FALSE(belso) << path;
  palya_torol();
  std::string shown = path.stem().string() + ".lev";
  Ptop = new topol(img.data(), img.size(), shown.c_str(), false);
  ASSERT_FALSE(Ptop->hibas) << path << " has topology errors";
  setlevel(Ptop);
}

static std::string format(const char* f, ...) __attribute__((format(printf, 1, 2)));
static std::string format(const char* f, ...) {
  char buf[256];
  va_list a;
  va_start(a, f);
  int n = std::vsnprintf(buf, sizeof buf, f, a);
  va_end(a);
  return n < 0 ? std::string() : std::string(buf, std::min<std::size_t>(n, sizeof buf - 1));
}

static const char* gravity_name(int g) {
  static const char* const n[] = {"up", "down", "left", "right"};
  return g >= 0 && g < 4 ? n[g] : "?";
}

// What one bike did during a ride, gathered from its events and sub-steps.
class ride_log : public rideobserver {
 public:
  ride_log(char player, const motor& m, int food_total) : p_(player), m_(m), food_total_(food_total) {}

  void kocka(const motor&, double t, const menetallapot& s) override {
    // The motor falls silent only when the head has hit the ground.
    if (s.motorhang == -1) {
      add(deaths_, format("head on the ground %.4f", t));
      respawned_ = true;
    }
  }

  void esemenyjott(double t, int tipus, double, int targy) override {
    if (tipus == 6)
      add(volts_cw_, format("%.4f", t));
    else if (tipus == 7)
      add(volts_ccw_, format("%.4f", t));
    else if (tipus == 5)
      add(turns_, format("%.4f", t));
    if (targy < 0 || targy >= MAXKEREK || !Ptop->objects[targy])
      return;
    const kerek& k = *Ptop->objects[targy];
    if (k.tipus == KEREK_FOOD) {
      static const char* const fajta[] = {"normal", "up", "down", "left", "right"};
      add(food_, format("%.4f %s", t, k.foodkind >= 0 && k.foodkind <= 4 ? fajta[k.foodkind] : "?"));
    } else if (k.tipus == KEREK_KILLER && !killed_) {
      killed_ = true;
      std::string d = format("killer %.4f touching", t);
      // Which circles of the bike overlap the killer (the ride's object frame is the bike's).
      auto touches = [&](vekt2 c, double r) {
        double dx = c.x - k.r.x, dy = c.y - k.r.y;
        return dx * dx + dy * dy < (0.4 + r) * (0.4 + r);
      };
      if (touches(m_.front.r, m_.front.radius))
        d += " front-wheel";
      if (touches(m_.rear.r, m_.rear.radius))
        d += " rear-wheel";
      if (touches(m_.head, HEADRADIUS))
        d += " head";
      add(deaths_, d);
    } else if (k.tipus == KEREK_EXIT) {
      // A touch on the sub-step after the last one goes on the same run of touches.
      if (substep_ > last_exit_ + 1 || last_exit_ < 0)
        add(exits_, format("%.4f with food %d of %d", t, Bikea.foodeaten + Bikeb.foodeaten, food_total_));
      last_exit_ = substep_;
    }
  }

  // After every sub-step: the body's turning, summed by sense.
  void after_substep() {
    double a = m_.body.angle;
    if (!respawned_) {
      if (a < angle_)
        cw_ += angle_ - a;
      else
        ccw_ += a - angle_;
    }
    respawned_ = false;
    angle_ = a;
    substep_++;
  }

  // Items of a list line, comma-separated.
  static void add(std::string& list, const std::string& item) {
    if (!list.empty())
      list += ", ";
    list += item;
  }

  std::string text() const {
    std::string s = format("%c at %.4f %.4f moving %.4f %.4f angle %.4f\n", p_, m_.body.r.x, m_.body.r.y,
                           m_.body.v.x, m_.body.v.y, m_.body.angle);
    s += format("%c gravity %s food %d turned %d\n", p_, gravity_name(m_.gravity), m_.foodeaten, m_.turned);
    s += format("%c rotation cw %.4f ccw %.4f\n", p_, cw_, ccw_);
    auto line = [&](const char* what, const std::string& v) {
      if (!v.empty())
        s += std::string(1, p_) + " " + what + " " + v + "\n";
    };
    line("volts cw", volts_cw_);
    line("volts ccw", volts_ccw_);
    line("turns", turns_);
    line("food", food_);
    line("exit touched", exits_);
    line("death", deaths_);
    return s;
  }

 private:
  char p_;
  const motor& m_;
  int food_total_;
  double angle_ = 0.0, cw_ = 0.0, ccw_ = 0.0;
  bool respawned_ = false, killed_ = false;
  long substep_ = 0, last_exit_ = -1;
  std::string volts_cw_, volts_ccw_, turns_, food_, exits_, deaths_;
};

static std::string osszegzes(const rideresult& e, int ketjatekos, int zaszlos) {
  const char* k = e.outcome == rideoutcome::finished  ? "finished"
                  : e.outcome == rideoutcome::dead ? "dead"
                                                     : "time-out";
  char buf[512];
  int n = std::snprintf(buf, sizeof buf, "outcome %s\ntime %d\nsubsteps %ld\nframes %ld\nA %016llx\n",
                        k, e.ido, e.substeps, e.frames, bikechecksum(Bikea));
  if (ketjatekos && n > 0 && n < static_cast<int>(sizeof buf))
    n += std::snprintf(buf + n, sizeof buf - n, "B %016llx\nfirst-dead %d\n", bikechecksum(Bikeb),
                       e.elsohalott);
  if (zaszlos && n > 0 && n < static_cast<int>(sizeof buf))
    std::snprintf(buf + n, sizeof buf - n, "flag holder %d A %.6f B %.6f\n", Flag.holder, Flag.atime,
                  Flag.btime);
  return buf;
}

// Rides the current level from the script; the summary, with what happened unless brief.
static std::string ride(keyscript& sz, bool brief) {
  ridesettings b = scriptsettings(sz);
  int food = 0;
  for (const kerek* k : Ptop->objects)
    food += k && k->tipus == KEREK_FOOD;
  ride_log la('A', Bikea, food), lb('B', Bikeb, food);
  b.observers[0] = &la;
  b.observers[1] = &lb;
  b.aftersubstep = [&](double, double) {
    la.after_substep();
    lb.after_substep();
  };
  std::string passes;
  int holder = -1;
  b.afterframe = [&](double t) {
    if (holder >= 0 && Flag.holder != holder)
      passes += format("%s%.4f", passes.empty() ? "" : ", ", t);
    holder = Flag.holder;
  };
  // Every golden Flag Tag ride starts with A holding the flag.
  Nextholder = 1;
  rideresult e = driveride(sz, b);
  std::string s = osszegzes(e, sz.ketjatekos, sz.zaszlos);
  if (brief)
    return s;
  if (e.outcome == rideoutcome::finished)
    s += format("finish %s %d\n", e.abeert ? "A" : "B", e.ido);
  s += la.text();
  if (sz.ketjatekos)
    s += lb.text();
  if (sz.zaszlos)
    s += "flag passes " + (passes.empty() ? std::string("none") : passes) + "\n";
  return s;
}

class golden : public testing::TestWithParam<golden_ride> {};

TEST_P(golden, ride_matches_its_summary) {
  const golden_ride& r = GetParam();
  keyscript sz;
  std::string hiba;
  ASSERT_TRUE(sz.parse(slurp(r.keys.string()), hiba)) << r.keys << ": " << hiba;
  fixpalya p;
  auto install = [&] {
    if (r.built.empty())
      install_level_text(r.level_text);
    else
      palya_telepit(p);
  };
  if (!r.built.empty()) {
    ASSERT_TRUE(golden_palya(r.built, p));
  }
  install();
  if (HasFatalFailure())
    return;
  std::string kapott = ride(sz, !r.built.empty());
  // A second ride of the same script gives the same summary.
  install();
  if (HasFatalFailure())
    return;
  EXPECT_EQ(ride(sz, !r.built.empty()), kapott);
  if (std::getenv("MOFL_GOLDEN_UPDATE")) {
    fs::create_directories(r.summary.parent_path());
    spit(r.summary.string(), kapott);
  }
  ASSERT_TRUE(fs::exists(r.summary)) << r.keys << " has no summary " << r.summary
                                     << "; write it with MOFL_GOLDEN_UPDATE=1 and review it";
  EXPECT_EQ(kapott, slurp(r.summary.string())) << r.keys;
}

INSTANTIATE_TEST_SUITE_P(rides, golden, testing::ValuesIn(golden_table()),
                         [](const testing::TestParamInfo<golden_ride>& i) { return i.param.name; });

TEST(golden_table, every_script_has_a_level_and_every_summary_a_script) {
  std::vector<golden_ride> rows = golden_table();
  std::vector<fs::path> summaries;
  int built = 0, shipped = 0;
  for (const golden_ride& r : rows) {
    summaries.push_back(r.summary);
    if (!r.built.empty())
      built++;
    else
      EXPECT_TRUE(fs::exists(r.level_text)) << r.keys << " names no level: " << r.level_text;
    shipped += r.name.rfind("shipped_", 0) == 0;
  }
  EXPECT_EQ(built, 3);
  EXPECT_EQ(shipped, static_cast<int>(files_with(Shipped, ".keys").size()));
  EXPECT_GE(shipped, 1);
  // A summary left behind by a removed script would never be checked.
  for (const fs::path& dir : {Golden, Golden / "shipped"})
    for (const fs::path& s : files_with(dir, ".txt"))
      EXPECT_NE(std::find(summaries.begin(), summaries.end(), s), summaries.end()) << s << " has no script";
}
