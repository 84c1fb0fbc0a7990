// The game view's frame on view_bench's dense level, timed by a plain loop: one program for the native build and the page.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#ifdef MOFL_BENCH_YIELD
#include <emscripten.h>
#endif

#include "../../tests/render/viewfix.h"
#include "base/frame.h"
#include "base/platform.h"
#include "gfx/lgr/lgrfile.h"
#include "gfx/paletta.h"
#include "level/topol.h"
#include "play/load/loadlevel.h"
#include "play/ride/lejatszo.h"
#include "render/view.h"
#include "sim/ridestep.h"

namespace {

// The frame goes nowhere: both builds time the same composition and nothing of a backend.
struct nowhere : platform {
  bool video_probe(std::string&) override { return true; }
  bool video_start(std::string&) override { return true; }
  void video_stop() override {}
  const std::uint8_t* last = nullptr; // the display's own buffer, summed once at the end
  void present(const std::uint8_t* pixels, const std::uint8_t*, bool) override { last = pixels; }
  bool next_event(platevent&, bool) override { return false; }
  void keystate(std::uint8_t out[KEYSTATESIZE]) override { std::fill(out, out + KEYSTATESIZE, 0); }
  void mouse_pos(int& x, int& y) override { x = y = 0; }
  void set_mouse_pos(int, int) override {}
  void show_cursor(bool) override {}
  std::uint32_t ms() override { return 0; }
#ifdef MOFL_BENCH_YIELD
  void idle(int ms) override { emscripten_sleep(ms); } // never called while timed
#else
  void idle(int) override {}
#endif
  bool sound_open() override { return false; }
  void sound_queue(const std::int16_t*, int) override {}
  std::uint32_t sound_queued_bytes() override { return 0; }
  void sound_pause(bool) override {}
  void message_box(const char* title, const char* text) override { std::printf("%s: %s\n", title, text); }
  [[noreturn]] void exit_program(int code) override { std::exit(code); }
  std::string self_path() override { return ""; }
};

// view_bench's dense level (suru there): a long hilly floor with grass, trees and a row of objects.
void dense(topol& t) {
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

// Both builds must draw the same last frame, or they did not do the same work.
std::uint32_t frame_sum(const std::uint8_t* p) {
  std::uint32_t h = 2166136261u;
  for (int i = 0; p && i < SCREENW * SCREENH; ++i)
    h = (h ^ p[i]) * 16777619u;
  return h;
}

// Milliseconds a frame over `frames` frames, the best of `runs` runs.
double frame_ms(ridedata& d, int oneplayer, int frames, int runs) {
  double best = 1e30;
  for (int r = 0; r < runs; ++r) {
    ridestart(d, oneplayer, 0);
    Redrawcount = REDRAWFRAMES; // as every ride starts
    // The food bobs from a random phase, and the two C libraries' rand() differ.
    for (kerek* k : Ptop->objects)
      if (k)
        k->phaseangle = 0;
    viewinput be;
    double t = 0.0;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
      rideview(be, d, t, "00:12:34");
      drawview(be);
      t += 0.007;
    }
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count() / frames);
    rideabort(d);
  }
  return best;
}

} // namespace

// usage: frame_bench [FRAMES [RUNS]]; prints "one bike: MS" and "two bikes: MS", ms a frame,
// each with the sum of its last frame.
int main(int argc, char** argv) {
  int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
  int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "moflbench-frame";
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  static nowhere quiet;
  Platform = &quiet;
  aktiv = true;
  viewfix::kornyezet(true);
  viewfix::szint_ir("dense.lev", dense);
  if (!floadlevel_p("dense.lev")) {
    std::printf("the bench level cannot be played\n");
    return 1;
  }
  if (Plgr && Plgr->pal)
    Plgr->pal->set();
  static ridedata d;
  double one = frame_ms(d, 1, frames, runs);
  std::printf("one bike: %.4f ms a frame (last frame %08x)\n", one, frame_sum(quiet.last));
  double two = frame_ms(d, 0, frames, runs);
  std::printf("two bikes: %.4f ms a frame (last frame %08x)\n", two, frame_sum(quiet.last));
  std::fflush(stdout);
  return 0;
}
