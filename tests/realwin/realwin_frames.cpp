// Plays a steps file on the headless backend and writes the frame each step ends on, for the real window to match.
// usage: realwin_frames STEPS OUTDIR   (in a copy of the game directory; the game reads its settings from ./mofl)
// Writes OUTDIR/NAME.png for every step that shows a picture and OUTDIR/screens.txt, the menus the game showed. For a
// step of an animated menu also NAME.front.png and NAME.back.png, its two layers (the balls show them through), and
// NAME.keep.png, white where the picture is nothing but the layers (black around the helmet, whose turn is the clock's).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/start.h"
#include "gfx/pic8.h"
#include "menu/mainmenu.h"
#include "menu/menupics.h"
#include "platform/headless/headless.h"
#include "flow/flowrun.h"

namespace {

constexpr std::uint32_t PUMP = STEP;   // virtual ms per pump, as the flow tests play
constexpr std::uint32_t KEYGAP = 400;  // between two keys of a step
constexpr std::uint32_t SETTLE = 1500; // from a step's last key to its picture

// A key of the steps file in the game's numbering; 0 for a name it does not know.
int gamecode(const std::string& name) {
  static const struct {
    const char* name;
    int code;
  } named[] = {{"Escape", K_ESC}, {"Return", K_ENTER}, {"space", K_SPACE}, {"Up", K_UP}, {"Down", K_DOWN},
               {"Left", 203}, {"Right", 205}, {"Tab", 15}, {"BackSpace", 14}};
  for (const auto& n : named)
    if (name == n.name)
      return n.code;
  return name.size() == 1 ? script::letter(name[0]) : 0;
}

struct shot {
  std::uint32_t at;
  std::string path; // without .png
  bool layers = false;
  bool taken = false;
};

bool write_layer(const headless::frame& f, const pic8* layer, const std::string& path) {
  if (!layer || layer->xsize != SCREENW || layer->ysize != SCREENH)
    return false;
  return headless::write_png(path.c_str(), SCREENW, SCREENH, [&](int y, std::uint8_t* row) {
    for (int x = 0; x < SCREENW; ++x)
      std::memcpy(&row[x * 3], &f.rgb[layer->sor[y][x] * 3], 3);
  });
}

// Every pixel of an animated menu is the front or the back layer's but for the helmet: the box of pixels that are
// neither, grown to any helmet-sized box that can hold it.
bool write_keep(const headless::frame& f, const std::string& path) {
  int x0 = SCREENW, y0 = SCREENH, x1 = -1, y1 = -1;
  for (int y = 0; y < SCREENH; ++y)
    for (int x = 0; x < SCREENW; ++x) {
      std::uint8_t p = f.pixels[y * SCREENW + x];
      if (p != Buffsima->sor[y][x] && p != Buffsima2->sor[y][x]) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
    }
  if (x1 >= 0) {
    x0 = x1 - HELMETSIZE, x1 = x0 + 2 * HELMETSIZE;
    y0 = y1 - HELMETHEIGHT, y1 = y0 + 2 * HELMETHEIGHT;
  }
  return headless::write_png(path.c_str(), SCREENW, SCREENH, [&](int y, std::uint8_t* row) {
    for (int x = 0; x < SCREENW; ++x)
      std::memset(&row[x * 3], x >= x0 && x <= x1 && y >= y0 && y <= y1 ? 0 : 255, 3);
  });
}

// The backend that writes the last presented frame when the clock reaches a shot's time.
class shooter : public headless {
public:
  std::vector<shot> shots;
  bool failed = false;
  bool next_event(platevent& e, bool wait) override {
    for (shot& s : shots)
      if (!s.taken && now >= s.at) {
        s.taken = true;
        bool ok = !frames.empty() && write_png(frames.back(), (s.path + ".png").c_str());
        if (ok && s.layers)
          ok = write_layer(frames.back(), Buffsima, s.path + ".front.png") &&
               write_layer(frames.back(), Buffsima2, s.path + ".back.png") && write_keep(frames.back(), s.path + ".keep.png");
        if (!ok) {
          std::fprintf(stderr, "no frame for %s\n", s.path.c_str());
          failed = true;
        }
      }
    return headless::next_event(e, wait);
  }
};

shooter Backend;

// Schedules the steps on the virtual clock; false with a message on a line it cannot play.
bool schedule(const char* stepsfile, const std::string& outdir) {
  std::ifstream in(stepsfile);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read it\n", stepsfile);
    return false;
  }
  std::uint32_t t = 300;
  int lineno = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineno;
    std::istringstream words(line);
    std::string name, how;
    if (!(words >> name) || name[0] == '#')
      continue;
    if (!(words >> how)) {
      std::fprintf(stderr, "%s:%d: no comparison for step %s\n", stepsfile, lineno, name.c_str());
      return false;
    }
    for (std::string key; words >> key;) {
      std::uint32_t hold = 3 * PUMP;
      std::size_t star = key.find('*');
      if (star != std::string::npos) {
        hold = (std::uint32_t)std::atoi(key.c_str() + star + 1);
        key.resize(star);
      }
      if (key == "wait") {
        t += hold;
        continue;
      }
      // Alt+Enter belongs to the window (full screen and back): the game sees only the Alt held.
      int code = key == "alt+Return" ? 56 : gamecode(key);
      if (code == 0 || hold == 0) {
        std::fprintf(stderr, "%s:%d: cannot play the key %s\n", stepsfile, lineno, key.c_str());
        return false;
      }
      Backend.at(t, headless::scripted::keydown, code);
      Backend.at(t + hold, headless::scripted::keyup, code);
      t += hold + KEYGAP;
    }
    t += SETTLE;
    if (how != "quit")
      Backend.shots.push_back({t, outdir + "/" + name, how == "anim"});
    t += 10;
  }
  // Nothing left to wake it: going to the background ends a run that lost its way.
  Backend.at(t + 5000, headless::scripted::activate, 0);
  return true;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s STEPS OUTDIR\n", argv[0]);
    return 2;
  }
  std::string outdir = argv[2];
  std::filesystem::create_directories(outdir);
  Backend.autostep = PUMP;
  Backend.max_frames = 2;
  Backend.self_exe = std::filesystem::absolute("mofl").string();
  if (!schedule(argv[1], outdir))
    return 2;
  Platform = &Backend;
  int code = -1;
  try {
    mofl_start();
  } catch (const program_exit& e) {
    code = e.code;
  }
  std::ofstream screens(outdir + "/screens.txt", std::ios::binary);
  for (const std::string& l : Flowlog)
    screens << l << '\n';
  for (const shot& s : Backend.shots)
    if (!s.taken) {
      std::fprintf(stderr, "the game ended before %s\n", s.path.c_str());
      Backend.failed = true;
    }
  if (code != 0)
    std::fprintf(stderr, "the game ended with %d\n", code);
  return code == 0 && !Backend.failed ? 0 : 1;
}
