// Target: a level's text form built into its file image as levtool does, read back, and written as text again.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz.h"
#include "level/leveltext.h"
#include "level/topol.h"

static void run(const std::uint8_t* data, std::size_t size) {
  std::string text(data, data + size);
  bytes image;
  bool belso = false;
  std::string why;
  if (!level_text_image(text, image, belso, why))
    return;
  topol t(image.data(), image.size(), "fuzz.lev", belso);
  // A text carrying its header values makes the same file again from the text of what was read.
  bytes again;
  bool belso2 = false;
  std::string text2 = level_to_text(t, belso);
  if (!level_text_image(text2, again, belso2, why) || belso2 != belso)
    std::abort();
  bytes third;
  topol u(again.data(), again.size(), "fuzz.lev", belso);
  if (!level_text_image(level_to_text(u, belso), third, belso2, why) || third != again)
    std::abort();
}

static bytes text(const std::string& s) { return bytes(s.begin(), s.end()); }

static void seeds(std::vector<bytes>& out) {
  // Without header values (made as saving makes them), and with them.
  out.push_back(text("motoflux-level 1\nname \"Text\"\nlgr \"default\"\nground \"ground\"\nsky \"sky\"\n"
                     "seed 7\npolygon\n -10 -5\n 10 -5\n 10 5\n -10 5\nend\n"
                     "grass\n -8 -4\n 8 -4\n 0 -2\nend\n"
                     "object start 0 0\nobject exit 5 0\nobject food 2 1\nobject killer -3 1\n"));
  std::string game = built_game_dir();
  std::error_code ec;
  if (!game.empty())
    for (const auto& e : std::filesystem::directory_iterator(game + "/lev", ec)) {
      bytes b = get_file(e.path().string());
      if (b.empty())
        continue;
      topol t(b.data(), b.size(), "seed.lev", false);
      out.push_back(text(level_to_text(t, false)));
      if (out.size() == 2) // the internal variant once
        out.push_back(text(level_to_text(t, true)));
    }
}

static std::vector<regression> regressions() {
  // The vertices' geometry overflowed, a vertex became NaN while the level was built, and so
  // did the checksum that went into an unsigned conversion.
  return {{"a vertex at 2.9e154", text("motoflux-level 1\nvariant lev\npolygon\n 4 333\n 2.8888888888888888e154 2\n"
                                      " 0 2\nend\nobject start 37 -0\n"),
           false}};
}

const fuzztarget Fuzztarget{"leveltext", run, seeds, nullptr, regressions};
