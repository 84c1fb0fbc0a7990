// Terrain brushes: the level's ground, sky, pictures and grass pre-rendered as rows of runs.
#pragma once

#include <cstdint>

#include "geom/vekt2.h"
#include "render/terrain/rowstore.h"

class pic8;

constexpr int MAXECSETSOR = 12000;   // rows of one brush
constexpr int GRASSPROFILEMAX = 10000;   // grass profile values
constexpr int BIKEDEPTH = 500;       // depth of the bike: smaller is in front
constexpr int GRASSDEPTH = 600;         // grass tiles and the grass fill
constexpr int ROWEND = 1000000;      // length of a row's last run

// Run sources (pxsource): sky, ground, empty, texture number, then pixel addresses.
constexpr pxsource PX_SKY = 0;
constexpr pxsource PX_GROUND = 1;
constexpr pxsource PX_URES = 2;
constexpr pxsource PX_TEXTURE = 10;  // + texture number, up to 2047
constexpr pxsource PX_ADDRESS = 2048;    // pixel addresses from here on

// Truncation toward zero for brush columns and rows. Values no brush can hold (and
// values that are not numbers, from damaged levels) become a far negative column that
// every range check refuses, instead of an undefined conversion.
inline int pxtrunc(double v) { return v > -1e9 && v < 1e9 ? (int)v : -1000000000; }

// Phases of an addition (ecset::addbytesor): what it may cover.
constexpr int FAZIS_FOLDRE = 0, FAZIS_EGRE = 1, FAZIS_MINDENRE = 2, FAZIS_LYUKRA = 3;

// A run of a row of a picture or mask: its column from the left edge, its length and
// its pixels (null: the mask's texture).
struct rowpiece {
  int cx, len;
  const unsigned char* at;
};

struct nagydarab { // a compacted run
  std::int32_t hossz;
  pxsource forras;
};
struct ecsetcursor {
  int index; // pair index inside the row
  int x;     // column where that pair's run starts
};

class ecset : public rowarena {  // brush: terrain pre-rendered as rows of runs
public:
  // A lower (navigator false) or navigator brush of the current level and grid, each
  // row's crossings sorted into runs and its end set (steps before pictures and grass).
  ecset(bool navigator, double zoom);
  // Bare geometry: every row one run of ground, crossings to come; or for the upper
  // brush no rows while building: it gets them compacted, one empty run each to begin
  // with and what the lower brush puts in front of the bike (finishrows).
  ecset(vekt2 origo, double width, double height, double s, bool navigator, bool upper);
  ~ecset();
  ecset(const ecset&) = delete;
  ecset& operator=(const ecset&) = delete;

  // Full-scale form (the level's sky and ground from the graphics set).
  void kitesz(bool cursorB, pic8* view, vekt2 origo, int x1, int y1, int x2, int y2);
  // Navigator form: plain navigator colours.
  void kitesz_nav(bool cursorB, pic8* view, vekt2 origo, int x1, int y1, int x2, int y2);

  // Brush pixel of a world point.
  int column(double x) const { return pxtrunc((x - origo.x) * s); }
  int sor(double y) const { return pxtrunc((y - origo.y) * s); }

  // Building blocks, public for the tests.
  void addszakasz(vekt2 p, vekt2 d);  // add a polygon edge
  void rendez(int row);  // sort the runs of a row
  void addbytesor(pxsource forras, int depth, int x1, int x2, int row, int fazis);  // add a row of pixels from one source
  // The runs of one row of a picture or mask, placed at column x.
  void addpieces(const rowpiece* p, int n, pxsource texture, int x, int depth, int row, int fazis);
  void mergeruns();       // merge equal neighbours, textures to addresses, compaction
  void megszamol(); // compaction
  // Compaction row after row: start with room for about runs runs, then every row in
  // order; false after an error stop.
  bool startcompaction(long runs);
  bool compactrow(int row);
  void endcompaction();
  // Room for runs compacted runs in all; false after an error stop.
  bool roomfor(long runs) { return runs + 10 <= nagydarabcap || growruns(runs); }
  // Reads compacted runs of a row: (start x, length, source) for each run.
  int runcount(int row) const;
  nagydarab run(int row, int i) const;

  bool navigator;
  double s; // pixels per world unit
  double zoomv = 0; // the zoom the brush was built for
  int navscale = 1;  // navigator factor
  vekt2 origo;
  double width = 0, height = 0;
  int maxx = 0, sorszam = 0;

  buildrow rows[MAXECSETSOR];             // while building
  int rowindex[MAXECSETSOR + 1] = {}; // after compaction (one more: end of last row)
  ecsetcursor cursorA[MAXECSETSOR] = {};
  ecsetcursor cursorB[MAXECSETSOR] = {};
  nagydarab* nagydarabtomb = nullptr; // from malloc: grown in place while compacting
  int nagydarabszam = 0;
  long nagydarabcap = 0;

  void tolength(int row); // crossings to runs: the row's end set after its last crossing
  // A row's runs while building, in order.
  int buildruns(int row) const { return rows[row].size(); }
  const rowrun& buildrun(int row, int i) const { return rows[row][i]; }

private:
  void init(vekt2 origo, double width, double height, double s, bool upper);
  // Puts the gap before the run holding column x (the row's first run for a column
  // before it); false when the row ends before x.
  bool seek(buildrow& w, int x);
  bool growruns(long runs);
  buildrow* rowtoadd(int row); // null for a row outside the brush (and after an error stop)
  bool addinto(buildrow& w, pxsource forras, int depth, int x1, int x2, int fazis); // false after an error stop
  void drawrow(ecsetcursor& k, int row, unsigned char* dst, int xe1, int xe2,
                 const unsigned char* skyrow, const unsigned char* groundrow);
};

// Off: every addition to a row looks for its place from the row's first run instead of
// from the last addition (the tests build both ways).
extern bool Brushhints;
// Threads for a brush's rows: 0 as the machine offers (at most 4) and only for a large
// brush; otherwise that many for every brush with pictures (the tests build with 1, 2, 4).
extern int Brushthreads;

// The brushes of the current level.
extern ecset* Pecsetalso;  // the lower brush
extern ecset* Pecsetfelso;  // the upper brush (in front of the bike)
extern ecset* Pecsetview;  // the navigator brush

// Where an object sits in the brushes: the lower-brush corner of its 40 x 40 picture
// and its navigator-brush centre. Worked out from the object's place each time rather
// than kept per slot, because the ride's set-up reorders the slots after loading.
struct objectpixel {
  int ax, ay; // lower brush
  int nx, ny; // navigator brush
};
// hely is the object's place in the simulation's frame (y upward); needs the brushes.
objectpixel objectpixelof(vekt2 hely);

// Builds the three brushes for the current level (Ptop), its grid and graphics set,
// at zoom pixels per world unit; reszletes is the option Video Detail High.
void betoltecseteket(double zoom, bool reszletes);
void torolecseteket();  // deletes the three brushes
