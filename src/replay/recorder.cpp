// Recording a ride frame by frame with its events, and playing the frames back.
#include "replay/recorder.h"

#include <cmath>
#include <cstring>
#include <ctime>
#include <new>

#include "base/error.h"
#include "base/frame.h"

// Turns a ride into evenly spaced frames and plays them back. During a ride store is called with
// rising times and fills the frame arrays, storeevent appends events in time order, and finish
// marks the frame count once the last frame is in. For playback rewind resets the cursors, then
// recall sets a motor to the interpolated state at a time and nextevent hands out the events that
// are due. The low bits of the stored positions also carry a byte sequence shared by both
// recorders.
recorder* Preca = nullptr;
recorder* Precb = nullptr;
int ketmotoros = 0;
// Fills the three clock words for the marks in place of orarol when set.
void (*Recordclock)(std::uint32_t ido[3]) = nullptr;

// Recorders that exist are kept with their contents, so this may be called before each use.
void make_recorders() {
  if (!Preca)
    Preca = new (std::nothrow) recorder;
  if (!Precb)
    Precb = new (std::nothrow) recorder;
  if (!Preca || !Precb)
    hiba("memory");
}

// Truncation toward zero that keeps the low 16 bits of any value; out-of-range and
// non-finite values must not reach an int conversion.
static int csonkit(double v) {
  if (!std::isfinite(v))
    return 0;
  // The remainder keeps what a 16-bit cast would keep: 70000.9 becomes 4464 and -2.7 becomes -2.
  return (int)std::fmod(std::trunc(v), 65536.0);
}

// Packs a time into 32 bits: 6 for the year since 2000, 4 for the month, 5 each for day and hour,
// 6 each for minute and second. The year wraps after 63.
static std::uint32_t idopakol(const std::tm& t) {
  return (std::uint32_t)((t.tm_year - 100) & 63) << 26 | (std::uint32_t)(t.tm_mon + 1) << 22 |
         (std::uint32_t)t.tm_mday << 17 | (std::uint32_t)t.tm_hour << 12 |
         (std::uint32_t)t.tm_min << 6 | (std::uint32_t)t.tm_sec;
}

static void orarol(std::uint32_t ido[3]) {
  ido[0] = Stampclock ? Stampclock() : 0;
  std::time_t most = std::time(nullptr);
  std::tm helyi{}, vilag{};
  localtime_r(&most, &helyi);
  gmtime_r(&most, &vilag);
  ido[1] = idopakol(helyi);
  ido[2] = idopakol(vilag);
}

// Shared by both recorders, so the two riders of one ride carry one sequence.
static int Jelpozicio = 0;
static std::uint32_t Jelido[3];

static std::uint8_t jelbajt(int position) {
  // The simulation's identity: its main constants in thousandths.
  static const std::uint32_t azonossag[4] = {
      (std::uint32_t)(GRAVITY * 1000), (std::uint32_t)(SPRINGSTIFFNESS * 1000),
      (std::uint32_t)(ENGINETORQUE * 1000), (std::uint32_t)(HEADRADIUS * 1000)};
  // Bytes come out lowest first. Position 5 is in word 1 of the identity and is shifted down by 8
  // bits.
  std::uint32_t ertek =
      position < MARKTIMESTART ? azonossag[position / 4] : Jelido[(position - MARKTIMESTART) / 4];
  return (std::uint8_t)(ertek >> (8 * (position % 4)));
}

// Replaces the lowest four bits of the float. Near 100.0 this moves the value by about 0.0001 at
// most, so the position stays usable.
static float jelolt(float v, unsigned negybit) {
  std::uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  b = (b & ~0xfu) | (negybit & 0xfu);
  std::memcpy(&v, &b, sizeof b);
  return v;
}

// Naming the level also empties the recorder, frames and events alike. A null or overlong name is
// an internal error and leaves the old contents.
void recorder::setlevelname(const char* nev) {
  if (!nev || std::strlen(nev) > RECMAXNAME) {
    belsohiba("875h8uyf");
    return;
  }
  std::memset(szintnev, 0, sizeof szintnev);
  std::memcpy(szintnev, nev, std::strlen(nev));
  betoltve = hangbetoltve = vege = eventcursor = stored = 0;
}

static int testszogegyseg(double szog) {
  // Angles far outside a few turns are folded first, so the loops below stay
  // short; an infinite angle would never leave them and counts as 0.
  if (!std::isfinite(szog))
    szog = 0.0;
  else if (std::fabs(szog) > 1000 * TWOPI)
    szog = std::fmod(szog, TWOPI);
  while (szog <= 0)
    szog += TWOPI;
  while (szog > TWOPI)
    szog -= TWOPI;
  // The angle is now above 0 and at most one turn, so an angle of 0 is stored as a full
  // BODYANGLESCALE, not as 0.
  return csonkit(szog * BODYANGLESCALE / TWOPI);
}

static std::uint8_t kerekszogegyseg(double a) {
  return (std::uint8_t)csonkit((a <= 0 ? a + TWOPI : a) * WHEELANGLESCALE / TWOPI);
}

void recorder::store(const motor& m, double t, const menetallapot& s) {
  if (stored == 0) {
    lastpos = m.body.r;
    // The start lies just before 0 so that a first call at t = 0 does not divide by zero; the
    // weight below is then 1 and the frame gets the current position.
    lasttime = -1e-11;
    nexttime = 0.0;
  }
  if (t < nexttime) {
    lastpos = m.body.r;
    lasttime = t;
    return;
  }
  // One long step can cover several frame times. Each gets its own interpolated position, while
  // the offsets, angles and flags are those of the current state. With lasttime 0.4, nexttime 0.5
  // and t 0.6 the position is halfway.
  while (t >= nexttime) {
    vekt2 p = lastpos + (m.body.r - lastpos) * ((nexttime - lasttime) / (t - lasttime));
    if (stored >= Darabszam) {
      // The frames stored before the cap in this same call must still count.
      betoltve = stored;
      return;
    }
    int i = stored;
    if (i == 0)
      Jelpozicio = 0;
    // The clock is read as the sequence enters the time bytes and again on each return there, so
    // the bytes of one pass come from one reading.
    if (Jelpozicio == MARKTIMESTART)
      (Recordclock ? Recordclock : orarol)(Jelido);
    std::uint8_t jel = jelbajt(Jelpozicio);
    Jelpozicio = Jelpozicio + 1 < MARKPOSITIONS ? Jelpozicio + 1 : MARKTIMESTART;
    // Half of the byte goes into x and half into y, both mixed with the frame number. For byte
    // 0xA7 in frame 3, x carries 7 ^ 3 = 4 and y carries 10 ^ 3 = 9.
    bodyx[i] = jelolt((float)p.x, (jel & 0xfu) ^ (unsigned)(i & 0xf));
    bodyy[i] = jelolt((float)p.y, (jel >> 4) ^ (unsigned)(i & 0xf));

    vekt2 b = m.body.r;
    frontdx[i] = (std::int16_t)csonkit((m.front.r.x - b.x) * OFFSETSCALE);
    frontdy[i] = (std::int16_t)csonkit((m.front.r.y - b.y) * OFFSETSCALE);
    reardx[i] = (std::int16_t)csonkit((m.rear.r.x - b.x) * OFFSETSCALE);
    reardy[i] = (std::int16_t)csonkit((m.rear.r.y - b.y) * OFFSETSCALE);
    riderdx[i] = (std::int16_t)csonkit((m.rider.x - b.x) * OFFSETSCALE);
    riderdy[i] = (std::int16_t)csonkit((m.rider.y - b.y) * OFFSETSCALE);
    bodyangle[i] = (std::int16_t)testszogegyseg(m.body.angle);
    frontangle[i] = kerekszogegyseg(m.front.angle);
    rearangle[i] = kerekszogegyseg(m.rear.angle);

    std::uint8_t j = 0;
    if (s.throttlestate)
      j |= FLAG_THROTTLE;
    if (m.turned)
      j |= FLAG_TURNED;
    if (Flag.holder)
      j |= FLAG_TAGHOLDERA;
    if (Flag.latch)
      j |= FLAG_TAGLATCH;
    jelzok[i] = j;
    double hang = s.motorhang < 1.0 ? 1.0 : s.motorhang;
    motorhang[i] = (std::uint8_t)csonkit((hang - 1.0) * PITCHSCALE);
    utes[i] = (std::uint8_t)csonkit(s.utes * IMPACTSCALE);

    stored = i + 1;
    nexttime += 1.0 / FRAMERATE;
  }
  lastpos = m.body.r;
  lasttime = t;
  betoltve = stored;
}

void recorder::storeevent(double t, int tipus, double hangero, int targy) {
  // When the array is full further events are dropped without an error, and the ride goes on.
  if (hangbetoltve >= Hangdarabszam)
    return;
  // nextevent stops at the first event that is not yet due, so the times must not fall. A step
  // back of up to 0.00001 is accepted as rounding.
  if (hangbetoltve > 0 && t + 0.00001 < events[hangbetoltve - 1].ido) {
    char szoveg[80];
    std::snprintf(szoveg, sizeof szoveg, "t1: kulonbseg: %f\n", t - events[hangbetoltve - 1].ido);
    belsohiba(szoveg);
    return;
  }
  recevent& e = events[hangbetoltve];
  e.ido = t;
  e.targy = (std::int16_t)targy;
  e.tipus = (std::uint8_t)tipus;
  e.reserved = 0;
  e.hangero = (float)hangero;
  hangbetoltve++;
}

// Spreads the low bits of the frame count over the top bit of consecutive flag bytes, lowest bit
// first: a count ending in binary 101 sets the first and third marks and clears the second.
// Recordings shorter than COUNTMARKMIN stay unmarked.
void recorder::finish() {
  if (betoltve < COUNTMARKMIN)
    return;
  for (int k = 0; k < COUNTMARKBITS; k++) {
    std::uint8_t& j = jelzok[COUNTMARKFIRST + k];
    j = (std::uint8_t)((j & ~FLAG_COUNTMARK) | ((((std::uint32_t)betoltve >> k) & 1u) << 7));
  }
}

// The frames and events stay, but with stored at 0 the next call to store starts again at frame 0.
void recorder::rewind() { vege = eventcursor = stored = 0; }

// Unwraps two stored angles over the wrap-around point, then interpolates.
static double szogkozott(double o, double m, double egyseg, double kuszob, double c, double a) {
  // A large jump means the angle passed the full turn. With a turn of 250 units, 240 and 5 become
  // -10 and 5, and halfway is -2.5, where plain blending would give 122.5.
  if (std::fabs(o - m) > kuszob) {
    if (o > m)
      o -= egyseg;
    else
      m -= egyseg;
  }
  return c * o + a * m;
}

int recorder::recall(motor& m, double t, motorout& ki) {
  if (betoltve < 1) {
    belsohiba("recall-ban betoltve <= 0!");
    return 0;
  }
  double x = t * FRAMERATE;
  // Keeps the integer conversion defined for any time; the limits below clamp anyway.
  if (!(x > -1.0))
    x = -1.0;
  if (x > Darabszam + 1.0)
    x = Darabszam + 1.0;
  int i = (int)x;
  double a = x - i;
  if (a < 0)
    a = 0;
  if (a > 1)
    a = 1;
  int j = i + 1;
  if (i < 0)
    i = 0;
  if (j < 0)
    j = 0;
  // The last frame is returned once with result 1 and sets vege. Later calls return 0 with a blank
  // ki and leave the motor alone until rewind, load or setlevelname clears it.
  if (vege) {
    ki = motorout{};
    return 0;
  }
  if (i >= betoltve - 1) {
    i = betoltve - 1;
    vege = 1;
  }
  if (j >= betoltve - 1)
    j = betoltve - 1;

  double c = 1.0 - a;
  auto koz = [&](auto* tomb) { return c * tomb[i] + a * tomb[j]; };
  vekt2 p{koz(bodyx), koz(bodyy)};
  m.body.r = p;
  m.front.r = p + vekt2{koz(frontdx), koz(frontdy)} * 0.001;
  m.rear.r = p + vekt2{koz(reardx), koz(reardy)} * 0.001;
  m.rider = p + vekt2{koz(riderdx), koz(riderdy)} * 0.001;

  double ts, es, hs;
  // The first two frames take the next frame's angles without blending.
  if (i < 2) {
    ts = bodyangle[j];
    es = frontangle[j];
    hs = rearangle[j];
  } else {
    ts = szogkozott(bodyangle[i], bodyangle[j], BODYANGLESCALE, 9000, c, a);
    es = szogkozott(frontangle[i], frontangle[j], WHEELANGLESCALE, 220, c, a);
    hs = szogkozott(rearangle[i], rearangle[j], WHEELANGLESCALE, 220, c, a);
  }
  m.body.angle = ts * TWOPI / BODYANGLESCALE;
  m.front.angle = es * TWOPI / WHEELANGLESCALE;
  m.rear.angle = hs * TWOPI / WHEELANGLESCALE;

  // Flags, engine pitch and impact come from the earlier frame unblended. Flag is global, so with
  // two recorders the last one recalled decides it.
  std::uint8_t jl = jelzok[i];
  ki.gaz = jl & FLAG_THROTTLE ? 1 : 0;
  m.turned = jl & FLAG_TURNED ? 1 : 0;
  Flag.holder = jl & FLAG_TAGHOLDERA ? 1 : 0;
  Flag.latch = jl & FLAG_TAGLATCH ? 1 : 0;
  ki.motorhang = 1.0 + motorhang[i] / PITCHSCALE;
  ki.utes = utes[i] / IMPACTSCALE;
  return 1;
}

// Returns one event per call, so call it until it gives 0. The outputs are untouched then.
int recorder::nextevent(double t, int& tipus, double& hangero, int& targy) {
  if (eventcursor >= hangbetoltve || events[eventcursor].ido > t)
    return 0;
  const recevent& e = events[eventcursor++];
  tipus = e.tipus;
  hangero = e.hangero;
  targy = e.targy;
  return 1;
}

int recording_hundredths(const recorder& r) {
  if (r.betoltve < 1)
    return 0;
  double utolso = (r.betoltve - 1) / FRAMERATE;
  if (r.hangbetoltve > 0) {
    double e = r.events[r.hangbetoltve - 1].ido;
    // An event after the last frame counts only within one frame time. At 30 frames a second, 301
    // frames end at 10.0; an event at 10.02 extends that, one at 10.05 does not.
    if (e > utolso && e < r.betoltve / FRAMERATE)
      utolso = e;
  }
  return hundredths(utolso);
}
