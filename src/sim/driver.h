// The headless ride driver: rides the current level from a key source without drawing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sim/ridestep.h"

// Where the keys of a ride come from (key source). gombok is asked once per sub-step (for the
// sub-step's keys) and once per frame (for the frame keys: turn and views), with
// the time at which they are read and the count of sub-steps before it.
class keysource {
 public:
  virtual ~keysource() = default;
  // The keys of player jatekos (0 A, 1 B).
  virtual ridekeys gombok(int jatekos, double t, long reszlepes) = 0;
};

// A key script (format in docs/ridetrace.md): timed lines that set what each player holds.
class keyscript : public keysource {
 public:
  // Parses text; on a bad line returns false with a message in hiba.
  bool parse(const std::string& szoveg, std::string& hibauzenet);
  // The same from a file: a regular file of at most KEYSCRIPT_MAXSIZE bytes.
  static constexpr std::size_t KEYSCRIPT_MAXSIZE = 1u << 20;
  bool fromfile(const char* utvonal, std::string& hibauzenet);
  ridekeys gombok(int jatekos, double t, long reszlepes) override;

  // Settings the script may carry; the driver's options take them over.
  int ketjatekos = 0;      // two players
  int zaszlos = 0;        // Flag Tag
  int frameclock = 3;    // clock units (1/182 s) per frame
  double timelimit = 300.0; // ride time limit in simulation time units

 private:
  struct line_ { // one timed line
    double t;    // from this time on, or -1
    long lepes;  // from this many sub-steps on, or -1
    int jatekos;
    ridekeys g;
  };
  std::vector<line_> lines_; // in file order
  // Each player's lines by moment, so that a ride reads them once instead of
  // scanning the whole script at every sub-step. A line once due stays due
  // while time and sub-steps grow; a call that goes back starts over.
  struct playerindex {
    std::vector<int> bytime, bystep; // line numbers, sorted by t and by lepes
    std::size_t timecursor = 0, stepcursor = 0;
    int latest = -1; // the last line in file order that is due
    double t = 0.0;
    long lepes = 0;
    // Until either moment is reached no further line comes due: the answer stays.
    double nexttime = 0.0;
    long nextstep = 0;
    ridekeys keys; // what latest holds
  };
  void build_index();
  playerindex index_[2];
  bool indexed_ = false;
};

// How a driven ride ended.
enum class rideoutcome {
  finished,      // a rider finished (at the goal)
  dead,      // the rider (or both riders) died
  timeout // time-out: the time limit passed first, or the frame hook stopped the ride
};

// Settings of a driven ride.
struct ridesettings {
  int ketjatekos = 0;       // two players
  int zaszlos = 0;          // Flag Tag (two players only)
  int frameclock = 3;      // clock units per frame; frame k ends at k * this * 0.0024
  double timelimit = 300.0; // no sub-step starts at or past this time
  // Recorder stand-ins for each player (may be null).
  rideobserver* observers[2] = {nullptr, nullptr};
  // Called after every sub-step with its start time and length.
  std::function<void(double t, double dt)> aftersubstep;
  // Called after every frame's work with the frame's time.
  std::function<void(double t)> afterframe;
  // The view flags the frames toggle (null: the driver's own, fresh for the ride).
  viewflags* jelzok = nullptr;
  // For drawing: called after every frame's work (before afterframe) with the
  // frame's time, the ride states and whether the views need a full redraw.
  // Returning false ends the ride there, as the time limit would.
  std::function<bool(double t, const ridedata& d, bool ujrarajzolas)> drawframe;
};

// The result of a driven ride.
struct rideresult {
  rideoutcome outcome = rideoutcome::timeout;
  int ido = -1;          // finish time in hundredths (the ride loop's return), -1 without a finish
  double t = 0.0;        // start of the sub-step that ended the ride (or of the first one not run)
  long substeps = 0;  // sub-steps run
  long frames = 0;    // frames run
  int elsohalott = 0;
  int abeert = 0;
  ridedata data;        // the ride states at the end; the bikes stay in the world
};

// The ride settings a script carries (players, Flag Tag, frame, limit); no hooks.
ridesettings scriptsettings(const keyscript& sz);

// Rides w's level (with its segment grid) as the ride loop would, with the clock
// replaced by a fixed frame time.
rideresult driveride(world& w, keysource& gombok, const ridesettings& b);
// The same on World with the current level (Ptop with Pgrid).
rideresult driveride(keysource& gombok, const ridesettings& b);

// A driven ride taken one sub-step at a time, so that rides on several worlds can
// be interleaved; driveride runs one to its end.
class ridestepper {
 public:
  // Sets the ride up on w (ridestart); w, the key source and the settings must outlive it.
  ridestepper(world& w, keysource& gombok, const ridesettings& b);
  // One sub-step and the frame work due before the next one. false once the ride
  // is over; the result is then complete.
  bool step();
  const rideresult& result() const { return result_; }

 private:
  world& w_;
  keysource& keys_;
  const ridesettings& settings_;
  rideresult result_;
  rideobserver* observers_[2];
  viewflags ownflags_[2]; // view flags when the settings bring none
  viewflags* flags_;      // the view flags in use
  int players_;             // 1 or 2
  double t_ = 0.0;          // simulation time
  double target_ = 0.0;     // the current frame's target time
  long frames_ = 0;         // frames run
  long substeps_ = 0;       // sub-steps run
  bool inframe_ = false;    // the current frame's target is set
  int over_ = 0;            // 1 ride over, 2 time limit or stopped by the frame hook
};

// A checksum of one bike's full state (for golden rides), stable across runs.
unsigned long long bikechecksum(const motor& m);
