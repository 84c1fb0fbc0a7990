// The segment grid: edge collection, the cell index and the two enumerations.
#include "sim/szakaszok.h"

#include <new>

#include "base/error.h"
#include "level/topol.h"

szakaszok::szakaszok(const topol* t) {
  tomb_.reset(new (std::nothrow) szakasz[Szakaszmaxszam]);
  if (!tomb_) {
    hiba("memory szakaszoknak!");
    return;
  }
  for (int k = 0; k < MAXGYURU; k++) {
    const gyuru* g = t->polygons[k];
    if (!g || g->fu)
      continue;
    int n = g->pontszam;
    for (int i = 0; i < n; i++) {
      if (szam_ >= kapacitas_) {
        belsohiba("szakaszok::szakaszok-ban tul sok szakasz!");
        return;
      }
      vekt2 a = g->vertices[i];
      vekt2 b = g->vertices[i + 1 < n ? i + 1 : 0];
      szakasz& s = tomb_[szam_++];
      s.r = vekt2(a.x, -a.y);
      s.v = vekt2(b.x - a.x, -(b.y - a.y));
    }
  }
}

szakaszok::~szakaszok() {
  delete[] cellak_;
  while (blokkok_) {
    blokk* kov = blokkok_->kov;
    delete blokkok_;
    blokkok_ = kov;
  }
}

void szakaszok::rendez(double maxtav) {
  if (szam_ < 1 || cellak_) {
    belsohiba("szakaszok::rendez-ben szam < 1 || cellak!");
    return;
  }
  cella_ = SZAKASZCELLA;
  double minx = tomb_[0].r.x, miny = tomb_[0].r.y, maxx = minx, maxy = miny;
  for (int i = 0; i < szam_; i++) {
    vekt2 pontok[2] = {tomb_[i].r, tomb_[i].r + tomb_[i].v};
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
  origo_ = vekt2(minx - SZAKASZMARGO, miny - SZAKASZMARGO);
  double xd = (maxx + SZAKASZMARGO - origo_.x) / cella_ + 1;
  double yd = (maxy + SZAKASZMARGO - origo_.y) / cella_ + 1;
  // Compared as doubles first, so a huge level cannot overflow the conversion.
  if (!(xd < SZAKASZMAXDIM + 1) || !(yd < SZAKASZMAXDIM + 1) || xd <= -1 || yd <= -1) {
    belsohiba("xdim > 200 || ydim > 200!");
    return;
  }
  xdim_ = static_cast<int>(xd);
  ydim_ = static_cast<int>(yd);
  if (xdim_ < 0 || ydim_ < 0) {
    belsohiba("xdim > 200 || ydim > 200!");
    return;
  }
  cellak_ = new (std::nothrow) lista[xdim_ * ydim_ > 0 ? xdim_ * ydim_ : 1];
  if (!cellak_) {
    hiba("memory!");
    return;
  }
  for (int i = 0; i < xdim_ * ydim_; i++)
    cellak_[i] = {nullptr, nullptr};
  for (int i = 0; i < szam_; i++)
    beindexelvonalat(&tomb_[i], maxtav);
}

void szakaszok::beindexelvonalat(szakasz* s, double maxtav) {
  double h = hossz(s->v);
  if (h < 1e-8) {
    belsohiba("Vonal hossza tul kicsi!");
    return;
  }
  s->hossz = h;
  s->egyseg = vekt2(s->v.x / h, s->v.y / h);

  vekt2 r((s->r.x - origo_.x) / cella_, (s->r.y - origo_.y) / cella_);
  vekt2 v(s->v.x / cella_, s->v.y / cella_);
  double m = maxtav * 1.5 / cella_;
  bool csere = std::fabs(v.x) < std::fabs(v.y);
  if (csere) {
    r = vekt2(r.y, r.x);
    v = vekt2(v.y, v.x);
  }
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
        hozzaad(j, i, s);
      else
        hozzaad(i, j, s);
    }
  }
}

void szakaszok::hozzaad(int i, int j, szakasz* s) {
  if (i < 0 || j < 0 || i >= xdim_ || j >= ydim_)
    return;
  if (!blokkok_ || hasznalt_ >= SZAKASZBLOKK) {
    blokk* b = new (std::nothrow) blokk;
    if (!b) {
      hiba("memory!");
      return;
    }
    b->kov = nullptr;
    if (utolsoblokk_)
      utolsoblokk_->kov = b;
    else
      blokkok_ = b;
    utolsoblokk_ = b;
    hasznalt_ = 0;
  }
  csomopont* c = &utolsoblokk_->csomok[hasznalt_++];
  c->sz = s;
  c->kov = nullptr;
  lista& l = cellak_[i + j * xdim_];
  if (l.utolso)
    l.utolso->kov = c;
  else
    l.elso = c;
  l.utolso = c;
}

void szakaszok::felsorolasreset(vekt2 p) {
  cellakurzor_ = nullptr;
  if (!cellak_) {
    belsohiba("felsorolasreset-ben !cellak!");
    return;
  }
  double gx = (p.x - origo_.x) / cella_;
  double gy = (p.y - origo_.y) / cella_;
  // Far points are refused before the conversion, which could not hold them.
  if (gx >= xdim_ + 1 || gy >= ydim_ + 1) {
    belsohiba("felsorolasreset-ben cx > xdim || cy > ydim!");
    return;
  }
  int cx = gx > 0 ? static_cast<int>(gx) : 0;
  int cy = gy > 0 ? static_cast<int>(gy) : 0;
  if (cx == xdim_)
    cx = xdim_ - 1;
  if (cy == ydim_)
    cy = ydim_ - 1;
  cellakurzor_ = cellak_[cx + cy * xdim_].elso;
}

szakasz* szakaszok::felsorolaskovetkezo() {
  if (!cellakurzor_)
    return nullptr;
  szakasz* s = cellakurzor_->sz;
  cellakurzor_ = cellakurzor_->kov;
  return s;
}

void szakaszok::sorreset() { sorkurzor_ = 0; }

szakasz* szakaszok::sorkovetkezo() {
  if (sorkurzor_ >= szam_)
    return nullptr;
  return &tomb_[sorkurzor_++];
}

int szakaszok::cellaszam(int i, int j) const {
  if (!cellak_ || i < 0 || j < 0 || i >= xdim_ || j >= ydim_)
    return -1;
  int n = 0;
  for (const csomopont* c = cellak_[i + j * xdim_].elso; c; c = c->kov)
    n++;
  return n;
}

bool szakaszok::cellaban(int i, int j, int k) const {
  if (!cellak_ || i < 0 || j < 0 || i >= xdim_ || j >= ydim_ || k < 0 || k >= szam_)
    return false;
  for (const csomopont* c = cellak_[i + j * xdim_].elso; c; c = c->kov)
    if (c->sz == &tomb_[k])
      return true;
  return false;
}
