// Frames of the game view on a dense level (pictures, grass, objects; one and two bikes) against one screen memcpy.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "../../tests/render/viewfix.h"
#include "base/frame.h"
#include "play/load/loadlevel.h"
#include "level/topol.h"
#include "gfx/lgr/lgrfile.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "play/ride/lejatszo.h"

namespace {

headless* H = nullptr;
ridedata* D = nullptr;

// A long hilly floor with grass along it, trees and a row of objects.
void suru(topol& t) {
  const int n = 80;
  delete t.polygons[0];
  gyuru* g = new gyuru(n + 3);
  for (int i = 0; i <= n; i++)
    g->vertices[i] = vekt2(-30.0 + i, 2.0 - 0.8 * ((i * 7) % 5) * 0.25);
  g->vertices[n + 1] = vekt2(50.0, -12.0);
  g->vertices[n + 2] = vekt2(-30.0, -12.0);
  t.polygons[0] = g;
  gyuru* fu = new gyuru(4);
  fu->fu = 1;
  fu->vertices[0] = vekt2(-28.0, 1.2);
  fu->vertices[1] = vekt2(48.0, 1.2);
  fu->vertices[2] = vekt2(48.0, 3.0);
  fu->vertices[3] = vekt2(-28.0, 3.0);
  t.polygons[1] = fu;
  for (int i = 0; i < 30; i++)
    t.pictures[i] = new sp(-25.0 + 2.4 * i, -1.0 - (i % 3), "tree", "", "");
  t.objects[0]->r = vekt2(45.0, 0.5);
  t.objects[1]->r = vekt2(0.0, 0.5);
  for (int i = 0; i < 12; i++)
    t.objects[2 + i] = new kerek(-10.0 + 1.5 * i, -0.5 - (i % 2), i % 3 == 0 ? KEREK_KILLER : KEREK_FOOD);
}

bool felkeszul(int egyjatekos) {
  static bool kesz = false;
  if (!kesz) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "moflbench-view";
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    H = new headless();
    H->keep_frames = false;
    Platform = H;
    aktiv = true;
    viewfix::kornyezet(true);
    viewfix::szint_ir("suru.lev", suru);
    if (!floadlevel_p("suru.lev"))
      return false;
    if (Plgr && Plgr->pal)
      Plgr->pal->set();
    D = new ridedata();
    kesz = true;
  }
  ridestart(*D, egyjatekos, 0);
  Redrawcount = REDRAWFRAMES; // as every ride starts
  return true;
}

void kepkocka(benchmark::State& st, int egyjatekos) {
  if (!felkeszul(egyjatekos)) {
    st.SkipWithError("the bench level cannot be played");
    return;
  }
  viewinput be;
  double t = 0.0;
  for (auto _ : st) {
    rideview(be, *D, t, "00:12:34");
    drawview(be);
    t += 0.007;
  }
  // MOFL_VIEW_PNG=path keeps the last frame, to look at what was measured.
  if (const char* png = std::getenv("MOFL_VIEW_PNG")) {
    H->keep_frames = true;
    drawview(be);
    if (!H->frames.empty())
      headless::write_png(H->frames.back(), png);
    H->keep_frames = false;
    H->frames.clear();
  }
  rideabort(*D);
}

void BM_egymotor(benchmark::State& st) { kepkocka(st, 1); }
void BM_ketmotor(benchmark::State& st) { kepkocka(st, 0); }

void BM_memcpy_kepernyo(benchmark::State& st) {
  std::vector<unsigned char> a(640 * 480, 1), b(640 * 480);
  for (auto _ : st) {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
}

} // namespace

BENCHMARK(BM_memcpy_kepernyo);
BENCHMARK(BM_egymotor);
BENCHMARK(BM_ketmotor);
BENCHMARK_MAIN();
