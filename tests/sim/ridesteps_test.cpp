// The ride steps: finish times, two-player endings, volt repeat, the turn animation, Flag Tag.
#include <gtest/gtest.h>

#include <vector>

#include "level/topol.h"
#include "sim/driver.h"
#include "sim/esemeny.h"
#include "sim/ridestep.h"
#include "simfixture.h"
#include "support/testsupport.h"

// Collects what the ride loop would record.
class naplo : public rideobserver {
 public:
  struct bejegyzes {
    double t;
    int tipus, targy;
  };
  std::vector<bejegyzes> events;
  int kockak = 0;
  void kocka(const motor&, double, const menetallapot&) override { kockak++; }
  void esemenyjott(double t, int tipus, double, int targy) override {
    events.push_back({t, tipus, targy});
  }
};

class szkriptbol : public keysource {
 public:
  explicit szkriptbol(const char* s) {
    std::string h;
    EXPECT_TRUE(sz.parse(s, h)) << h;
  }
  ridekeys gombok(int j, double t, long n) override { return sz.gombok(j, t, n); }
  keyscript sz;
};

TEST(menet, ride_time_conversion) {
  EXPECT_EQ(hundredths(1.0), 228);
  EXPECT_EQ(hundredths(0.0), 0);
  EXPECT_EQ(hundredths(0.0043), 0);
  EXPECT_EQ(hundredths(0.4368), 100);
}

TEST(menet, finishing_in_the_step_that_starts_at_one) {
  fixpalya p = sikpalya();
  p.targyak = {{0, 0.4, 4}, {0, 0.4, 1}}; // the exit under the front wheel
  fixworld f(p);
  const motor& a = f.a();
  ridedata d;
  ridestart(f.w, d, 1, 0);
  // The whole bike stands at the start, the rider point and head included.
  EXPECT_NEAR(a.front.r.x, 0.0, 1e-12);
  EXPECT_NEAR(a.rider.x - a.body.r.x, 0.0, 1e-12);
  EXPECT_NEAR(a.rider.y - a.body.r.y, 0.44, 1e-12);
  EXPECT_NEAR(a.head.y - a.rider.y, 0.63, 1e-12);
  ridekeys g;
  naplo n;
  menetlepes(f.w, 0, g, d.states[0], &n, d.finish[0], d.halott[0], 1.0, 0.0055);
  EXPECT_EQ(d.finish[0], 228);
  EXPECT_EQ(d.halott[0], 0);
  ASSERT_FALSE(n.events.empty());
  EXPECT_EQ(n.events[0].tipus, EVENT_TOUCH);
  EXPECT_EQ(n.events[0].t, 1.0);
  EXPECT_EQ(n.kockak, 1);
  EXPECT_EQ(rideend(f.w, d), 228);
  EXPECT_EQ(f.w.abeert, 1);
  EXPECT_EQ(f.level->kerekekfejjellefele, 0); // objects restored
}

// Killer or exit 3 units behind A (A drives toward -x), killer or exit ahead of B
// (B turns and drives toward +x, farther away).
static fixpalya ketutas(int btargy) {
  fixpalya p = sikpalya();
  p.targyak = {{0, 0.4, 4}, {-3, 0.4, 3}, {9, 0.4, btargy}};
  return p;
}

TEST(menet, two_players_a_dies_first) {
  struct eset {
    int btargy;
    rideoutcome outcome;
    int elsohalott;
  } esetek[] = {{KEREK_KILLER, rideoutcome::dead, 1}, {KEREK_EXIT, rideoutcome::finished, 0}};
  for (const eset& c : esetek) {
    palya_telepit(ketutas(c.btargy));
    szkriptbol s("players 2\n0 A g\n0 B t\n0.1 B g\n");
    ridesettings b;
    b.ketjatekos = 1;
    b.timelimit = 20;
    rideresult e = driveride(s, b);
    EXPECT_EQ(e.outcome, c.outcome);
    EXPECT_EQ(e.elsohalott, c.elsohalott);
    EXPECT_EQ(e.data.halott[0], 1);
    EXPECT_EQ(e.abeert, 0);
    if (c.btargy == KEREK_EXIT) {
      EXPECT_GT(e.ido, 0);
      EXPECT_EQ(e.ido, e.data.finish[1]);
    } else {
      EXPECT_EQ(e.ido, -1);
      EXPECT_EQ(e.data.halott[1], 1);
    }
  }
}

TEST(menet, held_rotation_key_volts_every_0_4) {
  // High in the air, so the volts cannot tip the rider onto his head.
  fixpalya p = dobozpalya(-40, 60, 60);
  p.targyak = {{0, 40, 4}, {50, 1, 1}};
  palya_telepit(p);
  szkriptbol s("0 A r\n");
  naplo n;
  ridesettings b;
  b.timelimit = 2.0;
  b.observers[0] = &n;
  driveride(s, b);
  std::vector<double> t;
  for (auto& e : n.events)
    if (e.tipus == EVENT_VOLTCW)
      t.push_back(e.t);
  ASSERT_EQ(t.size(), 5u);
  EXPECT_EQ(t[0], 0.0);
  for (std::size_t i = 1; i < t.size(); i++) {
    EXPECT_GT(t[i] - t[i - 1], 0.4);
    EXPECT_LE(t[i] - t[i - 1], 0.4 + 0.0055 + 1e-9);
  }
}

TEST(menet, turn_reversed_midway_swings_back_from_where_it_was) {
  turnanim a;
  naplo n;
  fordulasanim(a, 0.0, 0, &n);
  EXPECT_EQ(a.value, 1.0);
  EXPECT_TRUE(n.events.empty());
  fordulasanim(a, 1.0, 1, &n);
  fordulasanim(a, 1.2, 1, &n);
  EXPECT_NEAR(a.value, 0.6, 1e-12); // 0.4 of the way from 1 to 0
  fordulasanim(a, 1.2, 0, &n);      // reversed after 0.2
  EXPECT_NEAR(a.value, 0.6, 1e-12);
  EXPECT_EQ(a.progress, 0.0);
  fordulasanim(a, 1.3, 0, &n);
  EXPECT_NEAR(a.value, 0.8, 1e-12);
  fordulasanim(a, 1.4, 0, &n);
  EXPECT_NEAR(a.value, 1.0, 1e-12); // back after 0.2, not 0.5
  ASSERT_EQ(n.events.size(), 2u);
  EXPECT_EQ(n.events[1].tipus, EVENT_TURN);
  EXPECT_EQ(n.events[1].t, 1.2);
}

TEST(menet, flag_changes_hands_only_after_the_wheels_part) {
  world w;
  flagstate& z = w.flag;
  z.holder = 1;
  z.latch = 1;
  auto tav = [&](double d) {
    w.bikes[0].front.r = vekt2(0, 0);
    w.bikes[0].rear.r = vekt2(-5, 0);
    w.bikes[1].front.r = vekt2(d, 0);
    w.bikes[1].rear.r = vekt2(d + 5, 0);
  };
  struct lepes {
    double d;
    int holder, latch;
  } lepesek[] = {{0.5, 1, 1}, {1.1, 1, 1}, {1.3, 1, 0}, {0.9, 1, 0}, {0.7, 0, 1},
                 {0.5, 0, 1}, {1.3, 0, 0}, {0.7, 1, 1}};
  double t = 0;
  for (const lepes& l : lepesek) {
    tav(l.d);
    t += 0.1;
    flagupdate(w, t);
    EXPECT_EQ(z.holder, l.holder) << l.d;
    EXPECT_EQ(z.latch, l.latch) << l.d;
  }
  EXPECT_NEAR(z.atime + z.btime, t, 1e-12);
  EXPECT_NEAR(z.btime, 0.3, 1e-12);
}

TEST(menet, flag_tag_head_death_respawns_and_passes_the_flag) {
  fixworld f(sikpalya());
  motor& a = f.a();
  for (int zaszlos : {1, 0}) {
    f.freshlevel(sikpalya());
    ridedata d;
    ridestart(f.w, d, 0, zaszlos);
    if (zaszlos) {
      EXPECT_EQ(f.w.flag.holder, 1);
    }
    motor start = a;
    // Push A's head into the floor.
    vekt2 le(3, -a.head.y + 0.1);
    for (vekt2* p : {&a.body.r, &a.front.r, &a.rear.r, &a.rider, &a.head})
      *p = *p + le;
    d.states[0].latszik = 0;
    ridekeys g[2];
    int elso;
    ridesubstep(f.w, d, g, nullptr, 0.5, 0.0055, elso);
    if (zaszlos) {
      EXPECT_EQ(d.halott[0], 0);
      EXPECT_EQ(f.w.flag.holder, 0);
      EXPECT_EQ(d.states[0].latszik, 0); // kept through the respawn
      EXPECT_EQ(d.states[0].lastvolt, -100.0);
      EXPECT_NEAR(a.body.r.x, start.body.r.x, 0.01);
      EXPECT_NEAR(a.body.r.y, start.body.r.y, 0.01);
    } else {
      EXPECT_EQ(d.halott[0], 1);
      EXPECT_EQ(elso, 1);
      EXPECT_EQ(f.w.elsohalott, 1);
      EXPECT_EQ(d.states[0].motorhang, -1.0);
    }
  }
  // The holder alternates between Flag Tag rides.
  f.freshlevel(sikpalya());
  ridedata d;
  ridestart(f.w, d, 0, 1);
  EXPECT_EQ(f.w.flag.holder, 0);
}

TEST(menet, view_keys_toggle_on_press_edges) {
  fixworld f(sikpalya());
  ridedata d;
  ridestart(f.w, d, 0, 0);
  ridekeys g[2];
  viewflags nj[2];
  g[0].navigator = 0x80;
  g[0].view = 0x80;
  EXPECT_EQ(rideframe(f.w, d, g, nullptr, nj, 0.1), 1);
  EXPECT_EQ(rideframe(f.w, d, g, nullptr, nj, 0.2), 0); // held: no new edge
  EXPECT_EQ(nj[0].navigator, 0);
  EXPECT_EQ(d.states[0].latszik, 0);
  // B's view key while A's view is hidden shows both.
  g[0] = ridekeys();
  g[1].view = 0x80;
  EXPECT_EQ(rideframe(f.w, d, g, nullptr, nj, 0.3), 1);
  EXPECT_EQ(d.states[0].latszik, 1);
  EXPECT_EQ(d.states[1].latszik, 1);
}

TEST(menet, no_level_stops) {
  palya_torol();
  spit("message.inf", "");
  ridedata d;
  EXPECT_EQ(expect_stop([&] { ridestart(d, 1, 0); }), internal_stop("lejatszo-ban !Ptop!"));
}

TEST(menet, driver_clock_and_hooks) {
  palya_telepit(sikpalya());
  szkriptbol s("frame 4\nlimit 0.5\n");
  ridesettings b;
  b.frameclock = s.sz.frameclock;
  b.timelimit = s.sz.timelimit;
  std::vector<double> dts;
  std::vector<double> kepek;
  double vege = 0;
  b.aftersubstep = [&](double t, double dt) {
    dts.push_back(dt);
    vege = t + dt;
  };
  b.afterframe = [&](double t) { kepek.push_back(t); };
  rideresult e = driveride(s, b);
  EXPECT_EQ(e.outcome, rideoutcome::timeout);
  EXPECT_EQ(e.ido, -1);
  EXPECT_EQ(static_cast<long>(dts.size()), e.substeps);
  EXPECT_EQ(static_cast<long>(kepek.size()), e.frames);
  // The first frame's target is 1e-6; every later frame ends on its clock time.
  EXPECT_EQ(dts[0], 1e-6);
  // Exactly clock units times the unit, as the ride loop computes it: the last bit matters.
  for (std::size_t k = 1; k < kepek.size(); k++)
    EXPECT_EQ(kepek[k], static_cast<double>(k * 4) * 0.0024) << k;
  for (double dt : dts)
    EXPECT_LE(dt, 0.0055);
  EXPECT_GE(vege, 0.5);
  EXPECT_LT(e.t, 0.5 + 0.0055);
}

TEST(menet, driver_drawing_hook_sees_the_frames_and_can_stop) {
  palya_telepit(sikpalya());
  szkriptbol s("0 A gn\n");
  ridesettings b;
  viewflags jelzok[2];
  b.jelzok = jelzok;
  std::vector<double> kepek;
  b.drawframe = [&](double t, const ridedata& d, bool) {
    kepek.push_back(t);
    return kepek.size() < 10;
  };
  rideresult e = driveride(s, b);
  EXPECT_EQ(e.outcome, rideoutcome::timeout);
  EXPECT_EQ(e.frames, 10);
  ASSERT_EQ(kepek.size(), 10u);
  EXPECT_EQ(e.t, kepek.back());
  EXPECT_EQ(jelzok[0].navigator, 0); // the navigator key's press went to the caller's flags
}

// The last line in file order whose moment has come wins, whatever order the
// moments come in; a second ride from the start reads the script afresh.
TEST(menet, key_script_last_due_line_wins) {
  keyscript sz;
  std::string h;
  ASSERT_TRUE(sz.parse("0.5 A t\n1 A g\n0.5 A b\n@10 A r\n0.2 B l\n2 A -\n", h)) << h;
  auto betuk = [](const ridekeys& g) {
    std::string s;
    s += g.gaz ? "g" : "";
    s += g.brake ? "b" : "";
    s += g.rotatecw ? "r" : "";
    s += g.rotateccw ? "l" : "";
    s += g.turn ? "t" : "";
    return s;
  };
  struct eset {
    int p;
    double t;
    long n;
    const char* vart;
  } esetek[] = {{0, 0.0, 0, ""},    {1, 0.0, 0, ""},   {1, 0.2, 1, "l"},   {0, 0.49, 2, ""},
                {0, 0.5, 3, "b"},   {0, 0.99, 9, "b"}, {0, 0.99, 10, "r"}, {0, 1.0, 11, "r"},
                {0, 1.99, 12, "r"}, {0, 2.0, 13, ""},  {1, 5.0, 99, "l"},  {0, 0.5, 0, "b"},
                {0, 1.0, 0, "b"},   {0, 1.0, 10, "r"}, {0, 0.0, 10, "r"},  {0, 0.0, 9, ""}};
  for (int ride = 0; ride < 2; ride++)
    for (const eset& c : esetek)
      EXPECT_EQ(betuk(sz.gombok(c.p, c.t, c.n)), c.vart) << "ride " << ride << " t " << c.t << " n " << c.n;
}
