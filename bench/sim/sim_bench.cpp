// The ride step on a hilly level: time per sub-step through the headless ride driver.
#include <benchmark/benchmark.h>

#include <cmath>

#include "level/topol.h"
#include "platform/headless/headless.h"
#include "sim/driver.h"
#include "sim/motor.h"
#include "sim/szakaszok.h"
#include "sim/world.h"

// A long rolling floor of many short edges under a flat ceiling, objects along it.
static void dombos_palya() {
  delete Ptop;
  Ptop = new topol();
  Ptop->clear();
  const int n = 900;
  gyuru* g = new gyuru(n + 2);
  for (int i = 0; i < n; i++) {
    double x = 40.0 - i * 0.15;
    double y = 0.6 * std::sin(x * 0.35) + 0.3 * std::sin(x * 1.3);
    g->vertices[i] = vekt2(x, -y);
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

BENCHMARK_MAIN();
