// Recording frames and events, and playing them back.
#include <gtest/gtest.h>

#include <cmath>

#include "base/error.h"
#include "replay/rectest.h"
#include "support/testsupport.h"

static void fixtime(std::uint32_t ido[3]) {
  ido[0] = 0x11223344;
  ido[1] = 0x55667788;
  ido[2] = 0x99aabbcc;
}

static void reset_recorders() {
  make_recorders();
  Preca->setlevelname("");
  Precb->setlevelname("");
  ketmotoros = 0;
  Flag = flagstate{};
  Recordclock = fixtime;
}
static const bool registered = (on_test_reset(reset_recorders), true);

TEST(recorder, frames_at_frame_times_with_interpolated_body) {
  recorder& r = *Preca;
  kezirogzites(r, 1.0);
  // Frames at 0, 1/30, ... 30/30 (the last sub-step is at 0.9955, before 1.0).
  EXPECT_EQ(r.betoltve, 30);
  for (int k = 0; k < r.betoltve; k++) {
    double t = k / 30.0;
    // The mark moves a float by at most 15 units in its last place.
    EXPECT_NEAR(r.bodyx[k], 3 * t, 2e-5) << k;
    EXPECT_NEAR(r.bodyy[k], 1.0 + 0.1 * t, 2e-5) << k;
  }
  // The offsets come from the current, not the interpolated, body position.
  // (Truncation may land one unit short of the exact offset.)
  EXPECT_NEAR(r.frontdx[5], -850, 1);
  EXPECT_NEAR(r.frontdy[5], -600, 1);
  EXPECT_NEAR(r.reardx[5], 850, 1);
  EXPECT_NEAR(r.riderdy[5], 440, 1);
  EXPECT_EQ(r.jelzok[5], FLAG_THROTTLE | FLAG_TAGHOLDERA | FLAG_TAGLATCH);
  EXPECT_EQ(r.motorhang[5], 125);
  EXPECT_EQ(r.utes[5], 50);
}

TEST(recorder, angle_and_value_encodings) {
  struct c {
    double body, kerek, sound, utes;
    int testu, keru, hangu, utesu;
  } cases[] = {
      {0.0, 0.0, 1.0, 0.0, 10000, 250, 0, 0},
      {-0.1, PI, -1.0, 1.0, 9840, 125, 0, 125},
      {TWOPI, -PI, 2.0, 0.5, 10000, 125, 250, 62},
      {TWOPI + 0.1, 0.1, 1.5, 2.1, 159, 3, 125, (262 & 255)},
      {-3 * TWOPI - 0.1, -0.1, 1.999, 0.0, 9840, 246, 249, 0},
  };
  for (auto& k : cases) {
    recorder& r = *Preca;
    r.setlevelname("a.lev");
    motor m = kezimotor(1, 1, k.body, k.kerek, k.kerek);
    r.store(m, 0.0, kezallapot(k.sound, 0, k.utes));
    ASSERT_EQ(r.betoltve, 1);
    EXPECT_EQ(r.bodyangle[0], k.testu) << k.body;
    EXPECT_EQ(r.frontangle[0], k.keru) << k.kerek;
    EXPECT_EQ(r.rearangle[0], k.keru) << k.kerek;
    EXPECT_EQ(r.motorhang[0], k.hangu) << k.sound;
    EXPECT_EQ(r.utes[0], k.utesu) << k.utes;
  }
}

TEST(recorder, offsets_out_of_range_keep_low_bits_and_huge_values_do_not_trap) {
  recorder& r = *Preca;
  r.setlevelname("a.lev");
  motor m = kezimotor(0, 0);
  m.front.r = {40.0, -40.0};  // 40000 and -40000 do not fit an int16
  m.rear.r = {1e30, NAN};
  m.body.angle = 1e300;
  r.store(m, 0.0, kezallapot(1e20, 0, -1e20));
  EXPECT_EQ(r.frontdx[0], (std::int16_t)40000);
  EXPECT_EQ(r.frontdy[0], (std::int16_t)-40000);
  EXPECT_EQ(r.reardy[0], 0);
  EXPECT_GE(r.bodyangle[0], 0);
  EXPECT_LE(r.bodyangle[0], 10000);
  // Non-finite angles must not hang the turn loops.
  for (double a : {(double)INFINITY, -(double)INFINITY, (double)NAN}) {
    r.setlevelname("a.lev");
    m.body.angle = a;
    m.front.angle = a;
    r.store(m, 0.0, kezallapot(1, 0, 0));
    EXPECT_GE(r.bodyangle[0], 0) << a;
    EXPECT_LE(r.bodyangle[0], 10000) << a;
  }
}

// A recorder holding frames set by hand, the body at x = k for frame k.
static recorder& kezikockak(int n) {
  recorder& r = *Preca;
  r.setlevelname("a.lev");
  for (int k = 0; k < n; k++) {
    r.bodyx[k] = (float)k;
    r.bodyy[k] = 2.0f;
    r.frontdx[k] = -850, r.frontdy[k] = -600, r.reardx[k] = 850, r.reardy[k] = -600;
    r.riderdx[k] = 0, r.riderdy[k] = 440;
    r.bodyangle[k] = 1000, r.frontangle[k] = 10, r.rearangle[k] = 20;
    r.jelzok[k] = 0, r.motorhang[k] = 0, r.utes[k] = 0;
  }
  r.betoltve = n;
  return r;
}

TEST(recorder, playback_turns_the_short_way_over_the_wrap) {
  recorder& r = kezikockak(6);
  r.bodyangle[2] = 9990, r.bodyangle[3] = 10;
  r.frontangle[2] = 249, r.frontangle[3] = 3;
  r.rearangle[2] = 3, r.rearangle[3] = 249; // the other way round
  motor m;
  motorout ki;
  ASSERT_EQ(r.recall(m, 2.5 / 30, ki), 1);
  EXPECT_NEAR(m.body.r.x, 2.5, 1e-9);
  EXPECT_NEAR(m.body.angle, 0.0, 1e-9);
  EXPECT_NEAR(m.front.angle, 1.0 * TWOPI / 250, 1e-9);
  EXPECT_NEAR(m.rear.angle, 1.0 * TWOPI / 250, 1e-9);
  EXPECT_NEAR(m.front.r.x, 2.5 - 0.85, 1e-9);
  EXPECT_NEAR(m.rider.y, 2.44, 1e-9);

  // A quarter of the way: 9990 -> -10 and 10 give -5, i.e. just below a full turn.
  ASSERT_EQ(r.recall(m, 2.25 / 30, ki), 1);
  EXPECT_NEAR(m.body.angle, -5 * TWOPI / 10000, 1e-9);
  // Below frame 2 the angles are taken from the next frame as they stand.
  r.bodyangle[1] = 9990, r.bodyangle[2] = 10;
  ASSERT_EQ(r.recall(m, 1.5 / 30, ki), 1);
  EXPECT_NEAR(m.body.angle, 10 * TWOPI / 10000, 1e-9);
}

TEST(recorder, flags_and_motor_values_come_from_the_earlier_frame) {
  recorder& r = kezikockak(4);
  r.jelzok[1] = FLAG_THROTTLE | FLAG_TURNED | FLAG_TAGLATCH | FLAG_COUNTMARK;
  r.motorhang[1] = 200, r.utes[1] = 25;
  motor m;
  motorout ki;
  Flag.holder = 1, Flag.latch = 0;
  ASSERT_EQ(r.recall(m, 1.9 / 30, ki), 1);
  EXPECT_EQ(ki.gaz, 1);
  EXPECT_EQ(m.turned, 1);
  EXPECT_EQ(Flag.holder, 0);
  EXPECT_EQ(Flag.latch, 1);
  EXPECT_DOUBLE_EQ(ki.motorhang, 1.8);
  EXPECT_DOUBLE_EQ(ki.utes, 0.2);
}

TEST(recorder, recall_past_the_end_shows_the_last_frame_once) {
  recorder& r = kezikockak(5);
  motor m;
  motorout ki;
  ASSERT_EQ(r.recall(m, 100.0, ki), 1);
  EXPECT_NEAR(m.body.r.x, 4.0, 1e-9);
  m.body.r = {-7, -7};
  for (double t : {100.0, 0.0, 1e300}) {
    ki.gaz = 1, ki.motorhang = 2, ki.utes = 1;
    EXPECT_EQ(r.recall(m, t, ki), 0);
    EXPECT_EQ(ki.motorhang, 1.0);
    EXPECT_EQ(ki.gaz, 0);
    EXPECT_EQ(ki.utes, 0.0);
    EXPECT_EQ(m.body.r.x, -7); // not touched
  }
  // A rewind starts over; times before 0 show frame 0.
  r.rewind();
  ASSERT_EQ(r.recall(m, -5.0, ki), 1);
  EXPECT_NEAR(m.body.r.x, 0.0, 1e-9);
  // A one-frame recording: its only frame is also its last.
  recorder& r1 = kezikockak(1);
  EXPECT_EQ(r1.recall(m, 0.0, ki), 1);
  EXPECT_EQ(r1.recall(m, 0.0, ki), 0);
}

TEST(recorder, recall_without_frames_stops) {
  spit("message.inf", "");
  EXPECT_EQ(expect_stop([] {
              motor m;
              motorout ki;
              Preca->recall(m, 0, ki);
            }),
            "<<message.inf accessed>>\r\nrecall-ban betoltve <= 0!\r\n");
}

TEST(recorder, events_in_order_with_tolerance) {
  recorder& r = *Preca;
  r.storeevent(0.5, 4, 0.25, 3);
  r.storeevent(0.5, 1, 0.75, -1);    // equal times are fine
  r.storeevent(0.5 - 0.00001, 6, 0.5, -1); // exactly the tolerance before the last
  EXPECT_EQ(r.hangbetoltve, 3);
  int tipus, targy;
  double hangero;
  EXPECT_EQ(r.nextevent(0.49, tipus, hangero, targy), 0);
  ASSERT_EQ(r.nextevent(0.5, tipus, hangero, targy), 1);
  EXPECT_EQ(tipus, 4);
  EXPECT_EQ(targy, 3);
  EXPECT_EQ(hangero, 0.25);
  ASSERT_EQ(r.nextevent(0.5, tipus, hangero, targy), 1);
  EXPECT_EQ(targy, -1);
  ASSERT_EQ(r.nextevent(0.5, tipus, hangero, targy), 1);
  EXPECT_EQ(tipus, 6);
  EXPECT_EQ(r.nextevent(99, tipus, hangero, targy), 0);
  r.rewind();
  EXPECT_EQ(r.nextevent(0.5, tipus, hangero, targy), 1);

  spit("message.inf", "");
  EXPECT_EQ(expect_stop([&] { r.storeevent(0.4999, 1, 0, -1); }),
            "<<message.inf accessed>>\r\nt1: kulonbseg: -0.000090\n\r\n");
}

TEST(recorder, capacity_drops_silently) {
  recorder& r = *Preca;
  for (int i = 0; i < Hangdarabszam + 5; i++)
    r.storeevent(i * 0.001, 1, 0.1, -1);
  EXPECT_EQ(r.hangbetoltve, Hangdarabszam);
  EXPECT_DOUBLE_EQ(r.events[Hangdarabszam - 1].ido, (Hangdarabszam - 1) * 0.001);
  // Even an out-of-order event is simply dropped once the list is full.
  r.storeevent(0.0, 1, 0.1, -1);
  EXPECT_EQ(r.hangbetoltve, Hangdarabszam);

  // Frames: one store that covers several frames past the cap keeps the count right.
  r.setlevelname("a.lev");
  menetallapot s = kezallapot();
  r.store(kezimotor(0, 0), 0.0, s);
  r.store(kezimotor(1, 0), (Darabszam + 10) / 30.0, s);
  EXPECT_EQ(r.betoltve, Darabszam);
  r.store(kezimotor(2, 0), (Darabszam + 20) / 30.0, s);
  EXPECT_EQ(r.betoltve, Darabszam);
  EXPECT_EQ(r.stored, Darabszam);
}

TEST(recorder, level_name_limit) {
  Preca->setlevelname("abcdefgh.lev");
  EXPECT_STREQ(Preca->levelname(), "abcdefgh.lev");
  spit("message.inf", "");
  EXPECT_EQ(expect_stop([] { Preca->setlevelname("abcdefghi.lev"); }),
            "<<message.inf accessed>>\r\n875h8uyf\r\n");
}

TEST(recorder, frame_count_mark) {
  recorder& r = *Preca;
  kezirogzites(r, 101.0 / 30);
  ASSERT_EQ(r.betoltve, 101);
  r.finish();
  r.finish(); // a second end of the same ride changes nothing
  std::uint32_t n = 0;
  for (int k = 0; k < COUNTMARKBITS; k++)
    n |= (std::uint32_t)(r.jelzok[COUNTMARKFIRST + k] >> 7) << k;
  EXPECT_EQ(n, 101u);
  int jelolt = 0;
  for (int k = 0; k < r.betoltve; k++) {
    jelolt += r.jelzok[k] >> 7;
    EXPECT_EQ(r.jelzok[k] & 0x7f, FLAG_THROTTLE | FLAG_TAGHOLDERA | FLAG_TAGLATCH) << k;
  }
  EXPECT_EQ(jelolt, 4); // 101 = 64 + 32 + 4 + 1

  // Too short for the mark: the flags stay as stored.
  kezirogzites(r, (COUNTMARKMIN - 2) / 30.0);
  ASSERT_LT(r.betoltve, COUNTMARKMIN);
  r.finish();
  for (int k = 0; k < r.betoltve; k++)
    EXPECT_EQ(r.jelzok[k] >> 7, 0) << k;
}

TEST(recorder, recording_mark_can_be_read_back) {
  recorder& r = *Preca;
  kezirogzites(r, 40 / 30.0);
  auto bajt = [&](int k) {
    unsigned lo = (bits(r.bodyx[k]) & 0xf) ^ (k & 0xf);
    unsigned hi = (bits(r.bodyy[k]) & 0xf) ^ (k & 0xf);
    return lo | hi << 4;
  };
  auto szo = [&](int k) { return bajt(k) | bajt(k + 1) << 8 | bajt(k + 2) << 16 | bajt(k + 3) << 24; };
  EXPECT_EQ(szo(0), 10000u);     // gravity in thousandths
  EXPECT_EQ(szo(4), 10000000u);  // spring stiffness
  EXPECT_EQ(szo(16), 0x11223344u);
  EXPECT_EQ(szo(24), 0x99aabbccu);
  EXPECT_EQ(szo(28), 0x11223344u); // after position 27 the time comes again

  // The counter is shared: B's frames go on where A's left off, until B's frame 0 restarts it.
  Precb->setlevelname("a.lev");
  menetallapot s = kezallapot();
  Preca->setlevelname("a.lev");
  Preca->store(kezimotor(0, 0), 0.0, s); // position 0
  Precb->store(kezimotor(0, 0), 0.0, s); // restarts at 0
  Preca->store(kezimotor(0, 0), 1 / 30.0, s); // position 1
  unsigned lo = (bits(Preca->bodyx[1]) & 0xf) ^ 1;
  EXPECT_EQ(lo, (10000u >> 8) & 0xf);
}

TEST(recorder, ride_time_from_the_last_frame_or_a_touch_before_the_next) {
  recorder& r = *Preca;
  struct row {
    const char* what;
    int frames;
    double event; // time of the last event, < 0 for none
    int hundredths;
  };
  const double n = 91; // frames: the last at 90/30 = 3.0
  const row rows[] = {
      {"no frames", 0, -1, 0},
      {"one frame", 1, -1, 0},
      {"the last frame", 91, -1, hundredths(3.0)},
      {"a touch on the last frame", 91, 90 / FRAMERATE, hundredths(3.0)},
      {"a touch just after it", 91, 3.02, hundredths(3.02)},
      {"a touch just before the next frame", 91, n / FRAMERATE - 1e-9, hundredths(n / FRAMERATE - 1e-9)},
      {"a touch on the next frame", 91, n / FRAMERATE, hundredths(3.0)},
      {"a touch long after (a damaged file)", 91, 250.0, hundredths(3.0)},
      {"a touch before the last frame", 91, 2.5, hundredths(3.0)},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.what);
    r.setlevelname("a.lev");
    r.betoltve = c.frames;
    if (c.event >= 0)
      r.storeevent(c.event, EVENT_TOUCH, 0.0, 1);
    EXPECT_EQ(recording_hundredths(r), c.hundredths);
  }
  EXPECT_GT(hundredths(3.02), hundredths(3.0)) << "the cases tell the two apart";
}
