// Frames of the game view on the densest internal level (one and two bikes) against one screen
// memcpy and against a vector library filling the same view of the same polygons with the same textures.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <filesystem>
#include <vector>

#include "../../tests/render/viewfix.h"
#include "base/error.h"
#include "base/frame.h"
#include "data/qopen.h"
#include "play/load/loadlevel.h"
#include "level/topol.h"
#include "gfx/lgr/lgrfile.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "play/ride/lejatszo.h"
#include "gfx/paletta.h"
#include "gfx/pic8.h"
#include "render/drawbike.h"
#include "render/terrain/ecset.h"
#include "sim/motor.h"
#include "sim/world.h"

#ifdef MOFL_BENCH_CAIRO
#include <cairo.h>
#endif
#ifdef MOFL_BENCH_LIMITS
#include "support/limitslevel.h"
#endif

namespace {

headless* H = nullptr;
ridedata* D = nullptr;
int Loadedlevel = 0; // the internal level loaded now

// Internal level 5: of the 55, its starting view crosses the most brush runs (4286 in
// the lower brush against 700 to 4040 for the others: two hills with grass, a tree, a
// bush and a sign in front of the sky), and its frame is among the slowest.
// MOFL_VIEW_SURVEY=1 prints the table it was chosen from.
constexpr int DENSELEVEL = 5;

int benchlevel() {
  const char* e = std::getenv("MOFL_VIEW_LEVEL");
  int n = e ? std::atoi(e) : DENSELEVEL;
  return n >= 1 && n <= INTERNALLEVELS ? n : DENSELEVEL;
}

// The built game's archive and default graphics set, in a scratch directory.
void gamedata_setup() {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "moflbench-view";
  fs::create_directories(dir);
  fs::current_path(dir);
  H = new headless();
  H->keep_frames = false;
  Platform = H;
  aktiv = true;
  viewfix::kornyezet(false);
  fs::remove("lgr/DEFAULT.lgr");
  fs::copy_file(fs::path(MOFL_GAMEDIR) / "mofl.res", "mofl.res", fs::copy_options::overwrite_existing);
  fs::copy_file(fs::path(MOFL_GAMEDIR) / "lgr/default.lgr", "lgr/default.lgr",
                fs::copy_options::overwrite_existing);
  initqopen();
  D = new ridedata();
}

bool loadinternal(int n) {
  const std::string file = level_internal_name(n);
  const char* name = file.c_str();
  if (Ptop)
    releaselevel();
  Loadedlevel = 0;
  if (!floadlevel_p(name) || hibavolt)
    return false;
  Loadedlevel = n;
  if (Plgr && Plgr->pal)
    Plgr->pal->set();
  return true;
}

bool felkeszul(int egyjatekos) {
  if (!H)
    gamedata_setup();
  if (Loadedlevel != benchlevel() && !loadinternal(benchlevel()))
    return false;
  ridestart(*D, egyjatekos, 0);
  Redrawcount = REDRAWFRAMES; // as every ride starts
  return true;
}

// The runs of a brush that a view rectangle of it crosses.
long runsinview(const ecset* e, vekt2 kamera, int w, int h) {
  if (!e)
    return 0;
  const int xe1 = e->column(kamera.x), re = e->sor(kamera.y);
  long n = 0;
  for (int r = re; r < re + h && r < e->sorszam; r++) {
    if (r < 0)
      continue;
    // The cursor knows where its run starts; the row's first run starts that much before.
    const ecsetcursor& k = e->cursorA[r];
    int x = k.x;
    for (int i = e->rowindex[r]; i < k.index; i++)
      x -= e->nagydarabtomb[i].hossz;
    for (int i = 0; i < e->runcount(r); i++) {
      const int l = e->run(r, i).hossz;
      if (x + l - 1 >= xe1 && x <= xe1 + w - 1)
        n++;
      x += l;
    }
  }
  return n;
}

vekt2 camera_of(const viewinput& be) {
  return vekt2(be.j[0].m->body.r.x - (Layout.m0 + Layout.m1 * be.j[0].lead), be.j[0].m->body.r.y - Layout.h0);
}

// A hash of the frame drawview shows now, to tell that a faster renderer draws the same.
unsigned long long framehash(const viewinput& be) {
  H->keep_frames = true;
  H->frames.clear();
  drawview(be);
  unsigned long long h = 1469598103934665603ull;
  if (!H->frames.empty())
    for (std::uint8_t c : H->frames.back().pixels)
      h = (h ^ c) * 1099511628211ull;
  H->keep_frames = false;
  H->frames.clear();
  return h;
}

// For each internal level: the brush runs in its starting view, the time of its frame and
// hashes of its frames with one bike and in split screen (at a few camera places).
void survey() {
  std::printf("level  lower runs  upper runs  polygons  pictures  frame us  frame hashes\n");
  for (int n = 1; n <= INTERNALLEVELS; n++) {
    if (!H)
      gamedata_setup();
    if (!loadinternal(n)) {
      std::printf("%5d  does not load\n", n);
      continue;
    }
    ridestart(*D, 1, 0);
    Redrawcount = REDRAWFRAMES;
    viewinput be;
    rideview(be, *D, 0.0, "00:12:34");
    for (int i = 0; i < REDRAWFRAMES + 1; i++)
      drawview(be);
    const vekt2 k = camera_of(be);
    int poly = 0, pics = 0;
    for (const gyuru* g : Ptop->polygons)
      poly += g != nullptr;
    for (const sp* p : Ptop->pictures)
      pics += p != nullptr;
    const int frames = 300;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; i++)
      drawview(be);
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / frames;
    std::printf("%5d  %10ld  %10ld  %8d  %8d  %8.1f", n, runsinview(Pecsetalso, k, Layout.W, Layout.H),
                runsinview(Pecsetfelso, k, Layout.W, Layout.H), poly, pics, us);
    // The bike moved by hand along the level (and turned), so that the camera sees more of it.
    motor& m = World.bikes[0];
    const vekt2 start = m.body.r;
    for (int i = 0; i < 6; i++) {
      m.body.r = start + vekt2(7.3 * i, -0.37 * i);
      m.body.angle = 0.4 * i;
      std::printf(" %016llx", framehash(be));
    }
    m.body.r = start;
    rideabort(*D);
    ridestart(*D, 0, 0);
    Redrawcount = REDRAWFRAMES;
    rideview(be, *D, 0.0, "00:12:34");
    for (int i = 0; i < REDRAWFRAMES + 1; i++)
      drawview(be);
    std::printf(" %016llx\n", framehash(be));
    rideabort(*D);
  }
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

// The frame's parts alone, on a picture of the view's size, to show where its time goes:
// 0 the lower brush, 1 the upper brush, 2 the bike.
void BM_frameparts(benchmark::State& st) {
  if (!felkeszul(1)) {
    st.SkipWithError("the bench level cannot be played");
    return;
  }
  viewinput be;
  rideview(be, *D, 0.0, "00:12:34");
  drawview(be);
  const vekt2 k = camera_of(be);
  pic8 v(Layout.W, Layout.H);
  const int what = (int)st.range(0);
  for (auto _ : st) {
    if (what == 0)
      Pecsetalso->kitesz(false, &v, k, 0, 0, Layout.W - 1, Layout.H - 1);
    else if (what == 1)
      Pecsetfelso->kitesz(false, &v, k, 0, 0, Layout.W - 1, Layout.H - 1);
    else
      drawbike(&v, k, zoom, *be.j[0].m, be.j[0].rajz, Plgr->bikes[0], Plgr->flag);
    benchmark::DoNotOptimize(v.sor[0]);
    benchmark::ClobberMemory();
  }
  st.SetLabel(what == 0 ? "lower brush" : what == 1 ? "upper brush" : "bike");
  rideabort(*D);
}
BENCHMARK(BM_frameparts)->DenseRange(0, 2);
void BM_ketmotor(benchmark::State& st) { kepkocka(st, 0); }

// Building the three brushes of a level, as a load does (zoom 48), High or Low detail.
// Internal levels 50 and 54 are the largest (181 x 26 and 185 x 24 units).
void BM_brushes(benchmark::State& st) {
  if (!H)
    gamedata_setup();
  const int n = (int)st.range(0);
  const bool high = st.range(1) != 0;
  if (!loadinternal(n)) {
    st.SkipWithError("the level cannot be loaded");
    return;
  }
  for (auto _ : st) {
    betoltecseteket(48.0, high);
    benchmark::DoNotOptimize(Pecsetalso);
  }
  st.counters["runs"] = Pecsetalso ? Pecsetalso->nagydarabszam : 0;
  Loadedlevel = 0; // its brushes may be Low detail now: a frame loads its level again
}
BENCHMARK(BM_brushes)->ArgsProduct({{50, 54}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef MOFL_BENCH_LIMITS
// The same for the level at every limit of the format (its set is default.lgr's content
// under the level's own set name).
void BM_brushes_limits(benchmark::State& st) {
  if (!H)
    gamedata_setup();
  std::filesystem::copy_file("lgr/default.lgr", std::string("lgr/") + LIMITS_LGRNAME + ".lgr",
                             std::filesystem::copy_options::overwrite_existing);
  if (Ptop)
    releaselevel();
  Loadedlevel = 0;
  limits_level()->save("limits.lev");
  if (!floadlevel_p("limits.lev") || hibavolt) {
    st.SkipWithError("the limits level cannot be loaded");
    return;
  }
  const bool high = st.range(0) != 0;
  for (auto _ : st) {
    betoltecseteket(48.0, high);
    benchmark::DoNotOptimize(Pecsetalso);
  }
  st.counters["runs"] = Pecsetalso ? Pecsetalso->nagydarabszam : 0;
  releaselevel();
}
// Wall time: a large brush's rows are built by more than one thread.
BENCHMARK(BM_brushes_limits)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

void BM_memcpy_kepernyo(benchmark::State& st) {
  // Both screens page-aligned, a page apart: the string copy that memcpy takes for this size
  // ran about 13 times slower for some placements that the heap's state chose (seen on an
  // AMD processor), and the peer must be a plain copy whatever ran before it.
  constexpr std::size_t N = 640 * 480, PAGE = 4096, GAP = (N + PAGE - 1) / PAGE * PAGE + PAGE;
  std::unique_ptr<unsigned char, void (*)(void*)> block(static_cast<unsigned char*>(std::aligned_alloc(PAGE, 2 * GAP)),
                                                        std::free);
  unsigned char* a = block.get();
  unsigned char* b = a + GAP;
  std::memset(a, 1, N);
  std::memset(b, 0, N);
  for (auto _ : st) {
    std::memcpy(b, a, N);
    benchmark::DoNotOptimize(b);
    benchmark::ClobberMemory();
  }
}

#ifdef MOFL_BENCH_CAIRO
// The first w columns of a picture of the graphics set (one period of a texture) as a
// 32-bit surface through the level's palette, upside down: the screen's rows run upward,
// and a pattern placed by a translation alone keeps the library on its fast paths.
cairo_surface_t* felulet(const pic8* p, int w, const std::uint8_t* rgb) {
  cairo_surface_t* f = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, p->ysize);
  cairo_surface_flush(f);
  unsigned char* d = cairo_image_surface_get_data(f);
  const int stride = cairo_image_surface_get_stride(f);
  for (int y = 0; y < p->ysize; y++)
    for (int x = 0; x < w; x++) {
      const std::uint8_t* c = rgb + 3 * p->sor[p->ysize - 1 - y][x];
      reinterpret_cast<std::uint32_t*>(d + y * stride)[x] =
          (std::uint32_t)c[0] << 16 | (std::uint32_t)c[1] << 8 | c[2];
    }
  cairo_surface_mark_dirty(f);
  return f;
}

// The peer's job, simpler than the frame's (no pictures, grass, objects, bike or
// clock): the ground texture over the view, then the level's polygons filled with the
// sky texture, aliased, even-odd as the brushes alternate. Both are placed as the frame
// places them: the screen's rows run upward from its bottom (row 0 of the screen picture
// is the bottom line of the window), brush pixel centres are whole pixels from the
// brush's own origin, the ground repeats in brush pixels and the sky scrolls at half
// the camera's speed from the view's first row.
void BM_cairo_ketminta(benchmark::State& st) {
  if (!felkeszul(1) || !Plgr || !Plgr->skypic || !Plgr->groundpic || !Pecsetalso) {
    st.SkipWithError("the bench level cannot be played");
    return;
  }
  const std::uint8_t* rgb = selectedrgb();
  cairo_surface_t* eg = felulet(Plgr->skypic, Plgr->skyperiod, rgb);
  cairo_surface_t* fold = felulet(Plgr->groundpic, Plgr->groundperiod, rgb);
  cairo_pattern_t* egminta = cairo_pattern_create_for_surface(eg);
  cairo_pattern_t* foldminta = cairo_pattern_create_for_surface(fold);
  for (cairo_pattern_t* m : {egminta, foldminta}) {
    cairo_pattern_set_extend(m, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(m, CAIRO_FILTER_NEAREST);
  }
  // The camera as the frame places it (its layout is set by one frame first).
  viewinput be;
  rideview(be, *D, 0.0, "00:12:34");
  drawview(be);
  if (!be.j[0].m) {
    st.SkipWithError("no bike in the view");
    return;
  }
  const int W = Layout.W, H = Layout.H;
  cairo_surface_t* kep = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
  cairo_t* cr = cairo_create(kep);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  const ecset& e = *Pecsetalso;
  const vekt2 kamera = camera_of(be);
  const int xe1 = e.column(kamera.x), re = e.sor(kamera.y);
  // Device row d shows picture row (r + H - 1 - d) mod the picture's height (r: the
  // view's first brush row, 0 for the sky); on the upside-down surface that is row
  // (d - r - H) mod the height.
  auto flippedrow = [&](const pic8* p, int r) { return (double)(((-(r + H)) % p->ysize + p->ysize) % p->ysize); };
  cairo_matrix_t m;
  cairo_matrix_init_translate(&m, xe1, flippedrow(Plgr->groundpic, re));
  cairo_pattern_set_matrix(foldminta, &m);
  cairo_matrix_init_translate(&m, (xe1 / 2) % Plgr->skyperiod, flippedrow(Plgr->skypic, 0));
  cairo_pattern_set_matrix(egminta, &m);
  for (auto _ : st) {
    cairo_set_source(cr, foldminta);
    cairo_paint(cr);
    cairo_new_path(cr);
    for (const gyuru* g : Ptop->polygons) {
      if (!g || g->fu)
        continue;
      for (int i = 0; i < g->pontszam; i++) {
        // The simulation's y is the level's negated, as the brushes take it.
        const double x = (g->vertices[i].x - e.origo.x) * e.s - xe1;
        const double y = H - ((-g->vertices[i].y - e.origo.y) * e.s - re);
        if (i == 0)
          cairo_move_to(cr, x, y);
        else
          cairo_line_to(cr, x, y);
      }
      cairo_close_path(cr);
    }
    cairo_set_source(cr, egminta);
    cairo_fill(cr);
    cairo_surface_flush(kep);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(kep));
  }
  // How much of the peer's picture is the frame's terrain to the pixel (the lower brush
  // drawn alone; its pictures and grass make up the rest).
  {
    pic8 terrain(W, H);
    Pecsetalso->kitesz(false, &terrain, kamera, 0, 0, W - 1, H - 1);
    const unsigned char* d = cairo_image_surface_get_data(kep);
    const int stride = cairo_image_surface_get_stride(kep);
    long same = 0;
    for (int y = 0; y < H; y++)
      for (int x = 0; x < W; x++) {
        const std::uint8_t* c = rgb + 3 * terrain.sor[H - 1 - y][x];
        same += reinterpret_cast<const std::uint32_t*>(d + y * stride)[x] ==
                ((std::uint32_t)c[0] << 16 | (std::uint32_t)c[1] << 8 | c[2]);
      }
    st.counters["same_pixels"] = (double)same / (W * H);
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

int main(int argc, char** argv) {
  if (std::getenv("MOFL_VIEW_SURVEY")) {
    survey();
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
