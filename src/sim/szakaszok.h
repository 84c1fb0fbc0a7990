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

// One polygon edge with y negated.
struct szakasz {
  vekt2 r;       // start point
  vekt2 v;       // edge vector
  vekt2 egyseg;  // unit direction (set by rendez)
  double hossz = 0.0; // length (set by rendez)
};

class szakaszok {
 public:
  // Collects the edges of every non-grass polygon of the level.
  explicit szakaszok(const topol* t);
  ~szakaszok();
  szakaszok(const szakaszok&) = delete;
  szakaszok& operator=(const szakaszok&) = delete;

  // Completes the records and builds the grid for contact radii up to maxtav.
  void rendez(double maxtav);
  void beindexelvonalat(szakasz* s, double maxtav);

  // Enumeration of the cell that holds p, in the order the segments were added.
  void felsorolasreset(vekt2 p);
  szakasz* felsorolaskovetkezo();
  // Enumeration of all segments in storage order.
  void sorreset();
  szakasz* sorkovetkezo();

  int szam() const { return szam_; }
  szakasz* szakaszp(int i) { return &tomb_[i]; }
  int xdim() const { return xdim_; }
  int ydim() const { return ydim_; }
  vekt2 origo() const { return origo_; }
  double cellameret() const { return cella_; }
  // Segments in the list of cell (i, j), for inspection; -1 outside the grid or before rendez.
  int cellaszam(int i, int j) const;
  // Whether segment index k is in the list of cell (i, j).
  bool cellaban(int i, int j, int k) const;

 private:
  struct csomopont {
    szakasz* sz;
    csomopont* kov;
  };
  struct blokk {
    csomopont csomok[SZAKASZBLOKK];
    blokk* kov;
  };
  struct lista {
    csomopont* elso;
    csomopont* utolso;
  };
  void hozzaad(int i, int j, szakasz* s);

  std::unique_ptr<szakasz[]> tomb_;
  int kapacitas_ = Szakaszmaxszam;
  int szam_ = 0;
  int sorkurzor_ = 0;
  lista* cellak_ = nullptr;
  int xdim_ = 1, ydim_ = 1;
  double cella_ = SZAKASZCELLA;
  vekt2 origo_;
  csomopont* cellakurzor_ = nullptr;
  blokk* blokkok_ = nullptr;      // first block
  blokk* utolsoblokk_ = nullptr;
  int hasznalt_ = 0;              // nodes used in the last block
};

// The segment grid of the current level (World's); present only while it is loaded for play.
extern szakaszok*& Pszakaszok;
