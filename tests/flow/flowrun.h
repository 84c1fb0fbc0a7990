// The flow tests' player: key scripts on the virtual clock and one game run per child process.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/start.h"
#include "menu/mainmenu.h"
#include "support/testsupport.h"

namespace fs = std::filesystem;

constexpr int K_ESC = 1, K_ENTER = 28, K_SPACE = 57, K_UP = 200, K_DOWN = 208;
constexpr std::uint32_t STEP = 10;        // virtual ms per pump
constexpr double MSPERUNIT = 1.0 / (0.182 * 0.0024); // virtual ms per unit of simulation time

inline void gamedir() {
  for (const char* d : {"lev", "lgr", "rec"}) {
    fs::create_directory(d);
    fs::path from = fs::path(MOFL_GAMEDIR) / d;
    if (fs::exists(from))
      fs::copy(from, d, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  fs::copy_file(fs::path(MOFL_GAMEDIR) / "mofl.res", "mofl.res", fs::copy_options::overwrite_existing);
}

// A player's key script on the virtual clock: each step some time after the one before.
struct script {
  std::uint32_t t = 300;
  std::vector<headless::scripted> keys;
  script& key(int k, std::uint32_t after = 1500) {
    t += after;
    keys.push_back({t, headless::scripted::keydown, k});
    keys.push_back({t + 3 * STEP, headless::scripted::keyup, k});
    return *this;
  }
  script& text(const char* s) {
    for (; *s; ++s)
      key(letter(*s), 100);
    return *this;
  }
  // The throttle held 0.2 of every 0.5 units of simulation time, for `units` of it: short
  // presses, so that the bike never rears up, whenever the ride starts.
  script& throttle(double units) {
    std::uint32_t start = t + 100;
    for (double s = 0; s < units; s += 0.5) {
      keys.push_back({start + (std::uint32_t)(s * MSPERUNIT), headless::scripted::keydown, K_UP});
      keys.push_back({start + (std::uint32_t)((s + 0.2) * MSPERUNIT), headless::scripted::keyup, K_UP});
    }
    t = start + (std::uint32_t)(units * MSPERUNIT);
    return *this;
  }
  script& wait(std::uint32_t ms) { t += ms; return *this; }
  static int letter(char c) {
    if (c >= '1' && c <= '9')
      return 2 + (c - '1');
    if (c == '0')
      return 11;
    static const char* rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    static const int first[] = {16, 30, 44};
    for (int r = 0; r < 3; ++r)
      for (int i = 0; rows[r][i]; ++i)
        if (rows[r][i] == c)
          return first[r] + i;
    return 0;
  }
};

struct startresult {
  int code = -2;
  std::vector<std::string> screens;
  std::string error;
};

// One run of the game in a child process, so that every start is the program's first.
// inchild runs in the child before the game starts (hooks that log into Flowlog),
// afterchild in the child once the game has ended (to look at what it left).
inline startresult start(const script& s, const std::function<void()>& inchild = nullptr,
                         const std::function<void()>& afterchild = nullptr) {
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    hl().autostep = STEP;
    hl().keep_frames = false;
    for (const headless::scripted& k : s.keys)
      hl().at(k.at, k.what, k.a, k.b, k.c);
    // Nothing left to wake it: going to the background ends a run that lost its way.
    hl().at(s.t + 5000, headless::scripted::activate, 0);
    if (inchild)
      inchild();
    int code = exit_code([] { mofl_start(); });
    if (afterchild)
      afterchild();
    {
      std::ofstream out("flow.log", std::ios::binary);
      for (const std::string& l : Flowlog)
        out << l << '\n';
    }
    std::fflush(nullptr);
    ::_exit(code < 0 ? 98 : code);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  startresult r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream in(slurp("flow.log"));
  for (std::string l; std::getline(in, l);)
    r.screens.push_back(l);
  r.error = slurp("error.txt");
  return r;
}

inline std::string dump(const startresult& r) {
  std::string s = "exit " + std::to_string(r.code) + ", error.txt \"" + r.error + "\"\n";
  for (const std::string& l : r.screens)
    s += "  " + l + "\n";
  return s;
}

inline const char* const MAINMENU =
    "Main Menu|Play|Lev-Packs|Replay|Merge Replays|Options|Help|About 1.11hb|Demo|Best Times|Editor";

inline int finish_time(const std::string& afterplay) {
  std::size_t at = afterplay.find("|+*$$^&|@");
  int m = 0, sec = 0, c = 0;
  if (at == std::string::npos || std::sscanf(afterplay.c_str() + at + 9, "%d:%d:%d", &m, &sec, &c) != 3)
    return -1;
  return (m * 60 + sec) * 100 + c;
}

