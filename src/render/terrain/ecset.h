// Terrain brushes: the level's ground, sky, pictures and grass pre-rendered as rows of runs.
#pragma once

#include <cstdint>

#include "geom/vekt2.h"

class pic8;

constexpr int MAXECSETSOR = 12000;   // rows of one brush
constexpr int ECSETBLOCK = 10000;    // nodes per pool block
constexpr int GRASSPROFILEMAX = 10000;   // grass profile values
constexpr int BIKEDEPTH = 500;       // depth of the bike: smaller is in front
constexpr int GRASSDEPTH = 600;         // grass tiles and the grass fill
constexpr int ROWEND = 1000000;      // length of a row's last run

// Run source. The code ranges keep sky, ground, empty, texture number and pixel
// address apart; on 64-bit machines the address is stored whole.
using pxsource = std::uintptr_t;
constexpr pxsource PX_SKY = 0;
constexpr pxsource PX_GROUND = 1;
constexpr pxsource PX_URES = 2;
constexpr pxsource PX_TEXTURE = 10;  // + texture number, up to 2047
constexpr pxsource PX_ADDRESS = 2048;    // pixel addresses from here on

// Truncation toward zero for brush columns and rows. Values no brush can hold (and
// values that are not numbers, from damaged levels) become a far negative column that
// every range check refuses, instead of an undefined conversion.
inline int pxtrunc(double v) { return v > -1e9 && v < 1e9 ? (int)v : -1000000000; }

// Phases of ecset::beepitegymadarabnyit.
constexpr int FAZIS_FOLDRE = 0, FAZIS_EGRE = 1, FAZIS_MINDENRE = 2, FAZIS_LYUKRA = 3;

struct mdarab { // a run while building
  mdarab* next;
  int hossz; // x of the run's start while a row is first built
  int depth;
  pxsource forras;
};
struct mdarabblokk {
  mdarabblokk* next;
  mdarab nodes[ECSETBLOCK];
};
struct nagydarab { // a compacted run
  std::int32_t hossz;
  pxsource forras;
};
struct ecsetcursor {
  int index; // pair index inside the row
  int x;     // column where that pair's run starts
};

// The node pool of a brush being built. A base of its own, so that a brush whose
// building ends in an error stop still gives its blocks back.
struct ecsetpool {
  mdarabblokk* elsotomb = nullptr;
  mdarabblokk* current = nullptr;
  int used = 0;
  ~ecsetpool() { deletemdarabok(); }
  void deletemdarabok();
  mdarabblokk* newblock(); // an empty block (next unset), or null when memory runs out
  // Blocks are cut from slabs of 2 MB, freed together: a large brush's slabs are asked
  // for as huge pages, so that filling them does not fault on every 4 KB page.
  void* slabs = nullptr;
  int slabfree = 0; // blocks not yet cut from the newest slab
};

class ecset : public ecsetpool {  // brush: terrain pre-rendered as rows of runs
public:
  // A lower (navigator false) or navigator brush of the current level and grid,
  // its rows built, sorted and in length form (steps before pictures and grass).
  ecset(bool navigator, double zoom);
  // Bare geometry: every row one run (ground in position form, or for the upper
  // brush empty in length form).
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
  void foldmutatocsere(int row);  // swap ground and sky where polygons nest (ground pointer swap)
  void mergeruns();       // merge equal neighbours, textures to addresses, compaction
  // Compaction; counted: rowindex already holds every row's run count.
  void megszamol(bool counted = false);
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

  mdarab* sorok[MAXECSETSOR] = {};    // while building
  int rowindex[MAXECSETSOR + 1] = {}; // after compaction (one more: end of last row)
  ecsetcursor cursorA[MAXECSETSOR] = {};
  ecsetcursor cursorB[MAXECSETSOR] = {};
  nagydarab* nagydarabtomb = nullptr;
  int nagydarabszam = 0;
  bool hugeruns = false; // nagydarabtomb asked for as huge pages

  mdarab* newnode();
  void tolength(int row); // positions to lengths
  void forgethints();     // after runs are taken out of rows
  // Copies every row's runs into a new pool, row after row, so that the passes over
  // all rows read memory in order instead of jumping between the blocks the runs were
  // first taken from. Rows keep every run, in order.
  void rowordernodes();
  long nodecount() const; // nodes the pool has given out

private:
  void init(vekt2 origo, double width, double height, double s, bool upper);
  mdarab* rowends[MAXECSETSOR] = {}; // last node of each row while first built
  // Where the last addition to a row began: the run before the first one it touched
  // (which keeps its place and its start whatever the addition does) and that run's
  // start column. Pictures and grass go in mostly from left to right, so the next
  // addition to the row walks on from there instead of from the row's first run.
  struct rowhint {
    mdarab* node;
    int x;
  };
  rowhint hints[MAXECSETSOR] = {};
  mdarab* beepitegymadarabnyit(int row, mdarab* p, mdarab* q, int b, int g, pxsource a, int c, int d,
                               int e, int fazis, bool& joined);
  void drawrow(ecsetcursor& k, int row, unsigned char* dst, int xe1, int xe2,
                 const unsigned char* skyrow, const unsigned char* groundrow);
};

// Off: every addition to a row walks it from its first run, and a large brush's runs
// stay where they were first made (the tests build both ways).
extern bool Brushhints;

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
