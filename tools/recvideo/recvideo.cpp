// recvideo FILE.rec OUT.(mp4|webm): a replay played through the game's replay loop into a video with its sound.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/files.h"
#include "data/qopen.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "platform/keyboard.h"
#include "play/video/replayvideo.h"
#include "replay/recorder.h"
#include "sim/motor.h"
#include "toolrun.h"

namespace fs = std::filesystem;

namespace {

// Turns a replay file into a video with sound. main checks the options and the output name before
// any work and makes both paths absolute, since run changes to the game directory. run then loads
// the recording into the global recorders, finds the level by the identifier the recording gave,
// and hands the job to replay_video, which calls the progress bar back as it goes. Faults are told
// where they are found and end as exit code 1 or the code of tool_fault.
int usage() {
  return tool_usage("usage: recvideo FILE.rec OUT.(mp4|webm) [--fps 30|60] [--scale 1|2|3] [--from T] [--to T]\n"
                    "  writes the replay as a video: H.264 and AAC in .mp4, VP9 and Opus in .webm\n"
                    "  --fps    frames a second (default 30)\n"
                    "  --scale  each screen pixel becomes scale x scale (default 1)\n"
                    "  --from, --to  the part of the replay to show, in seconds\n");
}

// A whole number that is all digits, or a time in seconds; false on anything else.
bool number(const char* s, double& v) {
  // end == s means that nothing was read, and a character left at end means trailing text, so
  // "30x" fails while "2.5" passes. The range test also turns away infinity and NaN, which strtod
  // accepts.
  char* end = nullptr;
  v = std::strtod(s, &end);
  return end != s && *end == 0 && v >= 0 && v < 1e6;
}

// Closes the file however the reading ends (a stop unwinds through here).
struct openfile {
  std::FILE* f = nullptr;
  ~openfile() {
    if (f)
      std::fclose(f);
  }
};

bool loadfile(const std::string& path, std::int32_t& azon) {
  openfile of;
  of.f = std::fopen(path.c_str(), "rb");
  if (!of.f) {
    tool_fault("%s: cannot open", path.c_str());
    return false;
  }
  std::int32_t fej[3];
  if (std::fread(fej, 4, 3, of.f) != 3) {
    tool_fault("%s: too short for a replay file", path.c_str());
    return false;
  }
  // The three numbers were read only to look at the third, which is nonzero for two riders. load
  // starts again from the beginning, and the second rider's recording is read from where the first
  // one ended.
  std::rewind(of.f);
  make_recorders();
  ketmotoros = fej[2] != 0;
  azon = Preca->load(path.c_str(), of.f, false);
  if (ketmotoros)
    Precb->load(path.c_str(), of.f, false);
  return true;
}

// "[#####.....]  50%  0:12 left" on one terminal line, rewritten in place.
struct progressbar {
  bool shown = isatty(2) != 0;
  // last begins equal to start, so nothing is drawn in the first 200 milliseconds unless the work
  // is already done.
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now(), last = start;
  bool operator()(double done) {
    auto now = std::chrono::steady_clock::now();
    // At most one redraw in 200 milliseconds, but a call with done at 1.0 gets through so the bar
    // can end full. Without a terminal on stderr nothing is drawn.
    if (!shown || (now - last < std::chrono::milliseconds(200) && done < 1.0))
      return true;
    last = now;
    double spent = std::chrono::duration<double>(now - start).count();
    // Time left assumes a steady pace: 10 seconds spent at 0.25 gives 10 / 0.25 * 0.75, shown as
    // 0:30. Up to 0.01 the guess is left out, which also avoids dividing by zero.
    int left = done > 0.01 ? (int)(spent / done * (1.0 - done) + 0.5) : -1;
    char bar[31];
    int n = (int)(done * 30 + 0.5);
    for (int i = 0; i < 30; ++i)
      bar[i] = i < n ? '#' : '.';
    bar[30] = 0;
    if (left >= 0)
      std::fprintf(stderr, "\r[%s] %3d%%  %d:%02d left ", bar, (int)(done * 100 + 0.5), left / 60, left % 60);
    else
      std::fprintf(stderr, "\r[%s] %3d%%  ", bar, (int)(done * 100 + 0.5));
    std::fflush(stderr);
    return true;
  }
  void end() {
    if (shown)
      std::fputc('\n', stderr);
  }
};

int run(const std::string& rec, const std::string& out, videojob& job) {
  std::int32_t azon = 0;
  if (!loadfile(rec, azon))
    return 1;
  if (!tool_enter_game_dir())
    return 1;
  initqopen();
  fizikaallandok();
  setresdd();
  mk_init();
  replaylevel lv = load_replay_level(azon);
  if (lv == replaylevel::notloaded)
    return tool_fault("%s: the level %s cannot be loaded", rec.c_str(), Preca->levelname());
  if (lv != replaylevel::ok) {
    const char *a, *b;
    replaylevel_text(lv, a, b);
    return tool_fault("%s: %s %s (%s)", rec.c_str(), a, b, Preca->levelname());
  }
  progressbar bar;
  // The callback refers to the local bar while job belongs to main, so it must not be called after
  // run returns.
  job.progress = [&](double d) { return bar(d); };
  std::string fault;
  bool ok = replay_video(Preca->levelname(), out, job, fault);
  bar.end();
  if (!ok)
    return tool_fault("%s: %s", out.c_str(), fault.c_str());
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  tool_start("recvideo");
  // Options come as a flag and its value, so what follows the two file names must be even in
  // number.
  if (argc < 3 || (argc - 3) % 2 != 0)
    return usage();
  videojob job;
  for (int i = 3; i + 1 < argc; i += 2) {
    double v = 0;
    if (!number(argv[i + 1], v))
      return usage();
    // A known flag with a value it does not allow, such as --fps 25, matches none of the branches
    // and ends in the usage text.
    if (std::strcmp(argv[i], "--fps") == 0 && (v == 30 || v == 60))
      job.par.rate = (int)v;
    else if (std::strcmp(argv[i], "--scale") == 0 && (v == 1 || v == 2 || v == 3))
      job.par.scale = (int)v;
    else if (std::strcmp(argv[i], "--from") == 0)
      job.from = v;
    else if (std::strcmp(argv[i], "--to") == 0)
      job.to = v;
    else
      return usage();
  }
  std::error_code ec;
  const std::string rec = fs::absolute(argv[1], ec).string();
  const std::string out = fs::absolute(argv[2], ec).string();
  if (video_format_of(out) == videoformat::none)
    return tool_fault("%s: the name must end in .mp4 or .webm", argv[2]);
  // The headless backend turns the error stops into an exception that only this main catches.
  static headless plat;
  plat.keep_frames = false;
  Platform = &plat;
  try {
    return run(rec, out, job);
  } catch (const program_exit&) {
    return 1; // the stop has told its fault
  }
}
