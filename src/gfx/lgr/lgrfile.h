// The graphics set of a level: bike parts, object animations, grass, textures, masks, pictures, palette.
#pragma once

#include <cstdint>

class pic8;
class paletta;

// Limits of one set.
constexpr int MAXLGRENTRY = 3500;   // entries in the file
constexpr int MINLGRENTRY = 10;
constexpr int MAXPICTURESLST = 3010; // pictures.lst lines
constexpr int MAXLGRPICTURE = 1000;     // pictures (kind 100)
constexpr int MAXLGRTEXTURE = 100;  // textures (kind 101, plus "qgrass")
constexpr int MAXLGRMASK = 200;    // masks (kind 102)
constexpr int MAXGRASS = 100;          // grass pieces
constexpr int MAXFRAME = 1000;      // frames of one animation
constexpr int MAXFOOD = 9;
constexpr int ANIMSIZE = 40;       // animation frames are 40 x 40
constexpr int KISKEPSTRIDE = 256;   // row stride of a kiskep
constexpr int LGRNAMESLOT = 12;     // bytes of a name slot (8 characters used)

// File format constants (shared with the writer in lgrwrite.h).
constexpr int LGR_ENTRYNAME = 20;
constexpr int LGR_MAXENTRYSIZE = 10000000;
constexpr std::int32_t LGR_ENDMARK = 187565543;
constexpr std::int32_t LGR_LSTVERSION = 1002;
constexpr int LGR_LSTNAME = 10;
constexpr int LGRKIND_PICTURE = 100, LGRKIND_TEXTURE = 101, LGRKIND_MASK = 102;
// Transparency codes of pictures.lst.
constexpr int TRANSP_NONE = 10, TRANSP_ZERO = 11, TRANSP_UL = 12, TRANSP_UR = 13, TRANSP_LL = 14,
              TRANSP_LR = 15;
constexpr int LGR_RUNAREA = 600000;  // work area of a picture's run data
constexpr int LGR_RUNMAX = 60000;    // largest count in run data
constexpr int LGR_MASKPAIRS = 19991; // work area of a mask's run list
constexpr double ANIMFRAMETIME = 0.014;    // game time per animation frame
constexpr int GRASSDISTANCE = 450;

// A small picture for rotated drawing: rows of 256 bytes.
struct kiskep {
  unsigned char transparent = 0; // transparent colour: the colour of pixel (0, 0)
  int xsize = 0, ysize = 0;   // both at most 255
  int meret = 0;              // ysize * 256
  unsigned char* kep = nullptr; // row y starts at kep + y * 256, top row first
  ~kiskep();
};

// Frames of 40 x 40 sprites; frame rows are stored upside down (bottom row first).
struct anim {
  int framecount = 0;
  pic8* frames[MAXFRAME] = {};
  pic8* frame_at(double t) const; // frame trunc(t / 0.014) modulo the count
  pic8* frame(int i) const;       // index outside 0 .. count-1: internal error
  ~anim();
};

// The parts of one bike and rider.
enum bikepart {
  MK_BIKE1, MK_BIKE2, MK_BIKE3, MK_BIKE4, MK_BODY, MK_THIGH, MK_LEG, MK_WHEEL, MK_SUSP1, MK_SUSP2,
  MK_FORARM, MK_UPARM, MK_HEAD, MK_COUNT
};
struct mkepek {
  kiskep* kep[MK_COUNT] = {};
};

// A placed-picture source in run form: per row a 2-byte skip, then (2-byte opaque count,
// pixels, 2-byte skip)*, then 255, 255. Counts are big-endian.
struct lgrpicture {
  char nev[LGRNAMESLOT] = {};
  int distance = 0, clipping = 0, xsize = 0, ysize = 0;
  unsigned char* runs = nullptr;
  int runlength = 0; // bytes of runs
};
// Mask run list: (length, kind) pairs, kind 0 transparent, 1 opaque, 2 end of row.
struct lgrmask {
  char nev[LGRNAMESLOT] = {};
  int xsize = 0, ysize = 0;
  std::int32_t* runs = nullptr; // 2 * paircount values
  int paircount = 0;
};
struct lgrtexture {
  char nev[LGRNAMESLOT] = {};
  pic8* kep = nullptr; // upside down, tiled to at least 600 wide
  int distance = 0, clipping = 0;
  int fu = 0;          // grass texture ("qgrass")
  int period = 0;      // untiled width
};
struct lgrgrass {
  pic8* kep = nullptr;
  int up = 0; // 1 for "qup_", 0 for "qdown_"
};

// Interface colour slots of "qcolors.pcx".
constexpr int COLOR_NAVGROUND = 1, COLOR_NAVSKY = 2, COLOR_NAVFRAME = 3, COLOR_4 = 4, COLOR_BIKEA = 5,
              COLOR_BIKEB = 6, COLOR_EXIT = 7, COLOR_FOOD = 8, COLOR_KILLER = 9;

// Everything a set owns. A base of its own, so that what a half-read set holds is
// freed even when reading ends in an error stop.
struct lgrcontent {
  lgrcontent() = default;
  ~lgrcontent();
  lgrcontent(const lgrcontent&) = delete;
  lgrcontent& operator=(const lgrcontent&) = delete;

  lgrpicture kepek[MAXLGRPICTURE];
  int picturecount = 0;
  lgrmask masks[MAXLGRMASK];
  int maskcount = 0;
  lgrtexture textures[MAXLGRTEXTURE]; // sorted by name, "qgrass" last
  int texturecount = 0;
  lgrgrass grasses[MAXGRASS]; // file order
  int grasscount = 0;

  mkepek bikes[2];
  kiskep* flag = nullptr;
  anim* killer = nullptr;
  anim* exit = nullptr;
  anim* food[MAXFOOD] = {};
  int foodcount = 0;
  pic8* frame = nullptr; // "qframe.pcx"

  paletta* pal = nullptr;
  unsigned char paltomb[768] = {}; // 6-bit components
  unsigned char idonegtomb[256] = {};

  unsigned char uicolors[10] = {}; // interface colours, slots 1 to 9
  // Short pixel patterns for the renderers: slots 5, 6 then slot 4 twice; 7 and 9 thrice.
  unsigned char bikemarker[4] = {};
  unsigned char exitmarker[3] = {};
  unsigned char killermarker[3] = {};
  unsigned char navground[640] = {}; // slot 1
  unsigned char navsky[640] = {};    // slot 2

  int hasgrass = 0;       // "qgrass" exists
  int grassdrawable = 0; // and at least two grass pieces

  // The current level's ground and sky, widened to beyond 640 plus one period.
  pic8* groundpic = nullptr;
  pic8* skypic = nullptr;
  char groundname[LGRNAMESLOT] = {};
  char skyname[LGRNAMESLOT] = {};
  int groundperiod = 0, skyperiod = 0;

  // The editor's chosen picture for placing (emptied by every load).
  char chosenpicture[10] = {}, chosenmask[10] = {}, chosentexture[10] = {};

  char nev[16] = {};

protected:
  pic8* bikepics[2] = {}; // while reading: the bike pictures before they are cut
  pic8* colors = nullptr; // while reading: "qcolors.pcx"
};

class lgrfile : public lgrcontent {
public:
  explicit lgrfile(const char* name); // reads "lgr/" + name + ".lgr"
  ~lgrfile();

  // Lookup by name without regard to case; -1 when missing or empty.
  int pictureindex(const char* name) const;
  int maskindex(const char* name) const;
  int textureindex(const char* name) const;
  // Rebuilds groundpic / skypic when the names differ from the ones last built.
  void leveltextures(const char* ground, const char* sky);

private:
  void read(const char* path);
  bool add_picture(pic8* kep, const char* name, int distance, int clipping, int transp);
  bool add_texture(pic8* kep, const char* name, int distance, int clipping, int fu);
  bool add_mask(pic8* kep, const char* name, int transp);
  bool sort_and_check();
  void make_palette();
};

// The current graphics set.
extern lgrfile* Plgr;

// Contrast table of a 6-bit palette: darkest colour for colours with a bright component.
void make_idonegtomb(const unsigned char* pal6, unsigned char* out);
