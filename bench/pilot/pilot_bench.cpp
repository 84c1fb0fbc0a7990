// The autopilot's speed: sub-steps per second on each core with every core busy, and whole searches of reference levels.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "data/qopen.h"
#include "level/topol.h"
#include "pilot/pilotride.h"
#include "pilot/planner.h"
#include "platform/headless/headless.h"

namespace {

// Reference levels of rising difficulty (internal level numbers).
constexpr int REFERENCE[3] = {1, 24, 26};

std::vector<std::uint8_t> internal_level(int n) {
  static bool opened = false;
  if (!opened) {
    if (chdir(MOFL_GAMEDIR) != 0)
      std::perror(MOFL_GAMEDIR);
    initqopen();
    opened = true;
  }
  std::vector<std::uint8_t> img;
  std::FILE* f = qopen(level_internal_entry(n).c_str(), "rb");
  std::uint8_t buf[65536];
  std::size_t k;
  while ((k = std::fread(buf, 1, sizeof buf, f)) > 0)
    img.insert(img.end(), buf, buf + k);
  qclose(f);
  return img;
}

headless Backend;
// One level copy per thread, made before any benchmark runs (reading a level is not thread-safe).
std::vector<std::unique_ptr<pilotride>> Rides;
std::vector<ridesnapshot> Starts;

// Each thread rides a copy of its own level, as the planner's workers do: restore a
// snapshot, ride one segment of throttle, again and again.
void BM_substeps(benchmark::State& st) {
  pilotride& p = *Rides[st.thread_index()];
  const ridesnapshot& start = Starts[st.thread_index()];
  ridekeys g;
  g.gaz = 0x80;
  long steps = 0;
  for (auto _ : st) {
    p.restore(start);
    for (int k = 0; k < 400 && p.step(g) == ridephase::running; k++)
      steps++;
  }
  st.counters["substeps/s/core"] =
      benchmark::Counter((double)steps, benchmark::Counter::kIsRate | benchmark::Counter::kAvgThreads);
}

void BM_solve(benchmark::State& st) {
  const int n = REFERENCE[st.range(0)];
  const auto img = internal_level(n);
  planoptions o;
  o.jobs = (int)st.range(1) ? (int)st.range(1) : (int)std::max(1u, std::thread::hardware_concurrency());
  o.budget = 600;
  int time = -1;
  for (auto _ : st) {
    planresult r = planride(img, true, o);
    time = r.finished ? r.time : -1;
  }
  st.counters["level"] = n;
  st.counters["jobs"] = o.jobs;
  st.counters["ride_hundredths"] = time;
}

} // namespace

int main(int argc, char** argv) {
  Platform = &Backend;
  const int cores = (int)std::max(1u, std::thread::hardware_concurrency());
  const auto img = internal_level(REFERENCE[2]);
  for (int i = 0; i < cores; i++)
    Rides.push_back(std::make_unique<pilotride>(img, true, 1e6));
  Starts.resize(cores);
  for (int i = 0; i < cores; i++)
    Rides[i]->save(Starts[i]);
  benchmark::RegisterBenchmark("BM_substeps", BM_substeps)->ThreadRange(1, cores)->UseRealTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_solve", BM_solve)->ArgsProduct({{0, 1, 2}, {1, 0}})->Iterations(1)->Unit(benchmark::kSecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Rides.clear();
  return 0;
}
