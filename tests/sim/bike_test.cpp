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
  clearvoltbrake(Bikea);
  for (merevtest* b : {&Bikea.body, &Bikea.front, &Bikea.rear})
    b->r = b->r + vekt2(0, 50);
  Bikea.rider = Bikea.rider + vekt2(0, 50);
  fejkozeppont(Bikea);
}

TEST(motor, free_fall_keeps_the_shape) {
  levegoben();
  motor m0 = Bikea;
  const double dt = 0.0055;
  double utes = -1;
  for (int i = 1; i <= 200; i++) {
    utes = motorlepes(World, Bikea, i * dt, dt, 0, 0, 0, 0);
    for (const merevtest* b : {&Bikea.body, &Bikea.front, &Bikea.rear})
      ASSERT_NEAR(b->v.y, -10.0 * i * dt, 1e-9) << i;
  }
  auto eltolas = [](const motor& m, vekt2 p) { return p - m.body.r; };
  for (auto pr : {std::pair{m0.front.r, Bikea.front.r}, {m0.rear.r, Bikea.rear.r},
                  {m0.rider, Bikea.rider}}) {
    vekt2 a = eltolas(m0, pr.first), b = eltolas(Bikea, pr.second);
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
  }
  EXPECT_EQ(Bikea.body.angularvel, 0.0);
  EXPECT_EQ(utes, 0.0);
}

// Keys from a table: throttle held, the turn key pressed once at the start when asked.
class gazforras : public keysource {
 public:
  explicit gazforras(bool fordul) : fordul_(fordul) {}
  ridekeys gombok(int, double t, long) override {
    ridekeys g;
    g.gaz = t > 0.05 ? 0x80 : 0;
    g.turn = fordul_ && t < 0.02 ? 0x80 : 0;
    return g;
  }

 private:
  bool fordul_;
};

TEST(motor, throttle_drives_the_right_way) {
  for (int fordulva : {0, 1}) {
    palya_telepit(sikpalya());
    gazforras g(fordulva);
    ridesettings b;
    b.timelimit = 1.5;
    rideresult e = driveride(g, b);
    EXPECT_EQ(e.outcome, rideoutcome::timeout);
    EXPECT_EQ(Bikea.turned, fordulva);
    double x0 = 0.85; // body x at the start: front wheel at the start object (0, 0.4)
    if (fordulva) {
      EXPECT_LT(Bikea.front.angularvel, -5.0);
      EXPECT_GT(Bikea.body.r.x, x0 + 1.0);
    } else {
      EXPECT_GT(Bikea.rear.angularvel, 5.0);
      EXPECT_LT(Bikea.body.r.x, x0 - 1.0);
    }
  }
}

TEST(motor, no_engine_torque_past_the_speed_limit) {
  struct eset {
    int turned;
    double w;
    bool hajt;
  } esetek[] = {{0, 109.9, true}, {0, 110.0, false}, {0, 150.0, false}, {0, -200.0, true},
                {1, -109.9, true}, {1, -110.0, false}, {1, -150.0, false}, {1, 200.0, true}};
  for (const eset& c : esetek) {
    levegoben();
    Bikea.turned = c.turned;
    merevtest& k = c.turned ? Bikea.front : Bikea.rear;
    k.angularvel = c.w;
    motorlepes(World, Bikea, 0.0, 0.0055, 1, 0, 0, 0);
    double valtozas = k.angularvel - c.w;
    double vart = c.hajt ? (c.turned ? -600.0 : 600.0) / 0.32 * 0.0055 : 0.0;
    EXPECT_NEAR(valtozas, vart, 1e-9) << c.turned << " " << c.w;
  }
}

TEST(motor, brake_angles_are_taken_at_the_press) {
  levegoben();
  Bikea.body.angle = 0.1;
  Bikea.front.angle = 0.5;
  Bikea.rear.angle = -0.3;
  motorlepes(World, Bikea, 0.0, 0.0055, 0, 1, 0, 0);
  EXPECT_DOUBLE_EQ(Bikea.frontbrakeangle, 0.4);
  EXPECT_DOUBLE_EQ(Bikea.rearbrakeangle, -0.4);
  // Held: the angles stay though the wheels turn on.
  Bikea.front.angle = 2.0;
  double w0 = Bikea.front.angularvel;
  motorlepes(World, Bikea, 0.0055, 0.0055, 0, 1, 0, 0);
  EXPECT_DOUBLE_EQ(Bikea.frontbrakeangle, 0.4);
  EXPECT_LT(Bikea.front.angularvel, w0 - 1.0); // pulled back toward the held angle
  // Released and pressed again: new angles.
  motorlepes(World, Bikea, 0.011, 0.0055, 0, 0, 0, 0);
  double a = Bikea.body.angle;
  double e = Bikea.front.angle;
  motorlepes(World, Bikea, 0.0165, 0.0055, 0, 1, 0, 0);
  EXPECT_DOUBLE_EQ(Bikea.frontbrakeangle, e - a);
}

// The body's angular velocity after a step, with the volt fields as given and
// with volt A cleared: the difference is what the volt did.
static double voltvaltozas(const motor& m, double t, int volta, int voltb, const motor& nelkul) {
  motor a = m, b = nelkul;
  motorlepes(World, a, t, 0.0055, 0, 0, volta, voltb);
  motorlepes(World, b, t, 0.0055, 0, 0, 0, 0);
  return a.body.angularvel - b.body.angularvel;
}

TEST(motor, volt_timing) {
  struct eset {
    double w;      // body angular velocity at the press
    double vissza; // after the release (before the step's torque)
  } esetek[] = {{5.0, 2.0}, {1.0, 0.0}, {-4.0, -4.0}};
  for (const eset& c : esetek) {
    levegoben();
    Bikea.body.angularvel = c.w;
    motor elotte = Bikea;
    EXPECT_NEAR(voltvaltozas(Bikea, 0.0, 1, 0, elotte), -12.0, 1e-9);
    motorlepes(World, Bikea, 0.0, 0.0055, 0, 0, 1, 0);
    EXPECT_EQ(Bikea.voltaactive, 1);
    double t = 0.0055;
    for (; t <= 0.1; t += 0.0055) {
      motorlepes(World, Bikea, t, 0.0055, 0, 0, 0, 0);
      ASSERT_EQ(Bikea.voltaactive, 1) << t;
    }
    motor nelkul = Bikea;
    nelkul.voltaactive = 0;
    double w = Bikea.body.angularvel;
    EXPECT_NEAR(voltvaltozas(Bikea, t, 0, 0, nelkul), c.vissza - w, 1e-9) << c.w;
    motorlepes(World, Bikea, t, 0.0055, 0, 0, 0, 0);
    EXPECT_EQ(Bikea.voltaactive, 0);
    EXPECT_EQ(Bikea.voltastart, -1.0);
  }
}

TEST(motor, volt_press_ends_the_active_one_and_both_cancel) {
  levegoben();
  Bikea.body.angularvel = 5.0;
  motorlepes(World, Bikea, 0.0, 0.0055, 0, 0, 1, 0);
  // Volt B pressed while A is active: A is released first (+12, then 3 off
  // toward 0; the angular velocity at the press, 5, is not reached), then B adds 12.
  motor nelkul = Bikea;
  nelkul.voltaactive = 0;
  EXPECT_NEAR(voltvaltozas(Bikea, 0.02, 0, 1, nelkul), 12.0 - 3.0 + 12.0, 1e-9);

  levegoben();
  Bikea.body.angularvel = 3.0;
  motor elotte = Bikea;
  motor a = Bikea, b = Bikea;
  motorlepes(World, a, 0.0, 0.0055, 0, 0, 1, 1);
  motorlepes(World, b, 0.0, 0.0055, 0, 0, 0, 0);
  EXPECT_NEAR(a.body.angularvel, b.body.angularvel, 1e-12);
  EXPECT_NEAR(a.ridervel.x, b.ridervel.x, 1e-12);
  EXPECT_EQ(a.voltaactive + a.voltbactive, 2);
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
    m.body.angle = szog(rng);
    m.body.r = vekt2(hely(rng) * 10, hely(rng) * 10);
    m.turned = n % 2;
    m.rider = m.body.r + vekt2(hely(rng), hely(rng));
    lovaskorlat(m);
    vekt2 u(std::cos(m.body.angle), std::sin(m.body.angle)), nn = forgat90(u);
    vekt2 d = m.rider - m.body.r;
    double x = (m.turned ? -1 : 1) * (u * d), y = nn * d;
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
  const motor& m = Bikea;
  double utes = -1;
  auto kerekero = [&](double dy, double vy) {
    merevtest k = m.front;
    k.r.y += dy; // raised: the spring is compressed by dy
    k.v.y = vy;
    suspensionresult e = rugozas(m, k, vekt2(1, 0), vekt2(0, 1), Frontrest_x, Frontrest_y, 0.0);
    utes = e.impact;
    EXPECT_NEAR(e.bodyforce.y, -e.wheelforce.y, 1e-9); // the body gets the reaction
    return e.wheelforce.y;
  };
  EXPECT_NEAR(kerekero(0.00009, 0.0), 0.0, 1e-9);          // inside the dead zone: no spring
  EXPECT_NEAR(kerekero(0.00011, 0.0), -1.1, 1e-6);         // outside: 10000 times the offset
  EXPECT_LT(kerekero(0.00009, 2.0), -1000.0);              // the damper still acts
  EXPECT_GT(utes, 0.0); // compressed and still closing: an impact
  kerekero(0.00009, -2.0);
  EXPECT_EQ(utes, 0.0); // opening: none
}
