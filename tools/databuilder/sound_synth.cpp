// Synthesis of the game's sounds: the motor recordings, friction and the event sounds.
#include "sound_synth.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace hangszint {
namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double FS = RATE;

// The mixer cuts the motor recordings at these samples; the content is laid out
// around them so that each cut section sounds whole on its own.
constexpr int START_VEG = 7626;   // start section ends (idle loop joins at 7526)
constexpr int ALAP_ELEJE = 7526;  // idle loop
constexpr int ALAP_VEGE = 34648;
constexpr int FEL_VEGE = 38766;   // rev-up ends
constexpr int PORG_ELEJE = 14490; // rev loop in harl2
constexpr int PORG_VEGE = 18906;
constexpr int SEAM = 100;
constexpr int ALAP_N = ALAP_VEGE - ALAP_ELEJE - SEAM; // 27022: the idle loop as played
constexpr int PORG_N = PORG_VEGE - PORG_ELEJE - SEAM; // 4316: the rev loop as played
constexpr int ALAP_K = 59;  // firings per idle loop: about 24 a second
constexpr int PORG_K = 24;  // firings per rev loop: about 61 a second
// harl2 sample u is harl sample u - PORG_HARL_ELTOLAS in the steady rev, so the
// rev-up's last samples are the rev loop's first ones.
constexpr int PORG_HARL_ELTOLAS = PORG_ELEJE - (FEL_VEGE - SEAM);
constexpr int HARL_HOSSZ = 39400;
constexpr int HARL2_HOSSZ = 19600;
constexpr int PULZUS = 1100; // samples one firing rings
constexpr int REV_KEZD = FEL_VEGE - SEAM - PULZUS - 200; // harl sample where the steady rev begins

constexpr double ALAP_SZINT = 12000;  // the idle's ceiling
constexpr double TELJES_SZINT = 30000; // the start's catch and the rev

std::uint64_t keveres(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

// Deterministic noise in [0, 1).
double zaj(std::uint64_t a, std::uint64_t b) {
  return (double)(keveres(a * 0x100000001b3ull ^ keveres(b)) >> 11) / 9007199254740992.0;
}

double sima(double x) { // 0 .. 1 with flat ends
  x = std::clamp(x, 0.0, 1.0);
  return x * x * (3 - 2 * x);
}

struct gyujtas {
  double t;   // firing time in samples, fractional
  int id;     // fixes its colour; repeats with the loop it belongs to
  double ero; // strength
};

// One firing as the exhaust and the frame give it back: damped resonances of the
// pipe and the body, most of them between 200 Hz and 2 kHz so small speakers carry
// them, and a puff of band-limited noise, started softly so it never clicks.
class pulzus {
public:
  double value(const gyujtas& g, double tau) {
    const std::vector<float>& z = zajtomb(g.id);
    double t = tau / FS;
    double hang = 1.0 + 0.05 * (zaj(g.id, 11) - 0.5);
    // The idle's firings are far apart: they ring longer, so the idle does not thin out.
    double k = g.id >= 1000 && g.id < 2000 ? 1.9 : 1.0;
    double v = 0.30 * std::exp(-t / (0.016 * k)) * std::sin(2 * PI * 110 * hang * t) +
               1.00 * std::exp(-t / (0.011 * k)) * std::sin(2 * PI * 290 * hang * t + 0.7) +
               0.70 * std::exp(-t / (0.007 * k)) * std::sin(2 * PI * 560 * t + 1.9) +
               0.45 * std::exp(-t / (0.0045 * k)) * std::sin(2 * PI * 980 * t + 0.4) +
               0.25 * std::exp(-t / (0.003 * k)) * std::sin(2 * PI * 1600 * t + 1.1);
  int i = std::min((int)tau, PULZUS - 1);
    v += 0.5 * std::exp(-t / 0.008) * z[i];
    return g.ero * v * (1 - std::exp(-t / 0.0007));
  }

private:
  const std::vector<float>& zajtomb(int id) {
    auto it = cache_.find(id);
    if (it != cache_.end())
      return it->second;
    std::vector<float> z(PULZUS);
    // Low-passed twice and less its own slow part: a band from about 100 Hz to 700 Hz.
    double lp = 0, lp2 = 0, slow = 0;
    for (int i = 0; i < PULZUS; ++i) {
      lp += 0.30 * (2 * zaj(id, 1000 + i) - 1 - lp);
      lp2 += 0.30 * (lp - lp2);
      slow += 0.05 * (lp2 - slow);
      z[i] = (float)(2.6 * (lp2 - slow));
    }
    return cache_.emplace(id, std::move(z)).first->second;
  }
  std::map<int, std::vector<float>> cache_;
};

int mod(int a, int m) { return ((a % m) + m) % m; }

// Firings of a steady stretch that repeats every n samples with k firings:
// slow swing of the rate and a little unevenness, both repeating with the loop.
void allando(std::vector<gyujtas>& ki, double t0, int n, int k, int idalap, double swing,
             double hullam, double tol, double ig) {
  double p = (double)n / k;
  int k0 = (int)std::floor((tol - t0) / p) - 1, k1 = (int)std::ceil((ig - t0) / p) + 1;
  for (int j = k0; j <= k1; ++j) {
    int id = mod(j, k);
    double t = t0 + (j + swing * std::sin(2 * PI * id / k) + 0.06 * (zaj(idalap + id, 3) - 0.5)) * p;
    if (t < tol || t >= ig)
      continue;
    double ero = (0.88 + 0.24 * zaj(idalap + id, 5)) * (1 + hullam * std::sin(4 * PI * id / k + 1));
    ki.push_back({t, idalap + id, ero});
  }
}

// Firings where the rate follows f (Hz) from a given time and phase.
// A phase just below 1 fires at once; 0 waits one period.
template <class F>
void valtozo(std::vector<gyujtas>& ki, double tol, double ig, F f, int idalap, double ero, double fazis) {
  int szam = 0;
  for (double t = tol; t < ig; t += 1) {
    double elozo = fazis;
    fazis += f(t) / FS;
    if (std::floor(fazis) > std::floor(elozo)) {
      double fr = (std::floor(fazis) - elozo) / (fazis - elozo);
      ++szam;
      ki.push_back({t + fr, idalap + szam, ero * (0.9 + 0.2 * zaj(idalap + szam, 5))});
    }
  }
}

// Drops the free-running firings that would fall on top of a steady stretch's
// own (those repeat exactly and must stay untouched).
void ritkit(std::vector<gyujtas>& gy) {
  std::sort(gy.begin(), gy.end(), [](const gyujtas& a, const gyujtas& b) { return a.t < b.t; });
  auto allando_e = [](const gyujtas& g) { return g.id < 5000; };
  std::vector<gyujtas> ki;
  for (std::size_t i = 0; i < gy.size(); ++i) {
    bool kozel = false;
    if (!allando_e(gy[i]))
      for (std::size_t j = i > 0 ? i - 1 : 0; j <= i + 1 && j < gy.size(); ++j)
        if (j != i && allando_e(gy[j]) && std::abs(gy[j].t - gy[i].t) < 150)
          kozel = true;
    if (!kozel)
      ki.push_back(gy[i]);
  }
  gy.swap(ki);
}

std::vector<double> hallgat(const std::vector<gyujtas>& gy, int hossz) {
  std::vector<double> r(hossz, 0.0);
  pulzus p;
  for (const gyujtas& g : gy) {
    int a = std::max(0, (int)std::ceil(g.t));
    for (int i = a; i < hossz && i - g.t < PULZUS; ++i)
      r[i] += p.value(g, i - g.t);
  }
  return r;
}

// Warm saturation: loud moments round off toward 1; a harder drive makes a
// denser, louder sound under the same peak.
std::vector<double> telit(const std::vector<double>& r, const std::vector<double>& drive) {
  std::vector<double> y(r.size());
  for (std::size_t i = 0; i < r.size(); ++i)
    y[i] = std::clamp(1.03 * std::tanh(drive[i] * r[i]), -1.0, 1.0);
  return y;
}
std::vector<double> telit(const std::vector<double>& r, double drive) {
  return telit(r, std::vector<double>(r.size(), drive));
}

// Centred moving average over 2 * half + 1 samples (fewer at the ends).
std::vector<double> moving_mean(const std::vector<double>& v, int half) {
  int n = (int)v.size();
  std::vector<double> sum(n + 1, 0.0), m(n);
  for (int i = 0; i < n; ++i)
    sum[i + 1] = sum[i] + v[i];
  for (int i = 0; i < n; ++i) {
    int a = std::max(0, i - half), b = std::min(n, i + half + 1);
    m[i] = (sum[b] - sum[a]) / (b - a);
  }
  return m;
}

double period_mean(const std::vector<double>& v, int a, int n) {
  double sum = 0;
  for (int i = a; i < a + n; ++i)
    sum += v[i];
  return sum / n;
}

// A stretch that repeats and is cut into a loop: its offset is one constant, the mean
// of a whole period, so taking it away keeps the loop's samples repeating exactly.
struct steady_stretch {
  int a, b;
  double dc;
};

// Takes the offset away: a slow local mean, held constant over the repeating
// stretches and eased into them; then scales by the moving ceiling, so the loudest
// moments of each cut section reach exactly its ceiling.
samples16 to_samples(const std::vector<double>& y, const std::vector<double>& plafon,
                  const std::vector<steady_stretch>& steady) {
  const int BE = 600;
  std::vector<double> c = moving_mean(y, 1100);
  for (const steady_stretch& z : steady)
    for (int i = std::max(0, z.a - BE); i < std::min((int)y.size(), z.b + BE); ++i) {
      double w = i < z.a ? sima((i - (z.a - BE)) / (double)BE) : i >= z.b ? sima((z.b + BE - i) / (double)BE) : 1;
      c[i] = c[i] * (1 - w) + z.dc * w;
    }
  // Headroom for the offset, the same in every motor file so that their shared
  // stretches stay equal: every sample stays under its ceiling without clipping.
  const double HEADROOM = 1.03;
  samples16 s(y.size());
  for (std::size_t i = 0; i < y.size(); ++i)
    s[i] = (std::int16_t)std::lround(plafon[i] * std::clamp((y[i] - c[i]) / HEADROOM, -1.0, 1.0));
  return s;
}

// Makes sure the section's loudest sample sits exactly on its ceiling
// (searched in [a, b), away from the stretches other sections share).
void csucs(samples16& s, int a, int b, double szint) {
  int best = a;
  for (int i = a; i < b; ++i)
    if (std::abs(s[i]) > std::abs(s[best]))
      best = i;
  s[best] = (std::int16_t)(s[best] < 0 ? -szint : szint);
}

void rev_allando(std::vector<gyujtas>& gy, int eltolas, double tol, double ig) {
  // In harl2's numbering: the rev loop starts at PORG_ELEJE and repeats every PORG_N.
  // A held throttle is steady: evenly spaced firings in two alternating shades. Any
  // pattern that repeats only with the loop is heard as a warble at the loop's rate.
  double p = (double)PORG_N / PORG_K;
  int j0 = (int)std::floor((tol + eltolas - PORG_ELEJE) / p) - 1, j1 = (int)std::ceil((ig + eltolas - PORG_ELEJE) / p) + 1;
  for (int j = j0; j <= j1; ++j) {
    double t = PORG_ELEJE + j * p;
    if (t < tol + eltolas || t >= ig + eltolas)
      continue;
    int odd = mod(j, 2);
    gy.push_back({t - eltolas, 2000 + odd, odd ? 1.15 : 1.25});
  }
}

double alapfrek() { return ALAP_K * FS / ALAP_N; }
double revfrek() { return PORG_K * FS / PORG_N; }

std::vector<gyujtas> elhagy_utan(std::vector<gyujtas> gy, double t) {
  gy.erase(std::remove_if(gy.begin(), gy.end(), [t](const gyujtas& g) { return g.t >= t; }), gy.end());
  return gy;
}

} // namespace

namespace {

constexpr double HARL2_REV_START = 9000; // harl2 sample where the steady rev begins
constexpr double DRIVE = 1.6;      // how hard the saturation drives
constexpr double IDLE_DRIVE = 3.2; // the idle's: the mixer plays it at 0.4 of its peak

// harl2 before its offset is taken away: a short idle, the sweep, the steady rev.
std::vector<double> harl2_shaped() {
  const int n = HARL2_HOSSZ;
  std::vector<gyujtas> gy;
  allando(gy, 0, ALAP_N, ALAP_K, 1000, 0.5, 0.10, 0, 2500);
  double sweep_t = HARL2_REV_START - 0.5 * FS / revfrek();
  double utolso = gy.empty() ? 0 : gy.back().t;
  valtozo(gy, utolso, sweep_t, [&](double t) {
    return alapfrek() + (revfrek() - alapfrek()) * sima((t - 2500) / (sweep_t - 2500) * 1.15);
  }, 7000, 1.2, 0.0);
  gy = elhagy_utan(gy, sweep_t);
  rev_allando(gy, 0, HARL2_REV_START, n);
  ritkit(gy);
  return telit(hallgat(gy, n), DRIVE);
}

} // namespace

samples16 harl() {
  const int n = HARL_HOSSZ;
  const double catch_t = 2600, idle_t = 6000;
  std::vector<gyujtas> gy;
  // Cranking: weak compressions that the starter pushes through.
  valtozo(gy, 300, catch_t, [](double) { return 8.5; }, 5000, 0.30, 0.999);
  // It catches, blips and settles into the idle.
  valtozo(gy, catch_t, idle_t - 0.6 * FS / alapfrek(), [&](double t) {
    double x = (t - catch_t) / (idle_t - catch_t);
    return alapfrek() + 22 * std::sin(PI * std::min(1.0, x * 1.6)) * (1 - x) + (1 - sima(x * 4)) * -10;
  }, 6000, 1.25, 0.999);
  allando(gy, ALAP_ELEJE, ALAP_N, ALAP_K, 1000, 0.5, 0.10, idle_t, ALAP_VEGE);
  // The rev-up: from the idle's rate to the rev loop's, then the steady rev.
  double utolso = 0;
  for (const gyujtas& g : gy)
    utolso = std::max(utolso, g.t);
  double sweep_t = REV_KEZD - 0.5 * FS / revfrek();
  valtozo(gy, utolso, sweep_t, [&](double t) {
    double x = (t - ALAP_VEGE) / (sweep_t - ALAP_VEGE);
    return t < ALAP_VEGE ? alapfrek() : alapfrek() + (revfrek() - alapfrek()) * sima(x * 1.15);
  }, 7000, 1.2, 0.0);
  gy = elhagy_utan(gy, sweep_t);
  // The idle loop's samples must stay the loop's own: no sweep firing before its end.
  gy.erase(std::remove_if(gy.begin(), gy.end(),
                          [&](const gyujtas& g) { return g.id > 7000 && g.t < ALAP_VEGE; }),
           gy.end());
  rev_allando(gy, PORG_HARL_ELTOLAS, REV_KEZD, n);
  ritkit(gy);
  std::vector<double> r = hallgat(gy, n);

  // The starter motor's whine, pulled down by each compression.
  double zlp = 0;
  for (int i = 0; i < (int)catch_t + 900; ++i) {
    double t = i / FS;
    double be = sima(i / 600.0) * (1 - sima((i - catch_t) / 900.0));
    double f = 160 + 50 * sima(i / 2000.0);
    double v = 0;
    for (int h = 1; h <= 6; ++h)
      v += std::pow(0.55, h) * std::sin(2 * PI * h * f * t + h);
    v *= 1 - 0.45 * (0.5 + 0.5 * std::cos(2 * PI * 8.5 * t));
    zlp += 0.2 * ((2 * zaj(77, i) - 1) - zlp);
    v += 0.3 * zlp;
    r[i] += 0.7 * be * v;
  }

  std::vector<double> plafon(n);
  for (int i = 0; i < n; ++i) {
    double p;
    if (i < catch_t)
      p = 15000;
    else if (i < 4000)
      p = 15000 + (TELJES_SZINT - 15000) * sima((i - catch_t) / 150.0);
    else if (i < 5600)
      p = TELJES_SZINT + (ALAP_SZINT - TELJES_SZINT) * sima((i - 4000) / 1600.0);
    else if (i < ALAP_VEGE)
      p = ALAP_SZINT;
    else
      p = ALAP_SZINT + (TELJES_SZINT - ALAP_SZINT) * sima((i - ALAP_VEGE) / (double)(REV_KEZD - ALAP_VEGE - 300));
    plafon[i] = p;
  }
  // The drive eases into the idle's before the idle loop and out of it after.
  std::vector<double> drive_at(n);
  for (int i = 0; i < n; ++i) {
    double w = i < ALAP_VEGE ? sima((i - 5600) / 1500.0) : 1 - sima((i - ALAP_VEGE) / 1500.0);
    drive_at[i] = DRIVE + (IDLE_DRIVE - DRIVE) * w;
  }
  std::vector<double> y = telit(r, drive_at);
  // The steady rev here is harl2's own, so it carries harl2's offset.
  double rev_dc = period_mean(harl2_shaped(), PORG_ELEJE, PORG_N);
  samples16 s = to_samples(y, plafon, {{ALAP_ELEJE, ALAP_VEGE, period_mean(y, ALAP_ELEJE, ALAP_N)}, {REV_KEZD + PULZUS, n, rev_dc}});
  csucs(s, 0, ALAP_ELEJE, TELJES_SZINT);
  csucs(s, START_VEG, ALAP_VEGE - SEAM, ALAP_SZINT);
  csucs(s, ALAP_VEGE, FEL_VEGE - SEAM, TELJES_SZINT);
  return s;
}

samples16 harl2() {
  const int n = HARL2_HOSSZ;
  std::vector<double> y = harl2_shaped();
  std::vector<double> plafon(n);
  for (int i = 0; i < n; ++i)
    plafon[i] = ALAP_SZINT + (TELJES_SZINT - ALAP_SZINT) * sima((i - 2500) / (HARL2_REV_START - 2800));
  samples16 s = to_samples(y, plafon, {{(int)HARL2_REV_START + PULZUS, n, period_mean(y, PORG_ELEJE, PORG_N)}});
  csucs(s, PORG_ELEJE + SEAM, PORG_ELEJE + PORG_N, TELJES_SZINT);
  return s;
}

namespace {

// A noise that repeats every p samples, band-limited by a resonant filter: run
// the filter around the loop until its start has been forgotten.
std::vector<double> korzaj(int p, std::uint64_t mag, double fk, double q, double lp) {
  std::vector<double> y(p);
  double w = 2 * PI * fk / FS, r = std::exp(-w / (2 * q));
  double a1 = 2 * r * std::cos(w), a2 = -r * r;
  double y1 = 0, y2 = 0, l = 0;
  for (int kor = 0; kor < 4; ++kor)
    for (int i = 0; i < p; ++i) {
      double x = 2 * zaj(mag, i) - 1;
      double v = (1 - r) * x + a1 * y1 + a2 * y2;
      y2 = y1;
      y1 = v;
      l += lp * (v - l);
      if (kor == 3)
        y[i] = l;
    }
  return y;
}

// Attack and release that keep the ends at rest.
double burok(double t, double hossz, double fel = 0.003, double le = 0.02) {
  return sima(t / fel) * sima((hossz - t) / le);
}

// Scaled so the peak is csucsertek, with the offset taken away first: the slow
// mean goes, and a short fade keeps the ends at rest after it.
samples16 kesz(std::vector<double> v, double csucsertek = 28000) {
  std::vector<double> c = moving_mean(v, 330);
  double hossz = v.size() / FS;
  for (std::size_t i = 0; i < v.size(); ++i)
    v[i] = (v[i] - c[i]) * burok(i / FS, hossz, 0.002, 0.01);
  double m = 1e-9;
  for (double x : v)
    m = std::max(m, std::abs(x));
  samples16 s(v.size());
  for (std::size_t i = 0; i < v.size(); ++i)
    s[i] = (std::int16_t)std::lround(v[i] / m * csucsertek);
  return s;
}

// Rounds off the loudest moments so a sound with one sharp hit still carries.
void tomor(std::vector<double>& v, double drive) {
  double m = 1e-9;
  for (double x : v)
    m = std::max(m, std::abs(x));
  for (double& x : v)
    x = std::tanh(drive * x / m);
}

} // namespace

samples16 dorzsol() {
  const int p = RATE; // one second, then the seam
  std::vector<double> a = korzaj(p, 31, 1900, 1.2, 0.55);
  std::vector<double> b = korzaj(p, 32, 700, 2.5, 0.9);
  std::vector<double> morzsa = korzaj(p, 33, 35, 0.7, 1.0); // the grit that comes and goes
  double mm = 1e-9;
  for (double x : morzsa)
    mm = std::max(mm, std::abs(x));
  std::vector<double> v(p + SEAM);
  for (int i = 0; i < p + SEAM; ++i) {
    int k = i % p;
    double g = 0.7 + 0.3 * morzsa[k] / mm;
    v[i] = (a[k] + 0.6 * b[k]) * g;
  }
  // A loop: only a constant offset may go, or its end would no longer meet its start.
  double dc = period_mean(v, 0, p);
  double m = 1e-9;
  for (double& x : v)
    m = std::max(m, std::abs(x -= dc));
  samples16 s(v.size());
  for (std::size_t i = 0; i < v.size(); ++i)
    s[i] = (std::int16_t)std::lround(v[i] / m * 26000);
  return s;
}

samples16 utodes() {
  const double T = 0.32;
  int n = (int)(T * FS);
  std::vector<double> v(n);
  double fazis = 0, lp = 0;
  for (int i = 0; i < n; ++i) {
    double t = i / FS;
    double f = 45 + 95 * std::exp(-t / 0.05);
    fazis += 2 * PI * f / FS;
    double x = std::sin(fazis) * std::exp(-t / 0.08);
    lp += 0.25 * ((2 * zaj(41, i) - 1) - lp);
    x += 0.9 * lp * std::exp(-t / 0.012);
    x += 0.10 * std::exp(-t / 0.03) * (std::sin(2 * PI * 1150 * t) + 0.7 * std::sin(2 * PI * 1730 * t + 1));
    v[i] = x * burok(t, T, 0.002, 0.05);
  }
  return kesz(v);
}

samples16 torik() {
  const double T = 0.95;
  int n = (int)(T * FS);
  std::vector<double> v(n, 0.0);
  double lp = 0, fazis = 0;
  for (int i = 0; i < n; ++i) {
    double t = i / FS;
    double cut = 0.05 + 0.5 * std::exp(-t / 0.15);
    lp += cut * ((2 * zaj(51, i) - 1) - lp);
    fazis += 2 * PI * (38 + 70 * std::exp(-t / 0.1)) / FS;
    v[i] = 1.2 * lp * std::exp(-t / 0.22) + 0.9 * std::sin(fazis) * std::exp(-t / 0.12);
  }
  // Pieces breaking off: short bright rings, fewer and fainter as it settles.
  for (int k = 0; k < 46; ++k) {
    double t0 = 0.6 * std::pow(zaj(52, k), 1.8);
    double f = 420 + 2200 * zaj(53, k), d = 0.01 + 0.03 * zaj(54, k);
    double a = 0.55 * std::exp(-t0 / 0.3) * (0.5 + zaj(55, k));
    for (int i = (int)(t0 * FS); i < n; ++i) {
      double t = i / FS - t0;
      if (t > 6 * d)
        break;
      v[i] += a * std::sin(2 * PI * f * t) * std::exp(-t / d) * sima(t / 0.0008);
    }
  }
  tomor(v, 2.5);
  for (int i = 0; i < n; ++i)
    v[i] *= burok(i / FS, T, 0.002, 0.15);
  return kesz(v);
}

samples16 siker() {
  const double T = 1.25;
  int n = (int)(T * FS);
  std::vector<double> v(n, 0.0);
  const double hangok[] = {523.25, 659.26, 783.99, 1046.5};
  for (int h = 0; h < 4; ++h) {
    double t0 = 0.10 * h, f = hangok[h], d = h == 3 ? 0.45 : 0.25;
    for (int i = (int)(t0 * FS); i < n; ++i) {
      double t = i / FS - t0;
      double x = std::sin(2 * PI * f * t) + 0.35 * std::sin(2 * PI * 2 * f * t + 0.3) +
                 0.12 * std::sin(2 * PI * 3 * f * t + 0.5) + 0.08 * std::sin(2 * PI * 2.76 * f * t) * std::exp(-t / 0.05);
      v[i] += x * std::exp(-t / d) * sima(t / 0.004);
    }
  }
  for (int i = 0; i < n; ++i)
    v[i] *= burok(i / FS, T, 0.002, 0.2);
  return kesz(v);
}

samples16 eves() {
  const double T = 0.15;
  int n = (int)(T * FS);
  std::vector<double> v(n);
  double fazis = 0;
  for (int i = 0; i < n; ++i) {
    double t = i / FS;
    double f = 420 * std::pow(980.0 / 420, std::min(1.0, t / 0.07));
    fazis += 2 * PI * f / FS;
    v[i] = (std::sin(fazis) + 0.3 * std::sin(2 * fazis)) * std::exp(-t / 0.05) * burok(t, T, 0.004, 0.03);
  }
  return kesz(v);
}

samples16 fordul() {
  const double T = 0.22;
  int n = (int)(T * FS);
  std::vector<double> v(n);
  double y1 = 0, y2 = 0;
  for (int i = 0; i < n; ++i) {
    double t = i / FS;
    double fk = 500 + 1100 * t / T;
    double w = 2 * PI * fk / FS, r = 0.96;
    double x = 2 * zaj(61, i) - 1;
    double y = (1 - r) * x + 2 * r * std::cos(w) * y1 - r * r * y2;
    y2 = y1;
    y1 = y;
    double b = std::sin(PI * t / T);
    v[i] = y * b * b;
  }
  return kesz(v, 22000);
}

samples16 ugras() {
  const double T = 0.26;
  int n = (int)(T * FS);
  std::vector<double> v(n);
  double fazis = 0, lp = 0;
  for (int i = 0; i < n; ++i) {
    double t = i / FS;
    double f = (300 + 420 * sima(t / 0.16)) * (1 + 0.03 * std::sin(2 * PI * 28 * t));
    fazis += 2 * PI * f / FS;
    lp += 0.2 * ((2 * zaj(71, i) - 1) - lp);
    v[i] = (std::sin(fazis) + 0.25 * std::sin(3 * fazis) + 0.5 * lp * (1 - t / T)) * burok(t, T, 0.008, 0.08) *
           std::exp(-t / 0.15);
  }
  return kesz(v);
}

std::vector<std::uint8_t> wavfajl(const samples16& s) {
  std::vector<std::uint8_t> b;
  b.reserve(44 + 2 * s.size());
  auto u32 = [&](std::uint32_t x) {
    for (int i = 0; i < 4; ++i)
      b.push_back((std::uint8_t)(x >> (8 * i)));
  };
  auto u16 = [&](std::uint16_t x) {
    b.push_back((std::uint8_t)x);
    b.push_back((std::uint8_t)(x >> 8));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i)
      b.push_back((std::uint8_t)t[i]);
  };
  std::uint32_t adat = (std::uint32_t)s.size() * 2;
  tag("RIFF");
  u32(36 + adat);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1); // PCM
  u16(1); // mono
  u32(RATE);
  u32(RATE * 2);
  u16(2);
  u16(16);
  tag("data");
  u32(adat);
  for (std::int16_t x : s)
    u16((std::uint16_t)x);
  return b;
}

std::vector<std::pair<std::string, samples16>> mind() {
  return {{"harl.wav", harl()},     {"harl2.wav", harl2()}, {"dorzsol.wav", dorzsol()},
          {"utodes.wav", utodes()}, {"torik.wav", torik()}, {"siker.wav", siker()},
          {"eves.wav", eves()},     {"fordul.wav", fordul()}, {"ugras.wav", ugras()}};
}

} // namespace hangszint
