// The segment grid: the level's solid edges in the simulation frame, indexed by square cells.
#pragma once

#include <memory>

#include "geom/vekt2.h"

class topol;

constexpr int Szakaszmaxszam = 5130;   // most segments one level may have
constexpr double SZAKASZCELLA = 1.0;   // edge of a grid cell
constexpr double SZAKASZMARGO = 6.0;   // added around the segments' bounding box
constexpr int SZAKASZMAXDIM = 200;     // most cells per axis
constexpr int SZAKASZBLOKK = 500;      // list nodes per allocated block

// One polygon edge (segment) with y negated.
struct szakasz {
  vekt2 r;       // start point
  vekt2 v;       // edge vector
  vekt2 egyseg;  // unit direction (set by rendez)
  double hossz = 0.0; // length (set by rendez)
};

// The segment grid (segments).
class szakaszok {
 public:
  // Collects the edges of every non-grass polygon of the level.
  explicit szakaszok(const topol* t);
  ~szakaszok();
  szakaszok(const szakaszok&) = delete;
  szakaszok& operator=(const szakaszok&) = delete;

  // Sorts: completes the records and builds the grid for contact radii up to maxtav.
  void rendez(double maxtav);
  // Indexes one segment into every cell it may touch.
  void beindexelvonalat(szakasz* s, double maxtav);

  // Enumeration of the cell that holds p, in the order the segments were added:
  // start it, then take the next segment (null at the end).
  void felsorolasreset(vekt2 p);
  szakasz* felsorolaskovetkezo();
  // Enumeration of all segments in storage order (the row): start, next.
  void sorreset();
  szakasz* sorkovetkezo();

  int szam() const { return szam_; }                   // segments in use
  szakasz* szakaszp(int i) { return &tomb_[i]; }       // segment i
  int xdim() const { return xdim_; }
  int ydim() const { return ydim_; }
  vekt2 origo() const { return origo_; }               // lower-left corner of cell (0, 0)
  double cellameret() const { return cella_; }         // cell size
  // Segments in the list of cell (i, j), for inspection; -1 outside the grid or before rendez.
  int cellaszam(int i, int j) const;
  // Whether segment index k is in the list of cell (i, j).
  bool cellaban(int i, int j, int k) const;

 private:
  struct csomopont { // list node
    szakasz* sz;     // the segment
    csomopont* kov;  // next node of the cell
  };
  struct blokk { // block of nodes
    csomopont csomok[SZAKASZBLOKK]; // nodes
    blokk* kov;                     // next block
  };
  struct lista { // one cell's list
    csomopont* elso;   // first node
    csomopont* utolso; // last node
  };
  void hozzaad(int i, int j, szakasz* s); // appends s to cell (i, j)

  std::unique_ptr<szakasz[]> tomb_;  // the segments
  int kapacitas_ = Szakaszmaxszam;   // capacity
  int szam_ = 0;                     // segments in use
  int sorkurzor_ = 0;                // storage cursor
  lista* cellak_ = nullptr;          // cell table
  int xdim_ = 1, ydim_ = 1;
  double cella_ = SZAKASZCELLA;      // cell size
  vekt2 origo_;                      // origin
  csomopont* cellakurzor_ = nullptr; // cell cursor
  blokk* blokkok_ = nullptr;      // first block
  blokk* utolsoblokk_ = nullptr; // last block
  int hasznalt_ = 0;              // nodes used in the last block
};

// The segment grid of the current level (World's); present only while it is loaded for play.
extern szakaszok*& Pszakaszok;
