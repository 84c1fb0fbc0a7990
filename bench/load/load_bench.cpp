// What loading costs: the brushes of the largest internal level and of the limits level, reading
// default.lgr, a full REC file written and read, and a start of the program up to its intro.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "../../tests/render/viewfix.h"
#include "app/start.h"
#include "data/qopen.h"
#include "gfx/lgr/lgrfile.h"
#include "level/topol.h"
#include "platform/headless/headless.h"
#include "play/load/loadlevel.h"
#include "render/terrain/ecset.h"
#include "replay/recorder.h"
#include "sim/esemeny.h"
#include "support/limitslevel.h"

namespace fs = std::filesystem;

namespace {

const fs::path Work = fs::temp_directory_path() / ("moflbench-load-" + std::to_string(::getpid()));

struct detailhooks : loadhooks {
  bool high = true;
  bool video_detail_high() override { return high; }
};
detailhooks Hooks;

// The game's data in a scratch directory, the limits level saved there, and the name of
// the internal level with the most vertices (most pictures on a tie).
std::string Largest;
bool ready() {
  static bool done = false;
  if (done)
    return !Largest.empty();
  done = true;
  fs::create_directories(Work / "levels");
  fs::current_path(Work / "levels");
  Platform = new headless();
  static_cast<headless*>(Platform)->keep_frames = false;
  viewfix::kornyezet();
  const fs::path game = MOFL_GAMEDIR;
  fs::copy_file(game / "mofl.res", "mofl.res", fs::copy_options::overwrite_existing);
  fs::copy_file(game / "lgr" / "default.lgr", "lgr/DEFAULT.lgr", fs::copy_options::overwrite_existing);
  fs::copy_file(game / "lgr" / "default.lgr", std::string("lgr/") + LIMITS_LGRNAME + ".lgr",
                fs::copy_options::overwrite_existing);
  initqopen();
  Loadhooks = &Hooks;
  limits_level()->save("limits.lev");
  int most = -1, pictures = -1;
  for (int n = 1; n <= INTERNALLEVELS; ++n) {
    const std::string name = level_internal_name(n);
    topol* t = readlevel(name.c_str());
    int p = 0;
    for (const sp* s : t->pictures)
      p += s != nullptr;
    if (t->vertexcount() > most || (t->vertexcount() == most && p > pictures))
      most = t->vertexcount(), pictures = p, Largest = name;
    delete t;
  }
  return true;
}

// range(0): 0 the largest internal level, 1 the limits level; range(1): Video Detail High.
void BM_brushes(benchmark::State& st) {
  if (!ready()) {
    st.SkipWithError("no internal levels");
    return;
  }
  const std::string name = st.range(0) ? "limits.lev" : Largest;
  Hooks.high = st.range(1) != 0;
  releaselevel();
  if (floadlevel_p(name.c_str()) != 1) {
    st.SkipWithError("the level did not load");
    return;
  }
  const double zoom = Loadhooks->zoom();
  for (auto _ : st) {
    st.PauseTiming();
    torolecseteket();
    st.ResumeTiming();
    betoltecseteket(zoom, Hooks.high);
  }
  st.SetLabel(name + (Hooks.high ? ", High" : ", Low"));
  st.counters["vertices"] = Ptop->vertexcount();
  st.counters["runs"] = Pecsetalso->nagydarabszam;
  st.counters["rows"] = Pecsetalso->sorszam;
}

void BM_lgr_default(benchmark::State& st) {
  if (!ready())
    return;
  for (auto _ : st) {
    lgrfile l("DEFAULT");
    benchmark::DoNotOptimize(l.texturecount);
  }
  st.SetBytesProcessed(std::int64_t(st.iterations()) * std::int64_t(fs::file_size("lgr/DEFAULT.lgr")));
}

// Recorder A full: every frame and every event, with values of every field's range.
void full_recorder() {
  recorder& r = *Preca;
  r.setlevelname("limits.lev");
  r.betoltve = Darabszam;
  for (int i = 0; i < Darabszam; ++i) {
    r.bodyx[i] = float(i) * 0.01f;
    r.bodyy[i] = float(i % 300) * 0.1f;
    r.frontdx[i] = r.reardx[i] = r.riderdx[i] = std::int16_t(i % 2000 - 1000);
    r.frontdy[i] = r.reardy[i] = r.riderdy[i] = std::int16_t(i % 1500 - 700);
    r.frontangle[i] = r.rearangle[i] = std::uint8_t(i);
    r.bodyangle[i] = std::int16_t(i % 10000);
    r.motorhang[i] = r.utes[i] = r.jelzok[i] = std::uint8_t(i % 7);
  }
  r.hangbetoltve = Hangdarabszam;
  for (int i = 0; i < Hangdarabszam; ++i)
    r.events[i] = {i * 0.07, std::int16_t(i % 53 - 1), std::uint8_t(i % 8), 0, 0.5f};
  ketmotoros = 0;
}

// The save as the game makes it: a temporary file written, synced and renamed over the old one.
void BM_rec_write(benchmark::State& st) {
  if (!ready())
    return;
  full_recorder();
  for (auto _ : st)
    saverec("big.rec", 4711, 0);
  st.SetBytesProcessed(std::int64_t(st.iterations()) * recsize(Darabszam, Hangdarabszam));
}

void BM_rec_read(benchmark::State& st) {
  if (!ready())
    return;
  full_recorder();
  saverec("big.rec", 4711, 0);
  for (auto _ : st)
    benchmark::DoNotOptimize(loadrec("big.rec", false));
  st.SetBytesProcessed(std::int64_t(st.iterations()) * recsize(Darabszam, Hangdarabszam));
}

// A fresh process of this program runs the game's start-up and ends at the first
// frame of the intro; the figure includes the process start and its end.
struct introwatch : headless {
  void present(const std::uint8_t* pixels, const std::uint8_t* rgb, bool changed) override {
    headless::present(pixels, rgb, changed);
    if (Introshown)
      ::_exit(0);
  }
};

int startup_child(const char* dir) {
  fs::current_path(dir);
  introwatch* h = new introwatch;
  h->keep_frames = false;
  h->autostep = 10;
  Platform = h;
  try {
    mofl_start();
  } catch (const program_exit& e) {
    return 10 + e.code;
  }
  return 1;
}

void BM_startup_to_intro(benchmark::State& st) {
  const fs::path dir = Work / "start";
  fs::create_directories(dir);
  for (const char* d : {"lev", "lgr", "rec"}) {
    fs::create_directories(dir / d);
    fs::copy(fs::path(MOFL_GAMEDIR) / d, dir / d, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  fs::copy_file(fs::path(MOFL_GAMEDIR) / "mofl.res", dir / "mofl.res", fs::copy_options::overwrite_existing);
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  auto run = [&] {
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
      ::execl(self.c_str(), self.c_str(), "--startup-child", dir.c_str(), (char*)nullptr);
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  // The first start makes state.dat; the measured ones are a returning player's.
  if (int code = run(); code != 0) {
    st.SkipWithError(("the start did not reach the intro: exit " + std::to_string(code)).c_str());
    return;
  }
  for (auto _ : st)
    if (run() != 0) {
      st.SkipWithError("a start did not reach the intro");
      break;
    }
}

} // namespace

// Wall time: a large brush's rows are built by more than one thread.
BENCHMARK(BM_brushes)->ArgsProduct({{0, 1}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_lgr_default)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_rec_write)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_rec_read)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_startup_to_intro)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--startup-child") == 0)
    return startup_child(argv[2]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(Work, ec);
  return 0;
}
