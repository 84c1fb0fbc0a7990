// Replay to video: the replay loop on a headless backend whose clock moves one video frame per drawn frame.
#include "play/video/replayvideo.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "base/frame.h"
#include "base/platform.h"
#include "gfx/lgr/lgrfile.h"
#include "gfx/paletta.h"
#include "level/topol.h"
#include "platform/headless/headless.h"
#include "platform/keyboard.h"
#include "platform/sound/sound.h"
#include "play/load/loadlevel.h"
#include "play/replay/visszajatszo.h"
#include "play/ride/lejatszo.h"
#include "render/view.h"
#include "replay/recorder.h"

replaylevel load_replay_level(std::int32_t azon) {
  char lev[RECNAMEFIELD];
  std::snprintf(lev, sizeof lev, "%s", Preca->levelname());
  if (!lev[0] || level_access(lev) != 0)
    return replaylevel::missing;
  if (!floadlevel_p(lev) || !Ptop)
    return replaylevel::notloaded;
  if (Ptop->identifier != azon || !replay_fits_level(*Ptop))
    return replaylevel::changed;
  return replaylevel::ok;
}

void replaylevel_text(replaylevel r, const char*& line1, const char*& line2) {
  line1 = line2 = nullptr;
  if (r == replaylevel::missing) {
    line1 = "Cannot find the lev file that corresponds";
    line2 = "to the record file!";
  } else if (r == replaylevel::changed) {
    line1 = "The level file has changed since the";
    line2 = "saving of the record file!";
  }
}

double replay_seconds() {
  int h = Preca ? recording_hundredths(*Preca) : 0;
  if (ketmotoros && Precb && recording_hundredths(*Precb) > h)
    h = recording_hundredths(*Precb);
  return h / 100.0;
}

namespace {

// The one encode under way; the replay loop's hooks are plain functions.
struct encoding {
  headless* h = nullptr;
  videoencoder* enc = nullptr;
  videojob* job = nullptr;
  long k = 0;           // frame times drawn so far
  long first = 0, last = 0; // the frame times that are encoded
  bool drawn = false;   // a frame was drawn since the last pump
  bool started = false; // the loop has drawn its first frame
  bool stopping = false;
  bool cancelled = false;
  std::uint32_t origin = 0; // the backend's time at replay time zero
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>((std::size_t)SCREENW * SCREENH);
  std::uint8_t rgb[768] = {};
  std::string fault;
  platform* real = nullptr;
  framehooks realhooks;
  bool realactive = false;
  std::chrono::steady_clock::time_point told;
};
encoding* Run = nullptr;

long msof(long k, int fps) { return (long)std::llround((double)k * 1000.0 / fps); }
long samplesof(long k, int fps) { return (long)std::llround((double)k * SOUNDRATE / fps); }

void stop_loop() {
  if (!Run->stopping) {
    Run->stopping = true;
    Run->h->key_down(SC_ESC);
  }
}

// Stands in for the sound feed at every pump: within the loop it moves the clock to the
// next frame time; after it (the end sounds' wait) a millisecond a pump.
void clockfeed() {
  encoding& r = *Run;
  if (r.drawn) {
    r.h->now = r.origin + (std::uint32_t)msof(r.k, r.job->par.rate);
    r.drawn = false;
  } else if (r.started) {
    r.h->now += 1;
  }
}

// The progress, a few times a second, told on the real backend (which may draw a screen
// and read its keys); the stand-in's pump hooks and the replay's palette come back after.
bool tell(encoding& r, long k) {
  auto now = std::chrono::steady_clock::now();
  if (now - r.told < std::chrono::milliseconds(100) && k < r.last)
    return true;
  r.told = now;
  const double done = r.last > r.first ? (double)(k - r.first) / (double)(r.last - r.first) : 1.0;
  const framehooks mine = Framehooks;
  Framehooks = r.realhooks;
  Framehooks.feed_sound = nullptr; // the mixer's voices belong to the video meanwhile
  Platform = r.real;
  aktiv = r.realactive;
  bool go = r.job->progress(done);
  r.realactive = aktiv;
  aktiv = true;
  Platform = r.h;
  Framehooks = mine;
  if (Plgr && Plgr->pal)
    Plgr->pal->set();
  Redrawcount = REDRAWFRAMES; // whatever the progress drew is drawn over
  return go;
}

void framehook(double) {
  encoding& r = *Run;
  if (!r.started) {
    r.started = true;
    r.origin = Replayclock.start;
  }
  headless& h = *r.h;
  if (!h.frames.empty()) {
    r.pixels = h.frames.back().pixels;
    std::copy(h.frames.back().rgb.begin(), h.frames.back().rgb.end(), r.rgb);
    h.frames.clear();
  }
  const int fps = r.job->par.rate;
  const long k = r.k++;
  r.drawn = true;
  if (r.stopping)
    return;
  // The sound of the frame's own period, mixed as the feed would have mixed it.
  std::int16_t buf[MAXCHUNK];
  for (long s = samplesof(k, fps), e = samplesof(k + 1, fps); s < e;) {
    int n = (int)std::min<long>(e - s, MAXCHUNK);
    n = std::max(n, 21);
    callbackhang(buf, n);
    if (k >= r.first && !r.enc->sound(buf, n)) {
      r.fault = r.enc->fault();
      stop_loop();
      return;
    }
    s += n;
  }
  if (k >= r.first && !r.enc->frame(r.pixels.data(), r.rgb)) {
    r.fault = r.enc->fault();
    stop_loop();
    return;
  }
  if (r.job->progress && !tell(r, k)) {
    r.cancelled = true;
    stop_loop();
    return;
  }
  if (k >= r.last)
    stop_loop();
}

} // namespace

bool replay_video(const char* szintnev, const std::string& path, videojob& job, std::string& fault) {
  if (job.par.rate != 30 && job.par.rate != 60) {
    fault = "the frame rate must be 30 or 60";
    return false;
  }
  if (job.par.scale < 1 || job.par.scale > 3) {
    fault = "the scale must be 1, 2 or 3";
    return false;
  }
  const double end = replay_seconds();
  const double to = job.to < 0 || job.to > end ? end : job.to;
  if (job.from < 0 || job.from >= to) {
    fault = "nothing to show between the start and the end times";
    return false;
  }
  videoencoder enc;
  if (!enc.open(path, job.par)) {
    fault = enc.fault();
    return false;
  }

  encoding r;
  headless h;
  h.keep_frames = true;
  h.max_frames = 1;
  h.autostep = 0;
  r.h = &h;
  r.enc = &enc;
  r.job = &job;
  const int fps = job.par.rate;
  r.first = (long)std::ceil(job.from * fps - 1e-9);
  r.last = (long)std::ceil(to * fps - 1e-9) - 1; // the end time itself is the video's end

  platform* real = Platform;
  const framehooks hooks = Framehooks;
  const bool soundwas = Soundstarted, enabledwas = Hangenabled, activewas = aktiv;
  Platform = &h;
  aktiv = true; // the stand-in never goes to the background
  r.real = real;
  r.realhooks = hooks;
  r.realactive = activewas;
  r.told = std::chrono::steady_clock::now();
  Run = &r;
  // The replay's own sound start; a game without a device still gets its sound mixed.
  soundstart(Rideoptions.compatible != 0);
  Hangenabled = true;
  Framehooks.feed_sound = clockfeed;
  Replayframehook = framehook;
  if (Plgr && Plgr->pal)
    Plgr->pal->set();
  auto restore = [&] {
    Replayframehook = nullptr;
    Run = nullptr;
    Framehooks = hooks;
    Hangenabled = enabledwas;
    if (!soundwas)
      sound_reset(); // started on the stand-in: the game's own start comes later
    Platform = real;
    aktiv = r.realactive;
    if (Ptop)
      Redrawcount = REDRAWFRAMES;
  };
  try {
    Preca->rewind();
    Precb->rewind();
    visszajatszo(szintnev, 0);
  } catch (const program_exit& e) {
    // An error stop on the stand-in: its boxes and its end belong to the real backend.
    restore();
    for (const std::string& b : h.message_boxes) {
      std::size_t c = b.find(": ");
      Platform->message_box(b.substr(0, c).c_str(), c == std::string::npos ? "" : b.c_str() + c + 2);
    }
    Platform->exit_program(e.code);
  }
  restore();

  if (r.cancelled) {
    fault = "abandoned";
    return false;
  }
  if (!r.fault.empty()) {
    fault = r.fault;
    return false;
  }
  if (enc.frames() == 0) {
    fault = "the replay showed nothing";
    return false;
  }
  if (!enc.finish()) {
    fault = enc.fault();
    return false;
  }
  return true;
}
