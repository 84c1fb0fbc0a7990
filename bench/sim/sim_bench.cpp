// The ride step on a hilly level: time per sub-step through the headless ride driver, next
// to a rigid-body library stepping a comparable bike on the same ground; a ten-minute ride.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#ifdef MOFL_BENCH_BOX2D
#include <box2d/box2d.h>
#endif

#include "level/topol.h"
#include "platform/headless/headless.h"
#include "sim/driver.h"
#include "sim/motor.h"
#include "sim/szakaszok.h"
#include "sim/world.h"

// The rolling floor's height (upward) at x.
static double dombmagassag(double x) { return 0.6 * std::sin(x * 0.35) + 0.3 * std::sin(x * 1.3); }
constexpr int DOMBPONTOK = 900;
static double dombx(int i) { return 40.0 - i * 0.15; }

// A long rolling floor of many short edges under a flat ceiling, objects along it.
static void dombos_palya() {
  delete Ptop;
  Ptop = new topol();
  Ptop->clear();
  const int n = DOMBPONTOK;
  gyuru* g = new gyuru(n + 2);
  for (int i = 0; i < n; i++) {
    double x = dombx(i);
    g->vertices[i] = vekt2(x, -dombmagassag(x));
  }
  g->vertices[n] = vekt2(40.0 - (n - 1) * 0.15, -12);
  g->vertices[n + 1] = vekt2(40.0, -12);
  Ptop->polygons[0] = g;
  int k = 0;
  Ptop->objects[k++] = new kerek(0, -2.5, KEREK_START);
  for (int i = 1; i <= 20; i++)
    Ptop->objects[k++] = new kerek(-i * 4.5, -2.2, i % 5 ? KEREK_FOOD : KEREK_KILLER);
  Ptop->objects[k++] = new kerek(-95, -2, KEREK_EXIT);
  setlevel(Ptop);
}

class gazos : public keysource {
 public:
  ridekeys gombok(int, double t, long n) override {
    ridekeys g;
    g.gaz = 0x80;
    g.brake = (n % 400) > 380 ? 0x80 : 0;
    return g;
  }
};

static void BM_menet(benchmark::State& st) {
  headless h;
  Platform = &h;
  dombos_palya();
  gazos g;
  ridesettings b;
  b.ketjatekos = static_cast<int>(st.range(0)) - 1;
  b.timelimit = 2.0;
  long lepesek = 0;
  for (auto _ : st) {
    rideresult e = driveride(g, b);
    lepesek += e.substeps;
    benchmark::DoNotOptimize(Bikea.body.r);
  }
  st.counters["substeps/s"] = benchmark::Counter(static_cast<double>(lepesek), benchmark::Counter::kIsRate);
  st.counters["bikes"] = static_cast<double>(st.range(0));
  Platform = nullptr;
}
BENCHMARK(BM_menet)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

#ifdef MOFL_BENCH_BOX2D
// The peer: three bodies of the bike's masses and inertias, the wheels on two
// sprung wheel joints of the bike's stiffness and damping, the engine on the
// rear one, on the same floor and ceiling as one loop of chain edges wound so
// that their solid side faces away from the air. Each iteration rides as long
// as BM_menet's rides (2.0 time units from the start, in sub-steps of 0.0055).
static void BM_box2d(benchmark::State& st) {
  std::vector<b2Vec2> pts;
  for (int i = 0; i < DOMBPONTOK; i++)
    pts.emplace_back((float)dombx(i), (float)dombmagassag(dombx(i)));
  pts.emplace_back((float)dombx(DOMBPONTOK - 1), 12.0f);
  pts.emplace_back(40.0f, 12.0f);
  const int lepesek = (int)(2.0 / SUBSTEP);
  long osszes = 0;
  double ut = 0.0, legalacsonyabb = 1e9;
  // The world and its ground are made once, as a level is loaded once; each
  // ride puts the bike back at the start at rest.
  b2World vilag(b2Vec2(0.0f, -10.0f));
  b2BodyDef fd;
  b2Body* fold = vilag.CreateBody(&fd);
  b2ChainShape lanc;
  lanc.CreateLoop(pts.data(), (int)pts.size());
  fold->CreateFixture(&lanc, 0.0f);
  auto test = [&](float x, float y, b2Shape& alak, float tomeg, float tehet) {
    b2BodyDef d;
    d.type = b2_dynamicBody;
    d.position.Set(x, y);
    b2Body* b = vilag.CreateBody(&d);
    b2FixtureDef f;
    f.shape = &alak;
    f.density = 1.0f;
    f.friction = 0.9f;
    b->CreateFixture(&f);
    b2MassData m{tomeg, b2Vec2(0, 0), tehet};
    b->SetMassData(&m);
    return b;
  };
  b2PolygonShape doboz;
  doboz.SetAsBox(0.6f, 0.25f);
  b2CircleShape kor;
  kor.m_radius = (float)WHEELRADIUS;
  const b2Vec2 kezdet[3] = {{0.0f, 2.6f}, {-0.85f, 2.0f}, {0.85f, 2.0f}};
  b2Body* test0 = test(kezdet[0].x, kezdet[0].y, doboz, 200.0f, 60.5f);
  b2Body* elso = test(kezdet[1].x, kezdet[1].y, kor, 10.0f, 0.32f);
  b2Body* hatso = test(kezdet[2].x, kezdet[2].y, kor, 10.0f, 0.32f);
  for (b2Body* k : {elso, hatso}) {
    b2WheelJointDef j;
    j.Initialize(test0, k, k->GetPosition(), b2Vec2(0.0f, 1.0f));
    j.stiffness = 10000.0f;
    j.damping = 1000.0f;
    j.enableMotor = k == hatso;
    j.motorSpeed = 110.0f; // counter-clockwise: riding left, as the bike does
    j.maxMotorTorque = 600.0f;
    vilag.CreateJoint(&j);
  }
  b2Body* testek[3] = {test0, elso, hatso};
  for (auto _ : st) {
    for (int i = 0; i < 3; i++) {
      testek[i]->SetTransform(kezdet[i], 0.0f);
      testek[i]->SetLinearVelocity(b2Vec2(0, 0));
      testek[i]->SetAngularVelocity(0.0f);
      testek[i]->SetAwake(true);
    }
    for (int i = 0; i < lepesek; i++) {
      vilag.Step((float)SUBSTEP, 8, 3);
      legalacsonyabb = std::fmin(legalacsonyabb, hatso->GetPosition().y - dombmagassag(hatso->GetPosition().x));
    }
    osszes += lepesek;
    ut += 0.85 - hatso->GetPosition().x;
    benchmark::DoNotOptimize(test0->GetPosition());
  }
  // A bike that fell through the floor would be a cheaper job than riding on it.
  if (legalacsonyabb < -0.05)
    st.SkipWithError("the bike fell through the floor");
  st.counters["substeps/s"] = benchmark::Counter(static_cast<double>(osszes), benchmark::Counter::kIsRate);
  st.counters["ridden"] = ut / static_cast<double>(st.iterations());
}
BENCHMARK(BM_box2d)->Unit(benchmark::kMillisecond);
#endif

// A scripted ten minutes of one bike (262.08 time units), as rides on the hilly
// level back to back until that much time has been ridden: throttle, brake and
// a turn now and then from a script of a line every half unit.
static void BM_tizperc(benchmark::State& st) {
  headless h;
  Platform = &h;
  dombos_palya();
  std::string szoveg = "limit 262.08\n";
  for (int i = 0; i < 524; i++) {
    static const char* const g[] = {"g", "g", "gb", "g", "-", "gt", "g", "b"};
    szoveg += std::to_string(i * 0.5) + " A " + g[i % 8] + "\n";
  }
  keyscript sz;
  std::string hiba;
  if (!sz.parse(szoveg, hiba)) {
    st.SkipWithError(hiba.c_str());
    return;
  }
  ridesettings b = scriptsettings(sz);
  const double tiz = 600.0 * 182.0 * TIMEUNIT;
  long lepesek = 0;
  for (auto _ : st) {
    double t = 0.0;
    while (t < tiz) {
      b.timelimit = tiz - t;
      rideresult e = driveride(sz, b);
      lepesek += e.substeps;
      t += e.t > 0.01 ? e.t : 0.01;
    }
  }
  st.counters["substeps/s"] = benchmark::Counter(static_cast<double>(lepesek), benchmark::Counter::kIsRate);
  st.counters["substeps"] = static_cast<double>(lepesek) / static_cast<double>(st.iterations());
  Platform = nullptr;
}
BENCHMARK(BM_tizperc)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
