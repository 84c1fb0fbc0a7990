// The segment grid: edge collection, the cell index and the two enumerations.
#include "sim/szakaszok.h"

#include <cmath>
#include <new>

#include "base/error.h"
#include "level/topol.h"

// Turns the level's polygon edges into segments and answers which of them lie near a point. The
// constructor only fills segments_; rendez must then run once to size the grid, after which
// beindexelvonalat hangs each segment into the linked lists of the cells it may touch and compact
// copies those lists into arrays. Point searches read the arrays, while cellcount and incell read
// the lists. Nodes and arrays hold pointers into segments_, so that array must not move. Both
// felsorolaskovetkezo forms share one cursor, so only one cell enumeration can run at a time.
szakaszok::szakaszok(const topol* t) {
  segments_.reset(new (std::nothrow) segment[Szakaszmaxszam]);
  if (!segments_) {
    hiba("memory szakaszoknak!");
    return;
  }
  for (int k = 0; k < MAXGYURU; k++) {
    const gyuru* g = t->polygons[k];
    if (!g || g->fu)
      continue;
    int n = g->pontszam;
    for (int i = 0; i < n; i++) {
      if (count_ >= capacity_) {
        belsohiba("szakaszok::szakaszok-ban tul sok szakasz!");
        return;
      }
      vekt2 a = g->vertices[i];
      // The last vertex joins back to the first: with n = 4, i = 3 pairs vertex 3 with vertex 0.
      vekt2 b = g->vertices[i + 1 < n ? i + 1 : 0];
      segment& s = segments_[count_++];
      s.r = vekt2(a.x, -a.y);
      // From a = (1, 2) to b = (4, 6) this gives r = (1, -2) and v = (3, -4), so r + v is b with y
      // negated.
      s.v = vekt2(b.x - a.x, -(b.y - a.y));
    }
  }
}

// The list nodes live inside the blocks, so freeing the blocks frees every cell's list.
szakaszok::~szakaszok() {
  delete[] cells_;
  while (blocks_) {
    block* next = blocks_->next;
    delete blocks_;
    blocks_ = next;
  }
}

// Needs at least one segment and runs once per object, since an existing cell table stops it.
void szakaszok::rendez(double maxtav) {
  if (count_ < 1 || cells_) {
    belsohiba("szakaszok::rendez-ben szam < 1 || cellak!");
    return;
  }
  cell_ = GRIDCELL;
  contactradius_ = maxtav;
  double minx = segments_[0].r.x, miny = segments_[0].r.y, maxx = minx, maxy = miny;
  for (int i = 0; i < count_; i++) {
    vekt2 pontok[2] = {segments_[i].r, segments_[i].r + segments_[i].v};
    for (vekt2 p : pontok) {
      if (p.x < minx)
        minx = p.x;
      if (p.y < miny)
        miny = p.y;
      if (p.x > maxx)
        maxx = p.x;
      if (p.y > maxy)
        maxy = p.y;
    }
  }
  origin_ = vekt2(minx - GRIDMARGIN, miny - GRIDMARGIN);
  // The added 1 makes up for truncation: a width of 10.5 gives 22.5 + 1 = 23.5, so 23 cells cover
  // the 22.5 needed.
  double xd = (maxx + GRIDMARGIN - origin_.x) / cell_ + 1;
  double yd = (maxy + GRIDMARGIN - origin_.y) / cell_ + 1;
  // Compared as doubles first, so a huge level cannot overflow the conversion.
  if (!(xd < GRIDMAXDIM + 1) || !(yd < GRIDMAXDIM + 1) || xd <= -1 || yd <= -1) {
    // The negated comparisons also send a NaN size here. A size of 200.9 passes and becomes 200
    // cells.
    belsohiba("xdim > 200 || ydim > 200!");
    return;
  }
  xdim_ = static_cast<int>(xd);
  ydim_ = static_cast<int>(yd);
  if (xdim_ < 0 || ydim_ < 0) {
    belsohiba("xdim > 200 || ydim > 200!");
    return;
  }
  cells_ = new (std::nothrow) list[xdim_ * ydim_ > 0 ? xdim_ * ydim_ : 1];
  if (!cells_) {
    hiba("memory!");
    return;
  }
  for (int i = 0; i < xdim_ * ydim_; i++)
    cells_[i] = {nullptr, nullptr};
  // add appends at the tail, so this loop's order becomes the order within each cell.
  for (int i = 0; i < count_; i++)
    beindexelvonalat(&segments_[i], maxtav);
  // Laid out now, so that searches of a sorted grid only read it.
  compact();
}

// Works in cell units: walks the columns the segment crosses and, in each, adds the rows its line
// reaches when widened by m. Relies on the origin and cell size set by rendez.
void szakaszok::beindexelvonalat(segment* s, double maxtav) {
  double h = hossz(s->v);
  if (h < 1e-8) {
    belsohiba("Vonal hossza tul kicsi!");
    return;
  }
  s->hossz = h;
  s->unit = vekt2(s->v.x / h, s->v.y / h);

  vekt2 r((s->r.x - origin_.x) / cell_, (s->r.y - origin_.y) / cell_);
  vekt2 v(s->v.x / cell_, s->v.y / cell_);
  double m = maxtav * 1.5 / cell_;
  // Swapping the axes of steep segments keeps the slope within -1 to 1 and v.x away from zero. A
  // vertical (0, 3) becomes (3, 0).
  bool csere = std::fabs(v.x) < std::fabs(v.y);
  if (csere) {
    r = vekt2(r.y, r.x);
    v = vekt2(v.y, v.x);
  }
  // Only the local copy is turned to run left to right; the stored segment keeps its direction.
  if (v.x < 0) {
    r = r + v;
    v = -v;
  }
  double meredek = v.y / v.x;
  double metszet = r.y - meredek * r.x;
  int i0 = r.x - m > 0 ? static_cast<int>(r.x - m) : 0;
  if (r.x + v.x + m < 0) {
    belsohiba("beindexelvonalat-ban r.x + v.x + m < 0!");
    return;
  }
  int i1 = static_cast<int>(r.x + v.x + m);
  for (int i = i0; i <= i1; i++) {
    // For r = (2.2, 3.5), v = (2, 1) and m = 0.6, column 2 has y from 3.4 to 3.9, widened to 2.8
    // to 4.5, so rows 2 to 4 get the segment.
    double y1 = meredek * i + metszet;
    double y2 = meredek * (i + 1) + metszet;
    double lo = (y1 < y2 ? y1 : y2) - m;
    double hi = (y1 > y2 ? y1 : y2) + m;
    if (hi < 0) {
      belsohiba("beindexelvonalat-ban hi < 0!");
      return;
    }
    int j0 = lo > 0 ? static_cast<int>(lo) : 0;
    int j1 = static_cast<int>(hi);
    for (int j = j0; j <= j1; j++) {
      if (csere)
        add(j, i, s);
      else
        add(i, j, s);
    }
  }
}

// Drops cells outside the grid, which the widened ranges can reach.
void szakaszok::add(int i, int j, segment* s) {
  if (i < 0 || j < 0 || i >= xdim_ || j >= ydim_)
    return;
  if (!blocks_ || used_ >= GRIDBLOCK) {
    block* b = new (std::nothrow) block;
    if (!b) {
      hiba("memory!");
      return;
    }
    b->next = nullptr;
    if (lastblock_)
      lastblock_->next = b;
    else
      blocks_ = b;
    lastblock_ = b;
    used_ = 0;
  }
  // Makes the next cellof or near rebuild the arrays before reading them.
  compacted_ = false;
  node* c = &lastblock_->nodes[used_++];
  c->seg = s;
  c->next = nullptr;
  vekt2 e = s->r + s->v;
  c->left = std::fmin(s->r.x, e.x);
  c->right = std::fmax(s->r.x, e.x);
  c->bottom = std::fmin(s->r.y, e.y);
  c->top = std::fmax(s->r.y, e.y);
  list& l = cells_[i + j * xdim_];
  if (l.last)
    l.last->next = c;
  else
    l.first = c;
  l.last = c;
}

void szakaszok::compact() {
  const int cells = xdim_ * ydim_;
  // One entry more than there are cells, so the last cell has an end too. Lists of 2, 0 and 3
  // nodes give 0, 2, 2, 5.
  cellstart_.assign(cells + 1, 0);
  boxleft_.clear();
  boxbottom_.clear();
  boxright_.clear();
  boxtop_.clear();
  boxseg_.clear();
  for (int i = 0; i < cells; i++) {
    cellstart_[i] = static_cast<int>(boxseg_.size());
    for (const node* c = cells_[i].first; c; c = c->next) {
      boxleft_.push_back(c->left);
      boxbottom_.push_back(c->bottom);
      boxright_.push_back(c->right);
      boxtop_.push_back(c->top);
      boxseg_.push_back(c->seg);
    }
  }
  cellstart_[cells] = static_cast<int>(boxseg_.size());

  qstart_.assign(4 * cells + 1, 0);
  qleft_.clear();
  qbottom_.clear();
  qright_.clear();
  qtop_.clear();
  qseg_.clear();
  // More than any rounding of a point's place in its quarter or of the search's margin.
  const double margin = contactradius_ + 1e-6 + 1e-6 + 1e-12 * (std::fabs(origin_.x) + std::fabs(origin_.y) + xdim_ + ydim_);
  for (int c = 0; c < cells; c++)
    for (int q = 0; q < 4; q++) {
      qstart_[4 * c + q] = static_cast<int>(qseg_.size());
      // Bit 0 of q picks the right half and bit 1 the upper half, matching the index that near
      // computes.
      const double x0 = origin_.x + ((c % xdim_) + 0.5 * (q & 1)) * GRIDCELL;
      const double y0 = origin_.y + ((c / xdim_) + 0.5 * (q >> 1)) * GRIDCELL;
      const double x1 = x0 + 0.5 * GRIDCELL, y1 = y0 + 0.5 * GRIDCELL;
      for (int i = cellstart_[c]; i < cellstart_[c + 1]; i++) {
        // A box near several quarters is copied into each of them.
        if (boxleft_[i] > x1 + margin || boxright_[i] < x0 - margin || boxbottom_[i] > y1 + margin ||
            boxtop_[i] < y0 - margin)
          continue;
        qleft_.push_back(boxleft_[i]);
        qbottom_.push_back(boxbottom_[i]);
        qright_.push_back(boxright_[i]);
        qtop_.push_back(boxtop_[i]);
        qseg_.push_back(boxseg_[i]);
      }
    }
  qstart_[4 * cells] = static_cast<int>(qseg_.size());
  compacted_ = true;
}

void szakaszok::cellstop(bool nocells) {
  if (nocells)
    belsohiba("felsorolasreset-ben !cellak!");
  else
    belsohiba("felsorolasreset-ben cx > xdim || cy > ydim!");
}

// After a stop both cursors are 0, so the next call returns null.
void szakaszok::felsorolasreset(vekt2 p) {
  cursor_ = cursorend_ = 0;
  cellof(p, cursor_, cursorend_);
}

segment* szakaszok::felsorolaskovetkezo() {
  if (cursor_ >= cursorend_)
    return nullptr;
  return boxseg_[cursor_++];
}

segment* szakaszok::felsorolaskovetkezo(vekt2 p, double r) {
  // The margin dwarfs any rounding of the contact test, so the result is the
  // same as testing every segment.
  const double m = r + 1e-6;
  for (int i = cursor_; i < cursorend_; i++) {
    if (p.x + m < boxleft_[i] || p.x - m > boxright_[i] || p.y + m < boxbottom_[i] || p.y - m > boxtop_[i])
      continue;
    // Entries passed over are not looked at again until the next reset, even if a later call gives
    // another p or r.
    cursor_ = i + 1;
    return boxseg_[i];
  }
  cursor_ = cursorend_;
  return nullptr;
}

void szakaszok::sorreset() { rowcursor_ = 0; }

// Has its own cursor, so it can run in the middle of a cell enumeration.
segment* szakaszok::sorkovetkezo() {
  if (rowcursor_ >= count_)
    return nullptr;
  return &segments_[rowcursor_++];
}

int szakaszok::cellcount(int i, int j) const {
  if (!cells_ || i < 0 || j < 0 || i >= xdim_ || j >= ydim_)
    return -1;
  int n = 0;
  for (const node* c = cells_[i + j * xdim_].first; c; c = c->next)
    n++;
  return n;
}

bool szakaszok::incell(int i, int j, int k) const {
  if (!cells_ || i < 0 || j < 0 || i >= xdim_ || j >= ydim_ || k < 0 || k >= count_)
    return false;
  // A segment is known by its address in segments_, so equal coordinates in another slot do not
  // match.
  for (const node* c = cells_[i + j * xdim_].first; c; c = c->next)
    if (c->seg == &segments_[k])
      return true;
  return false;
}
