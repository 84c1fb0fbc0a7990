// levelpic: renders a level with the terrain brushes and its objects into a PNG picture.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/files.h"
#include "gfx/lgr/lgrfile.h"
#include "gfx/pic8.h"
#include "play/load/loadlevel.h"
#include "play/load/picfit.h"
#include "level/topol.h"
#include "platform/headless/headless.h"
#include "render/terrain/ecset.h"
#include "sim/szakaszok.h"
#include "sim/world.h"
#include "toolrun.h"

static const char* const USAGE =
    "usage: levelpic LEVEL.lev OUT.png X Y W H [detail]\n"
    "  Renders W x H pixels of the level file LEVEL.lev (a path) whose upper-left corner is\n"
    "  the level point (X, Y) (level units, y downward, as in the editor) at 48 pixels per\n"
    "  unit, with ground, sky, pictures, grass and objects, in the level's graphics set from\n"
    "  lgr/ (of the working directory when it has one, else beside this program).\n"
    "  detail: 'high' (default) or 'low' (only ground and sky).\n"
    "  The sky is fixed to the view as in the game; above the game's 480 rows it carries on\n"
    "  in its top colour.\n";

// Rows are stored bottom-up; the palette has six-bit components.
static bool write_png(const char* path, const pic8& p, const unsigned char* pal6) {
  return headless::write_png(path, p.xsize, p.ysize, [&](int y, std::uint8_t* row) {
    const unsigned char* src = p.sor[p.ysize - 1 - y];
    for (int x = 0; x < p.xsize; ++x)
      for (int k = 0; k < 3; ++k)
        row[3 * x + k] = (std::uint8_t)(pal6[3 * src[x] + k] * 4);
  });
}

// The game's sky is fixed to the screen and only as tall as its texture, which fills a
// 480-row view. A taller picture would show the texture again above it; instead the top
// rows of the sky carry on upward.
static void tall_sky(int h) {
  pic8* sk = Plgr->skypic;
  if (!sk || sk->ysize >= h)
    return;
  pic8* t = new pic8(sk->xsize, h);
  const int keep = sk->ysize, band = keep < 4 ? keep : 4; // whole dither cycles
  for (int y = 0; y < h; ++y) {
    int from = y < keep ? y : keep - band + (y - keep) % band;
    std::memcpy(t->sor[y], sk->sor[from], (size_t)sk->xsize);
  }
  delete sk;
  Plgr->skypic = t;
}

int main(int argc, char** argv) {
  tool_start("levelpic");
  if (argc != 7 && argc != 8)
    return tool_usage(USAGE);
  const double X = std::atof(argv[3]), Y = std::atof(argv[4]);
  const int W = std::atoi(argv[5]), H = std::atoi(argv[6]);
  const bool high = argc < 8 || std::strcmp(argv[7], "low") != 0;
  if (W < 2 || H < 2 || W > 20000 || H > 20000)
    return tool_usage(USAGE);
  std::vector<std::uint8_t> data;
  if (!tool_read(argv[1], data) || data.empty())
    return tool_fault("cannot read %s", argv[1]);
  std::error_code ec;
  const std::string out_path = std::filesystem::absolute(argv[2], ec).string();
  if (!tool_enter_game_dir())
    return 1;
  headless backend;
  Platform = &backend;
  try {
    const double zoom = 48.0;
    Ptop = new topol(data.data(), data.size(), argv[1], false);
    loadlgrfile(Ptop->lgrname);
    pic_selejtez(Ptop, Plgr, 1.0 / zoom);
    setlevel(Ptop);
    betoltecseteket(zoom, high);

    tall_sky(H);
    ecset& lo = *Pecsetalso;
    // The view's lower-left corner in the brushes' frame (y up).
    vekt2 o(X, -(Y + H / zoom));
    int xe = lo.column(o.x), re = lo.sor(o.y);
    if (xe < 20 || xe + W > lo.maxx - 20 || re < 20 || re + H > lo.sorszam - 20)
      return tool_fault("the rectangle leaves the level's margins (%g x %g units around it)", 10000 / zoom,
                        1000 / zoom);
    pic8 out(W, H);
    // The sky and ground rows are good for 640 pixels at a time.
    for (int x0 = 0; x0 < W; x0 += 640) {
      int w = W - x0 < 640 ? W - x0 : 640;
      if (w < 2)
        w = 2, x0 = W - 2;
      vekt2 oo(o.x + x0 / zoom, o.y);
      lo.kitesz(false, &out, oo, x0, 0, x0 + w - 1, H - 1);
      int vx = lo.column(oo.x), vy = lo.sor(oo.y);
      for (int i = 0; i < MAXKEREK && Ptop->objects[i]; ++i) {
        const kerek& k = *Ptop->objects[i];
        anim* a = k.tipus == KEREK_EXIT ? Plgr->exit : k.tipus == KEREK_KILLER ? Plgr->killer
                  : k.tipus == KEREK_FOOD ? Plgr->food[(k.animation < 0 ? 0 : k.animation) % Plgr->foodcount] : nullptr;
        if (!a)
          continue;
        pic8 strip_view(w, H); // clip each object to this stretch of columns
        objectpixel kp = objectpixelof(vekt2(k.r.x, -k.r.y));
        int px = kp.ax - vx, py = kp.ay - vy;
        if (px < -40 || px >= w || py < -40 || py >= H)
          continue;
        for (int r = 0; r < H; ++r)
          std::memcpy(strip_view.sor[r], out.sor[r] + x0, (size_t)w);
        blt8(&strip_view, a->frame(0), px, py);
        for (int r = 0; r < H; ++r)
          std::memcpy(out.sor[r] + x0, strip_view.sor[r], (size_t)w);
      }
      Pecsetfelso->kitesz(false, &out, oo, x0, 0, x0 + w - 1, H - 1);
    }
    if (!write_png(out_path.c_str(), out, Plgr->paltomb))
      return tool_fault("cannot write %s", argv[2]);
  } catch (const program_exit&) {
    return 1; // the stop has told its fault
  }
  return 0;
}
