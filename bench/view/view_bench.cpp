// Frames of the game view on a dense level (pictures, grass, objects; one and two bikes) against one
// screen memcpy and against a vector library filling the same view with the same two textures.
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
#include "gfx/paletta.h"
#include "gfx/pic8.h"
#include "render/terrain/ecset.h"
#include "sim/world.h"

#ifdef MOFL_BENCH_CAIRO
#include <cairo.h>
#endif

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

#ifdef MOFL_BENCH_CAIRO
// A picture of the graphics set as a 32-bit surface through the level's palette.
cairo_surface_t* felulet(const pic8* p, const std::uint8_t* rgb) {
  cairo_surface_t* f = cairo_image_surface_create(CAIRO_FORMAT_RGB24, p->xsize, p->ysize);
  cairo_surface_flush(f);
  unsigned char* d = cairo_image_surface_get_data(f);
  const int stride = cairo_image_surface_get_stride(f);
  for (int y = 0; y < p->ysize; y++)
    for (int x = 0; x < p->xsize; x++) {
      const std::uint8_t* c = rgb + 3 * p->sor[y][x];
      reinterpret_cast<std::uint32_t*>(d + y * stride)[x] =
          (std::uint32_t)c[0] << 16 | (std::uint32_t)c[1] << 8 | c[2];
    }
  cairo_surface_mark_dirty(f);
  return f;
}

// The peer's job, simpler than the frame's (no pictures, grass, objects, bike or
// clock): the sky texture over the view, then the level's polygons (the same
// view of them, at the frame's scale) filled with the ground texture, aliased.
void BM_cairo_ketminta(benchmark::State& st) {
  if (!felkeszul(1) || !Plgr || !Plgr->skypic || !Plgr->groundpic || !Pecsetalso) {
    st.SkipWithError("the bench level cannot be played");
    return;
  }
  const std::uint8_t* rgb = selectedrgb();
  cairo_surface_t* eg = felulet(Plgr->skypic, rgb);
  cairo_surface_t* fold = felulet(Plgr->groundpic, rgb);
  cairo_pattern_t* egminta = cairo_pattern_create_for_surface(eg);
  cairo_pattern_t* foldminta = cairo_pattern_create_for_surface(fold);
  for (cairo_pattern_t* m : {egminta, foldminta}) {
    cairo_pattern_set_extend(m, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(m, CAIRO_FILTER_NEAREST);
  }
  cairo_surface_t* kep = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 640, 480);
  cairo_t* cr = cairo_create(kep);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  // The camera as the frame places it (its layout is set by one frame first).
  viewinput be;
  rideview(be, *D, 0.0, "00:12:34");
  drawview(be);
  if (!be.j[0].m) {
    st.SkipWithError("no bike in the view");
    return;
  }
  const double s = Pecsetalso->s;
  const vekt2 kamera(be.j[0].m->body.r.x - (Layout.m0 + Layout.m1 * be.j[0].lead),
                     be.j[0].m->body.r.y - Layout.h0);
  for (auto _ : st) {
    cairo_set_source(cr, egminta);
    cairo_paint(cr);
    cairo_new_path(cr);
    for (const gyuru* g : Ptop->polygons) {
      if (!g || g->fu)
        continue;
      for (int i = 0; i < g->pontszam; i++) {
        const double x = (g->vertices[i].x - kamera.x) * s, y = (-g->vertices[i].y - kamera.y) * s;
        if (i == 0)
          cairo_move_to(cr, x, y);
        else
          cairo_line_to(cr, x, y);
      }
      cairo_close_path(cr);
    }
    cairo_set_source(cr, foldminta);
    cairo_fill(cr);
    cairo_surface_flush(kep);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(kep));
  }
  if (const char* png = std::getenv("MOFL_CAIRO_PNG"))
    cairo_surface_write_to_png(kep, png);
  cairo_destroy(cr);
  cairo_surface_destroy(kep);
  cairo_pattern_destroy(egminta);
  cairo_pattern_destroy(foldminta);
  cairo_surface_destroy(eg);
  cairo_surface_destroy(fold);
  rideabort(*D);
}
#endif

} // namespace

#ifdef MOFL_BENCH_CAIRO
BENCHMARK(BM_cairo_ketminta);
#endif
BENCHMARK(BM_memcpy_kepernyo);
BENCHMARK(BM_egymotor);
BENCHMARK(BM_ketmotor);
BENCHMARK_MAIN();
