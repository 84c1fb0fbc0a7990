// Undo and redo of the editor's changes to the level: whole-level snapshots.
#pragma once

#include <vector>

class topol;

constexpr int UNDOSTEPS = 100; // steps kept; the oldest go first

// A copy of everything of a level that the editor and its files see, slots included.
struct levelsnapshot {
  levelsnapshot() = default;
  explicit levelsnapshot(const topol& t);
  ~levelsnapshot();
  levelsnapshot(levelsnapshot&& o) noexcept;
  levelsnapshot& operator=(levelsnapshot&& o) noexcept;
  levelsnapshot(const levelsnapshot&) = delete;
  levelsnapshot& operator=(const levelsnapshot&) = delete;

  bool same_as(const topol& t) const;
  // Makes t (its slots emptied first) hold the snapshot.
  void put_into(topol& t) const;
  bool empty() const { return !level; }

private:
  topol* level = nullptr;
};

// The history: the level as it stood after each change. A change is noticed by
// comparing the level with the last state noted, so every way of changing it counts.
class undohistory {
public:
  // Forgets everything; the level as it stands is the starting point (open, new).
  void reset(const topol& t);
  // Takes the level as it stands as the current state without a step (a save's repairs,
  // a level read back for a ride).
  void take_as_current(const topol& t);
  // True when the level differs from the state noted last: that state becomes an undo step.
  bool note(const topol& t);
  // Back or forward one step; false (level untouched) when there is none.
  bool undo(topol& t);
  bool redo(topol& t);
  int undo_count() const { return int(back_.size()); }
  int redo_count() const { return int(forward_.size()); }

private:
  levelsnapshot now_;
  std::vector<levelsnapshot> back_, forward_;
};

extern undohistory Undo;
