// The recorder of one rider's ride and the REC files that hold one or two recordings.
#pragma once

#include <cstdint>
#include <cstdio>

#include "geom/vekt2.h"
#include "sim/ridestep.h"
#include "sim/motor.h"

constexpr double FRAMERATE = 30.0; // frames per simulation time unit
constexpr int Darabszam = 8981;           // most frames of one recording
constexpr int Hangdarabszam = 3900;       // most events of one recording
constexpr int RECVERSION = 131;            // the only version read or written
constexpr int MAGICNUMBER = 4796277;      // ends every recording in a file

constexpr int RECNAMEFIELD = 16; // level file name field, zero-terminated
constexpr int RECMAXNAME = 12;  // characters a level file name may have
static_assert(RECMAXNAME < RECNAMEFIELD);

// Stored units per level unit, per turn, per unit of pitch above 1, per unit of impact.
constexpr double OFFSETSCALE = 1000.0;
constexpr double BODYANGLESCALE = 10000.0;
constexpr double WHEELANGLESCALE = 250.0;
constexpr double PITCHSCALE = 250.0;
constexpr double IMPACTSCALE = 125.0;
// Every conversion between radians and stored angles uses the program's pi.
constexpr double TWOPI = 2 * PI;

// Frame flag bits.
constexpr std::uint8_t FLAG_THROTTLE = 0x01;
constexpr std::uint8_t FLAG_TURNED = 0x02;
constexpr std::uint8_t FLAG_TAGHOLDERA = 0x04;   // Flag Tag holder is A
constexpr std::uint8_t FLAG_TAGLATCH = 0x08;   // Flag Tag touch latch
constexpr std::uint8_t FLAG_COUNTMARK = 0x80;   // carries one bit of the frame-count mark

// The frame-count mark: bit k of the count goes into frame COUNTMARKFIRST + k,
// for recordings of at least COUNTMARKMIN frames.
constexpr int COUNTMARKBITS = 32;
constexpr int COUNTMARKFIRST = 16;
constexpr int COUNTMARKMIN = 64;
static_assert(COUNTMARKFIRST + COUNTMARKBITS <= COUNTMARKMIN && COUNTMARKMIN <= Darabszam);

// The recording mark: 28 positions, 16 for the simulation's identity, 12 for the time.
constexpr int MARKPOSITIONS = 28;
constexpr int MARKTIMESTART = 16;

// File layout sizes.
constexpr int RECHEADER = 36;        // n, version, two-rider mark, Flag Tag, identifier, name
constexpr int RECFRAMESIZE = 27;    // bytes per frame over all arrays
constexpr int RECEVENTSIZE = 16;
constexpr long recsize(long n, long m) { return RECHEADER + RECFRAMESIZE * n + 4 + RECEVENTSIZE * m + 4; }
static_assert(recsize(0, 0) == 44);

// One event, the same 16 bytes in memory and in the file.
struct recevent {
  double ido;            // simulation time
  std::int16_t targy;    // touched object, -1 for a sound cue
  std::uint8_t tipus;    // event type
  std::uint8_t reserved; // 0
  float hangero;
};
static_assert(sizeof(recevent) == RECEVENTSIZE);

// The motor values playback hands to the sound.
struct motorout {
  double motorhang = 1.0; // pitch
  int gaz = 0;            // throttle held
  double utes = 0.0;      // impact volume
};

class recorder {
 public:
  float bodyx[Darabszam], bodyy[Darabszam];  // body position per frame
  std::int16_t frontdx[Darabszam], frontdy[Darabszam];  // front wheel offset from the body
  std::int16_t reardx[Darabszam], reardy[Darabszam];  // rear wheel offset
  std::int16_t riderdx[Darabszam], riderdy[Darabszam];  // rider point offset
  std::uint8_t frontangle[Darabszam], rearangle[Darabszam];  // wheel angles
  std::int16_t bodyangle[Darabszam];  // body angle
  std::uint8_t motorhang[Darabszam];  // motor pitch
  std::uint8_t utes[Darabszam];  // impact
  std::uint8_t jelzok[Darabszam];  // frame flags FLAG_*
  int betoltve = 0;       // frames held (recorded or loaded)
  int vege = 0;           // playback reached the last frame
  recevent events[Hangdarabszam];
  int hangbetoltve = 0;   // events held
  int eventcursor = 0;  // next event to hand out
  vekt2 lastpos;          // body position at the previous store
  double lasttime = 0.0;
  double nexttime = 0.0; // time of the next frame to store
  int stored = 0;      // frames stored by the current recording
  int zaszlos = 0;        // Flag Tag ride
  char szintnev[RECNAMEFIELD] = {};

  // Longer names than RECMAXNAME: internal-error stop.
  void setlevelname(const char* nev);
  // The level file name; "" when a loaded file named no plain file.
  const char* levelname() const { return szintnev; }
  void setflagtag(int flag) { zaszlos = flag; }
  int flagtag() const { return zaszlos; }

  // After every sub-step of the player: s gives pitch, impact and throttle.
  void store(const motor& m, double t, const menetallapot& s);
  void storeevent(double t, int tipus, double hangero, int targy);
  void finish();
  void rewind();
  // The pose at time t into m, motor values into ki; 0 once past the end.
  int recall(motor& m, double t, motorout& ki);
  int nextevent(double t, int& tipus, double& hangero, int& targy);

  // Writes one recording to f, or (f null) to "rec/" + nev.
  void save(const char* nev, std::FILE* f, std::int32_t szintazon, int flagtag);
  // Reads one recording from f, or (f null) from the archive or "rec/" + nev.
  // Returns the level identifier.
  std::int32_t load(const char* nev, std::FILE* f, bool archivbol);
};

// The two recorders, made at start-up for the whole run.
extern recorder* Preca;
extern recorder* Precb;
// The recording belongs to a two-player ride.
extern int ketmotoros;

// Makes both recorders at full capacity (once); no memory is the error stop.
void make_recorders();

// Writes the last ride (one or two recordings) to "rec/" + nev.
void saverec(const char* nev, std::int32_t szintazon, int flagtag);
// Reads a REC file into recorder A (and B for two riders). Returns A's level identifier.
std::int32_t loadrec(const char* nev, bool archivbol);

// Ride time of a recording in hundredths of a second: the time of its last frame, or of
// a last touch between that frame and the next (a finish keeps its exact time).
int recording_hundredths(const recorder& r);

// Where the time part of the recording mark comes from: tick count, local and
// universal time, each packed into 32 bits. Null means the clocks; the data
// builder sets a fixed source so that its files do not depend on the day.
extern void (*Recordclock)(std::uint32_t ido[3]);

// Feeds a recorder from the ride steps' observer calls.
class recorderobserver : public rideobserver {
 public:
  explicit recorderobserver(recorder* r) : rec(r) {}
  void kocka(const motor& m, double t, const menetallapot& s) override { rec->store(m, t, s); }
  void esemenyjott(double t, int tipus, double hangero, int targy) override {
    rec->storeevent(t, tipus, hangero, targy);
  }
  recorder* rec;
};
