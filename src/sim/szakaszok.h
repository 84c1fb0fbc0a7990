// The segment grid: the level's solid edges in the simulation frame, indexed by square cells.
#pragma once

#include <memory>
#include <vector>

#include "geom/vekt2.h"

class topol;

constexpr int Szakaszmaxszam = 5130;   // most segments one level may have
constexpr double GRIDCELL = 1.0;   // edge of a grid cell
constexpr double GRIDMARGIN = 6.0;   // added around the segments' bounding box
constexpr int GRIDMAXDIM = 200;     // most cells per axis
constexpr int GRIDBLOCK = 500;      // list nodes per allocated block

// One polygon edge (segment) with y negated.
struct segment {
  vekt2 r;       // start point
  vekt2 v;       // edge vector
  vekt2 unit;  // unit direction (set by rendez)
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
  void beindexelvonalat(segment* s, double maxtav);

  // Enumeration of the cell that holds p, in the order the segments were added:
  // start it, then take the next segment (null at the end).
  void felsorolasreset(vekt2 p);
  segment* felsorolaskovetkezo();
  // The same, passing over segments whose bounding box lies farther than r from
  // p (a little more, so that none that could touch is ever passed over).
  segment* felsorolaskovetkezo(vekt2 p, double r);
  // The segments of the cell that holds p (the cell felsorolasreset picks), in the same
  // order: entries first to last (exclusive) of the box arrays below, for searches that
  // test several boxes at once. Empty where felsorolasreset stops.
  inline void cellof(vekt2 p, int& first, int& last);
  const double* boxleft() const { return boxleft_.data(); }
  const double* boxbottom() const { return boxbottom_.data(); }
  const double* boxright() const { return boxright_.data(); }
  const double* boxtop() const { return boxtop_.data(); }
  segment* const* boxseg() const { return boxseg_.data(); }
  // The segments that a circle of radius r about p may touch: entries first to last of
  // the arrays, those of p's quarter of its cell whose box lies near that quarter when r
  // is within the grid's contact radius, else the cell's. In the cell's order; each one
  // the cell search would pass over by its box alone is all that is left out.
  struct boxes {
    const double *left, *bottom, *right, *top;
    segment* const* seg;
    int first = 0, last = 0;
  };
  inline boxes near(vekt2 p, double r);
  // Enumeration of all segments in storage order (the row): start, next.
  void sorreset();
  segment* sorkovetkezo();

  int count() const { return count_; }                   // segments in use
  segment* segmentat(int i) { return &segments_[i]; }       // segment i
  int xdim() const { return xdim_; }
  int ydim() const { return ydim_; }
  vekt2 origo() const { return origin_; }               // lower-left corner of cell (0, 0)
  double cellsize() const { return cell_; }         // cell size
  // Segments in the list of cell (i, j), for inspection; -1 outside the grid or before rendez.
  int cellcount(int i, int j) const;
  // Whether segment index k is in the list of cell (i, j).
  bool incell(int i, int j, int k) const;

 private:
  struct node { // list node
    segment* seg;     // the segment
    node* next;  // next node of the cell
    double left, bottom, right, top; // the segment's bounding box, read without touching it
  };
  struct block { // block of nodes
    node nodes[GRIDBLOCK]; // nodes
    block* next;                     // next block
  };
  struct list { // one cell's list
    node* first;   // first node
    node* last; // last node
  };
  void add(int i, int j, segment* s); // appends s to cell (i, j)
  void compact();                      // lays the cell lists out as arrays
  void cellstop(bool nocells);         // the stops of a search outside the grid or before rendez
  // The cell of p and its grid coordinates; -1 after the stop for a point outside the grid.
  inline int cellindex(vekt2 p, double& gx, double& gy, int& cx, int& cy);

  std::unique_ptr<segment[]> segments_;  // the segments
  int capacity_ = Szakaszmaxszam;   // capacity
  int count_ = 0;                     // segments in use
  int rowcursor_ = 0;                // storage cursor
  list* cells_ = nullptr;          // cell table
  int xdim_ = 1, ydim_ = 1;
  double cell_ = GRIDCELL;      // cell size
  vekt2 origin_;                      // origin
  // The cell lists as arrays, cell after cell (the searches walk these; the lists
  // are what indexing builds): entries cellstart_[c] to cellstart_[c + 1] are cell c's.
  std::vector<double> boxleft_, boxbottom_, boxright_, boxtop_;
  std::vector<segment*> boxseg_;
  std::vector<int> cellstart_;
  // The same for each quarter of each cell (4 c + left/right + 2 bottom/top), holding the
  // entries whose box lies within contactradius_ (and a margin) of the quarter.
  std::vector<double> qleft_, qbottom_, qright_, qtop_;
  std::vector<segment*> qseg_;
  std::vector<int> qstart_;
  double contactradius_ = 0.0; // the contact radius of rendez; the quarters serve radii up to it
  bool compacted_ = false; // the arrays hold every list
  int cursor_ = 0, cursorend_ = 0; // the enumeration's place in the arrays
  block* blocks_ = nullptr;      // first block
  block* lastblock_ = nullptr; // last block
  int used_ = 0;              // nodes used in the last block
};

// The segment grid of the current level (World's); present only while it is loaded for play.
extern szakaszok*& Pgrid;

inline int szakaszok::cellindex(vekt2 p, double& gx, double& gy, int& cx, int& cy) {
  // The cell is always GRIDCELL wide: a division by the constant one costs nothing.
  gx = (p.x - origin_.x) / GRIDCELL;
  gy = (p.y - origin_.y) / GRIDCELL;
  // Far points are refused before the conversion, which could not hold them.
  if (gx >= xdim_ + 1 || gy >= ydim_ + 1) [[unlikely]] {
    cellstop(false);
    return -1;
  }
  cx = gx > 0 ? static_cast<int>(gx) : 0;
  cy = gy > 0 ? static_cast<int>(gy) : 0;
  if (cx == xdim_)
    cx = xdim_ - 1;
  if (cy == ydim_)
    cy = ydim_ - 1;
  return cx + cy * xdim_;
}

inline void szakaszok::cellof(vekt2 p, int& first, int& last) {
  first = last = 0;
  if (!cells_ || !compacted_) [[unlikely]] {
    if (!cells_) {
      cellstop(true);
      return;
    }
    compact();
  }
  double gx, gy;
  int cx, cy;
  const int c = cellindex(p, gx, gy, cx, cy);
  if (c < 0) [[unlikely]]
    return;
  first = cellstart_[c];
  last = cellstart_[c + 1];
}

inline szakaszok::boxes szakaszok::near(vekt2 p, double r) {
  boxes b{boxleft_.data(), boxbottom_.data(), boxright_.data(), boxtop_.data(), boxseg_.data()};
  if (!cells_ || !compacted_) [[unlikely]] {
    cellof(p, b.first, b.last);
    b = {boxleft_.data(), boxbottom_.data(), boxright_.data(), boxtop_.data(), boxseg_.data(), b.first, b.last};
    return b;
  }
  double gx, gy;
  int cx, cy;
  const int c = cellindex(p, gx, gy, cx, cy);
  if (c < 0) [[unlikely]]
    return b;
  const double fx = gx - cx, fy = gy - cy;
  if (r <= contactradius_ && fx >= 0 && fx < 1 && fy >= 0 && fy < 1) {
    const int q = 4 * c + (fx >= 0.5 ? 1 : 0) + (fy >= 0.5 ? 2 : 0);
    return {qleft_.data(), qbottom_.data(), qright_.data(), qtop_.data(), qseg_.data(), qstart_[q], qstart_[q + 1]};
  }
  b.first = cellstart_[c];
  b.last = cellstart_[c + 1];
  return b;
}
