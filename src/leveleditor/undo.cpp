// Undo and redo by whole-level snapshots, compared field by field so that any change counts.
#include "leveleditor/undo.h"

#include <cstring>
#include <new>
#include <utility>

#include "base/error.h"
#include "level/topol.h"

// Keeps the editor's history as full copies of the level: now_ is the state noted last, and back_
// and forward_ are stacks with the nearest state at the end. note compares the live level with
// now_ and turns a difference into an undo step; undo and redo pass states from one stack through
// now_ to the other and then write now_ into the level. reset or take_as_current has to run before
// the first note, or the empty starting snapshot would become an undo step.
undohistory Undo;

namespace {

// Copies each item into the same slot index it had, which same_as relies on when it compares slot
// by slot. The two levels must be different objects, since the target is cleared before the source
// is read.
void copy_level(topol& to, const topol& from) {
  to.clear();
  to.identifier = from.identifier;
  to.hibas = from.hibas;
  to.locked = from.locked;
  for (int i = 0; i < MAXGYURU; ++i) {
    const gyuru* g = from.polygons[i];
    if (!g)
      continue;
    gyuru* c = new (std::nothrow) gyuru(g->pontszam);
    // The vertex array can be missing although the polygon object exists, so both are tested, and
    // the polygon is deleted here because no slot owns it yet.
    if (!c || !c->vertices) {
      delete c;
      hiba("Sorry, out of memory!");
      return;
    }
    std::memcpy(c->vertices, g->vertices, sizeof(vekt2) * std::size_t(g->pontszam));
    c->fu = g->fu;
    to.polygons[i] = c;
  }
  for (int i = 0; i < MAXKEREK; ++i)
    if (from.objects[i]) {
      to.objects[i] = new (std::nothrow) kerek(*from.objects[i]);
      if (!to.objects[i]) {
        hiba("Sorry, out of memory!");
        return;
      }
    }
  for (int i = 0; i < MAXSPRITE; ++i)
    if (from.pictures[i]) {
      to.pictures[i] = new (std::nothrow) sp(*from.pictures[i]);
      if (!to.pictures[i]) {
        hiba("Sorry, out of memory!");
        return;
      }
    }
  std::memcpy(to.levelname, from.levelname, sizeof to.levelname);
  std::memcpy(to.lgrname, from.lgrname, sizeof to.lgrname);
  std::memcpy(to.foregroundname, from.foregroundname, sizeof to.foregroundname);
  std::memcpy(to.backgroundname, from.backgroundname, sizeof to.backgroundname);
  to.besttimes = from.besttimes;
  to.toptenoffset = from.toptenoffset;
  to.kerekekfejjellefele = from.kerekekfejjellefele;
  to.header = from.header;
}

// Compares the bits rather than the values: 0.0 and -0.0 count as different, and a NaN equals its
// own copy, so it cannot create a new step at each note.
bool same_vekt(vekt2 a, vekt2 b) { return std::memcmp(&a.x, &b.x, sizeof a.x) == 0 && std::memcmp(&a.y, &b.y, sizeof a.y) == 0; }

bool same_polygon(const gyuru* a, const gyuru* b) {
  // Two empty slots are equal, while an empty and a filled one differ; past this test both
  // pointers can be read.
  if (!a || !b)
    return a == b;
  if (a->pontszam != b->pontszam || a->fu != b->fu)
    return false;
  for (int i = 0; i < a->pontszam; ++i)
    if (!same_vekt(a->vertices[i], b->vertices[i]))
      return false;
  return true;
}

bool same_object(const kerek* a, const kerek* b) {
  if (!a || !b)
    return a == b;
  return same_vekt(a->r, b->r) && a->tipus == b->tipus && a->foodkind == b->foodkind && a->animation == b->animation;
}

bool same_picture(const sp* a, const sp* b) {
  if (!a || !b)
    return a == b;
  return std::strncmp(a->picturename, b->picturename, SPNAMESIZE) == 0 &&
         std::strncmp(a->texturename, b->texturename, SPNAMESIZE) == 0 &&
         std::strncmp(a->maskname, b->maskname, SPNAMESIZE) == 0 && same_vekt(a->r, b->r) && a->szel == b->szel &&
         a->mag == b->mag && a->distance == b->distance && a->clipping == b->clipping;
}

} // namespace

levelsnapshot::levelsnapshot(const topol& t) {
  level = new (std::nothrow) topol();
  if (!level) {
    hiba("Sorry, out of memory!");
    return;
  }
  copy_level(*level, t);
}

levelsnapshot::~levelsnapshot() { delete level; }

// The source is left empty, so its destructor frees nothing and the copy has one owner.
levelsnapshot::levelsnapshot(levelsnapshot&& o) noexcept : level(std::exchange(o.level, nullptr)) {}

levelsnapshot& levelsnapshot::operator=(levelsnapshot&& o) noexcept {
  if (this != &o) {
    delete level;
    level = std::exchange(o.level, nullptr);
  }
  return *this;
}

// The identifier, the best times and the header are copied but not compared, so a difference in
// those alone makes no undo step. An empty snapshot equals no level.
bool levelsnapshot::same_as(const topol& t) const {
  if (!level)
    return false;
  const topol& s = *level;
  if (s.locked != t.locked || s.hibas != t.hibas)
    return false;
  if (std::strncmp(s.levelname, t.levelname, LEVELNAMESIZE) || std::strncmp(s.lgrname, t.lgrname, LGRNAMESIZE) ||
      std::strncmp(s.foregroundname, t.foregroundname, TEXTURENAMESIZE) ||
      std::strncmp(s.backgroundname, t.backgroundname, TEXTURENAMESIZE))
    return false;
  for (int i = 0; i < MAXGYURU; ++i)
    if (!same_polygon(s.polygons[i], t.polygons[i]))
      return false;
  for (int i = 0; i < MAXKEREK; ++i)
    if (!same_object(s.objects[i], t.objects[i]))
      return false;
  for (int i = 0; i < MAXSPRITE; ++i)
    if (!same_picture(s.pictures[i], t.pictures[i]))
      return false;
  return true;
}

void levelsnapshot::put_into(topol& t) const {
  if (!level) {
    belsohiba("levelsnapshot: empty");
    return;
  }
  copy_level(t, *level);
}

void undohistory::reset(const topol& t) {
  back_.clear();
  forward_.clear();
  now_ = levelsnapshot(t);
}

// Both stacks stay as they are, unlike in reset.
void undohistory::take_as_current(const topol& t) {
  if (!now_.same_as(t))
    now_ = levelsnapshot(t);
}

bool undohistory::note(const topol& t) {
  if (now_.same_as(t))
    return false;
  back_.push_back(std::move(now_));
  // The 101st step pushes out the oldest one, which stands at the front.
  if (int(back_.size()) > UNDOSTEPS)
    back_.erase(back_.begin());
  // The redo states followed from the state just replaced, so a new change makes them unreachable.
  forward_.clear();
  now_ = levelsnapshot(t);
  return true;
}

// With back_ A, B and now_ C, one undo leaves back_ A, now_ B and forward_ C, and the level
// becomes B. Changes made since the last note exist only in t and are overwritten, so note should
// be called first.
bool undohistory::undo(topol& t) {
  if (back_.empty())
    return false;
  forward_.push_back(std::move(now_));
  now_ = std::move(back_.back());
  back_.pop_back();
  now_.put_into(t);
  return true;
}

bool undohistory::redo(topol& t) {
  if (forward_.empty())
    return false;
  // No trimming is needed here: undo and redo only move states across, so both stacks together
  // never exceed the 100 that note allows.
  back_.push_back(std::move(now_));
  now_ = std::move(forward_.back());
  forward_.pop_back();
  now_.put_into(t);
  return true;
}
