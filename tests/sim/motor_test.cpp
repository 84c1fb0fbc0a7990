// The bike's motion step: free fall, engine and brakes, volts, and the rider's region.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "sim/driver.h"
#include "sim/motor.h"
#include "sim/world.h"
#include "simfixture.h"

// A bike high in a large empty box: nothing touches it for a while.
static void levegoben() {
  palya_telepit(dobozpalya(-60, 60, 100));
  fizikaallandok();
  motor_voltfektorles(Motora);
  for (merevtest* b : {&Motora.test, &Motora.elso, &Motora.hatso})
    b->r = b->r + vekt2(0, 50);
  Motora.lovasr = Motora.lovasr + vekt2(0, 50);
  fejkozeppont(Motora);
}

TEST(motor, free_fall_keeps_the_shape) {
  levegoben();
  motor m0 = Motora;
  const double dt = 0.0055;
  double utes = -1;
  for (int i = 1; i <= 200; i++) {
    utes = motorlepes(World, Motora, i * dt, dt, 0, 0, 0, 0);
    for (const merevtest* b : {&Motora.test, &Motora.elso, &Motora.hatso})
      ASSERT_NEAR(b->v.y, -10.0 * i * dt, 1e-9) << i;
  }
  auto eltolas = [](const motor& m, vekt2 p) { return p - m.test.r; };
  for (auto pr : {std::pair{m0.elso.r, Motora.elso.r}, {m0.hatso.r, Motora.hatso.r},
                  {m0.lovasr, Motora.lovasr}}) {
    vekt2 a = eltolas(m0, pr.first), b = eltolas(Motora, pr.second);
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
  }
  EXPECT_EQ(Motora.test.szogseb, 0.0);
  EXPECT_EQ(utes, 0.0);
}

// Keys from a table: throttle held, the turn key pressed once at the start when asked.
class gazforras : public gombforras {
 public:
  explicit gazforras(bool fordul) : fordul_(fordul) {}
  menetgombok gombok(int, double t, long) override {
    menetgombok g;
    g.gaz = t > 0.05 ? 0x80 : 0;
    g.fordul = fordul_ && t < 0.02 ? 0x80 : 0;
    return g;
  }

 private:
  bool fordul_;
};

TEST(motor, throttle_drives_the_right_way) {
  for (int fordulva : {0, 1}) {
    palya_telepit(sikpalya());
    gazforras g(fordulva);
    menetbeallitas b;
    b.idokorlat = 1.5;
    menetvegeredmeny e = menetvezetes(g, b);
    EXPECT_EQ(e.kimenet, menetkimenet::idotullepes);
    EXPECT_EQ(Motora.fordulva, fordulva);
    double x0 = 0.85; // body x at the start: front wheel at the start object (0, 0.4)
    if (fordulva) {
      EXPECT_LT(Motora.elso.szogseb, -5.0);
      EXPECT_GT(Motora.test.r.x, x0 + 1.0);
    } else {
      EXPECT_GT(Motora.hatso.szogseb, 5.0);
      EXPECT_LT(Motora.test.r.x, x0 - 1.0);
    }
  }
}

TEST(motor, no_engine_torque_past_the_speed_limit) {
  struct eset {
    int fordulva;
    double w;
    bool hajt;
  } esetek[] = {{0, 109.9, true}, {0, 110.0, false}, {0, 150.0, false}, {0, -200.0, true},
                {1, -109.9, true}, {1, -110.0, false}, {1, -150.0, false}, {1, 200.0, true}};
  for (const eset& c : esetek) {
    levegoben();
    Motora.fordulva = c.fordulva;
    merevtest& k = c.fordulva ? Motora.elso : Motora.hatso;
    k.szogseb = c.w;
    motorlepes(World, Motora, 0.0, 0.0055, 1, 0, 0, 0);
    double valtozas = k.szogseb - c.w;
    double vart = c.hajt ? (c.fordulva ? -600.0 : 600.0) / 0.32 * 0.0055 : 0.0;
    EXPECT_NEAR(valtozas, vart, 1e-9) << c.fordulva << " " << c.w;
  }
}

TEST(motor, brake_angles_are_taken_at_the_press) {
  levegoben();
  Motora.test.szog = 0.1;
  Motora.elso.szog = 0.5;
  Motora.hatso.szog = -0.3;
  motorlepes(World, Motora, 0.0, 0.0055, 0, 1, 0, 0);
  EXPECT_DOUBLE_EQ(Motora.elsofekszog, 0.4);
  EXPECT_DOUBLE_EQ(Motora.hatsofekszog, -0.4);
  // Held: the angles stay though the wheels turn on.
  Motora.elso.szog = 2.0;
  double w0 = Motora.elso.szogseb;
  motorlepes(World, Motora, 0.0055, 0.0055, 0, 1, 0, 0);
  EXPECT_DOUBLE_EQ(Motora.elsofekszog, 0.4);
  EXPECT_LT(Motora.elso.szogseb, w0 - 1.0); // pulled back toward the held angle
  // Released and pressed again: new angles.
  motorlepes(World, Motora, 0.011, 0.0055, 0, 0, 0, 0);
  double a = Motora.test.szog;
  double e = Motora.elso.szog;
  motorlepes(World, Motora, 0.0165, 0.0055, 0, 1, 0, 0);
  EXPECT_DOUBLE_EQ(Motora.elsofekszog, e - a);
}

// The body's angular velocity after a step, with the volt fields as given and
// with volt A cleared: the difference is what the volt did.
static double voltvaltozas(const motor& m, double t, int volta, int voltb, const motor& nelkul) {
  motor a = m, b = nelkul;
  motorlepes(World, a, t, 0.0055, 0, 0, volta, voltb);
  motorlepes(World, b, t, 0.0055, 0, 0, 0, 0);
  return a.test.szogseb - b.test.szogseb;
}

TEST(motor, volt_timing) {
  struct eset {
    double w;      // body angular velocity at the press
    double vissza; // after the release (before the step's torque)
  } esetek[] = {{5.0, 2.0}, {1.0, 0.0}, {-4.0, -4.0}};
  for (const eset& c : esetek) {
    levegoben();
    Motora.test.szogseb = c.w;
    motor elotte = Motora;
    EXPECT_NEAR(voltvaltozas(Motora, 0.0, 1, 0, elotte), -12.0, 1e-9);
    motorlepes(World, Motora, 0.0, 0.0055, 0, 0, 1, 0);
    EXPECT_EQ(Motora.volta, 1);
    double t = 0.0055;
    for (; t <= 0.1; t += 0.0055) {
      motorlepes(World, Motora, t, 0.0055, 0, 0, 0, 0);
      ASSERT_EQ(Motora.volta, 1) << t;
    }
    motor nelkul = Motora;
    nelkul.volta = 0;
    double w = Motora.test.szogseb;
    EXPECT_NEAR(voltvaltozas(Motora, t, 0, 0, nelkul), c.vissza - w, 1e-9) << c.w;
    motorlepes(World, Motora, t, 0.0055, 0, 0, 0, 0);
    EXPECT_EQ(Motora.volta, 0);
    EXPECT_EQ(Motora.voltakezdet, -1.0);
  }
}

TEST(motor, volt_press_ends_the_active_one_and_both_cancel) {
  levegoben();
  Motora.test.szogseb = 5.0;
  motorlepes(World, Motora, 0.0, 0.0055, 0, 0, 1, 0);
  // Volt B pressed while A is active: A is released first (+12, then 3 off
  // toward 0; the angular velocity at the press, 5, is not reached), then B adds 12.
  motor nelkul = Motora;
  nelkul.volta = 0;
  EXPECT_NEAR(voltvaltozas(Motora, 0.02, 0, 1, nelkul), 12.0 - 3.0 + 12.0, 1e-9);

  levegoben();
  Motora.test.szogseb = 3.0;
  motor elotte = Motora;
  motor a = Motora, b = Motora;
  motorlepes(World, a, 0.0, 0.0055, 0, 0, 1, 1);
  motorlepes(World, b, 0.0, 0.0055, 0, 0, 0, 0);
  EXPECT_NEAR(a.test.szogseb, b.test.szogseb, 1e-12);
  EXPECT_NEAR(a.lovasv.x, b.lovasv.x, 1e-12);
  EXPECT_EQ(a.volta + a.voltb, 2);
  (void)elotte;
}

TEST(motor, rider_point_stays_in_its_region) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> szog(-7, 7), hely(-2, 2);
  const vekt2 c(-0.35, 0.13);
  const vekt2 k = egysegvektor(vekt2(-0.23, 0.49));
  for (int n = 0; n < 20000; n++) {
    motor m;
    motor_alapallas(m);
    m.test.szog = szog(rng);
    m.test.r = vekt2(hely(rng) * 10, hely(rng) * 10);
    m.fordulva = n % 2;
    m.lovasr = m.test.r + vekt2(hely(rng), hely(rng));
    lovaskorlat(m);
    vekt2 u(std::cos(m.test.szog), std::sin(m.test.szog)), nn = forgat90(u);
    vekt2 d = m.lovasr - m.test.r;
    double x = (m.fordulva ? -1 : 1) * (u * d), y = nn * d;
    const double eps = 1e-9;
    ASSERT_LE(y, 0.48 + eps);
    ASSERT_GE(x, -0.5 - eps);
    ASSERT_LE(x, 0.26 + eps);
    double e = 3.4082840236686387 * x * x + y * y;
    if (x > eps && y > eps) {
      ASSERT_LE(e, 0.2304 + eps);
    }
    // The line holds except where the box's back edge or the ellipse moved the
    // point last: both act after the line and may leave it a little below.
    bool hatul = x <= -0.5 + eps;
    bool ellipszisen = x > 0 && y > 0 && e > 0.2304 - eps;
    if (!hatul && !ellipszisen) {
      ASSERT_GE(k * (vekt2(x, y) - c), -eps) << x << " " << y;
    }
  }
}

TEST(motor, suspension_dead_zone_keeps_the_damper) {
  fizikaallandok();
  const motor& m = Motora;
  double utes = -1;
  auto kerekero = [&](double dy, double vy) {
    merevtest k = m.elso;
    k.r.y += dy; // raised: the spring is compressed by dy
    k.v.y = vy;
    rugoeredmeny e = rugozas(m, k, vekt2(1, 0), vekt2(0, 1), Elsonyugalom_x, Elsonyugalom_y, 0.0);
    utes = e.impact;
    EXPECT_NEAR(e.testero.y, -e.kerekero.y, 1e-9); // the body gets the reaction
    return e.kerekero.y;
  };
  EXPECT_NEAR(kerekero(0.00009, 0.0), 0.0, 1e-9);          // inside the dead zone: no spring
  EXPECT_NEAR(kerekero(0.00011, 0.0), -1.1, 1e-6);         // outside: 10000 times the offset
  EXPECT_LT(kerekero(0.00009, 2.0), -1000.0);              // the damper still acts
  EXPECT_GT(utes, 0.0); // compressed and still closing: an impact
  kerekero(0.00009, -2.0);
  EXPECT_EQ(utes, 0.0); // opening: none
}
