// The headless ride driver and its key scripts: the ride loop's steps against a fixed frame clock.
#include "sim/driver.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <sstream>

#include "base/files.h"

// Turns a text script into key states and runs a ride with them on a clock that counts frames, not
// real time. The parser stores timed lines, and the lookup answers with the keys held at a given
// time and sub-step count. The stepper asks for keys before each sub-step and again for the frame
// work, feeds them to the ride functions and fills in the result when the ride ends. Lookups are
// cheapest while time and sub-steps grow, as they do within one ride. A separate checksum
// condenses a bike's state into one number.
static bool gombbetuk(const std::string& s, ridekeys& g) {
  // Clearing first means a line replaces the whole key state: after "gl", a line "g" lets go of l.
  g = ridekeys();
  if (s == "-")
    return true;
  // The dash stands for no keys only when alone; inside a longer word such as "g-" it is refused
  // as an unknown letter.
  for (char c : s) {
    switch (c) {
      case 'g': g.gaz = 0x80; break;
      case 'b': g.brake = 0x80; break;
      case 'r': g.rotatecw = 0x80; break;
      case 'l': g.rotateccw = 0x80; break;
      case 't': g.turn = 0x80; break;
      case 'n': g.navigator = 0x80; break;
      case 'c': g.ora = 0x80; break;
      case 'v': g.view = 0x80; break;
      default: return false;
    }
  }
  return true;
}

static bool szam(const std::string& s, double& out) {
  if (s.empty())
    return false;
  char* veg = nullptr;
  out = std::strtod(s.c_str(), &veg);
  // The end pointer must reach the terminator, so "12x" is refused, and so are infinities and NaN,
  // which strtod accepts.
  return veg && *veg == 0 && std::isfinite(out);
}

// Stored lines are replaced, but a setting the text does not name keeps its present value. Parsing
// stops at the first bad line, with the lines and settings before it already taken over.
bool keyscript::parse(const std::string& szoveg, std::string& hibauzenet) {
  lines_.clear();
  indexed_ = false;
  std::istringstream be(szoveg);
  std::string sor;
  int sorszam = 0;
  auto hibas = [&](const char* mi) {
    hibauzenet = "line " + std::to_string(sorszam) + ": " + mi;
    return false;
  };
  while (std::getline(be, sor)) {
    sorszam++;
    std::size_t h = sor.find('#');
    if (h != std::string::npos)
      sor.erase(h);
    std::istringstream s(sor);
    std::string a, b, c, tobb;
    if (!(s >> a))
      continue;
    s >> b >> c;
    if (s >> tobb)
      return hibas("too many words");
    double x;
    if (a == "players" || a == "flagtag" || a == "frame" || a == "limit") {
      if (b.empty() || !c.empty() || !szam(b, x))
        return hibas("a setting takes one number");
      if (a == "players") {
        if (x != 1 && x != 2)
          return hibas("players must be 1 or 2");
        ketjatekos = x == 2;
      } else if (a == "flagtag") {
        if (x != 0 && x != 1)
          return hibas("flagtag must be 0 or 1");
        zaszlos = x == 1;
      } else if (a == "frame") {
        // The range is tested before the cast, because converting a double that does not fit the
        // integer type is undefined.
        if (x < 1 || x > 1000 || x != static_cast<int>(x))
          return hibas("frame must be a whole number of clock units from 1 to 1000");
        frameclock = static_cast<int>(x);
      } else {
        if (x <= 0 || x > 100000)
          return hibas("limit must be above 0 and at most 100000");
        timelimit = x;
      }
      continue;
    }
    line_ uj;
    if (a[0] == '@') {
      if (!szam(a.substr(1), x) || x < 0 || x > 1e12 || x != static_cast<long long>(x))
        return hibas("a sub-step count must be a whole number");
      uj.lepes = static_cast<long>(x);
      // The -1 marks the unused trigger. Indexing and lookup tell the two kinds of line apart by
      // whether lepes is negative.
      uj.t = -1;
    } else {
      if (!szam(a, x) || x < 0)
        return hibas("a time must be a number of at least 0");
      uj.t = x;
      uj.lepes = -1;
    }
    if (b != "A" && b != "B")
      return hibas("the player must be A or B");
    uj.jatekos = b == "A" ? 0 : 1;
    if (c.empty() || !gombbetuk(c, uj.g))
      return hibas("keys are letters of gbrltncv, or - for none");
    lines_.push_back(uj);
  }
  return true;
}

bool keyscript::fromfile(const char* utvonal, std::string& hibauzenet) {
  std::vector<unsigned char> kep;
  std::string miert;
  if (!read_whole_file(utvonal, KEYSCRIPT_MAXSIZE, kep, miert)) {
    hibauzenet = std::string("cannot read ") + utvonal + ": " + miert;
    return false;
  }
  return parse(std::string(kep.begin(), kep.end()), hibauzenet);
}

// The lists hold positions in lines_, so a larger number means later in the file; the lookup
// relies on this to rank due lines.
void keyscript::build_index() {
  for (int p = 0; p < 2; p++) {
    index_[p] = playerindex{};
    for (int i = 0; i < (int)lines_.size(); i++)
      if (lines_[i].jatekos == p)
        (lines_[i].lepes >= 0 ? index_[p].bystep : index_[p].bytime).push_back(i);
    std::stable_sort(index_[p].bytime.begin(), index_[p].bytime.end(),
                     [&](int a, int b) { return lines_[a].t < lines_[b].t; });
    std::stable_sort(index_[p].bystep.begin(), index_[p].bystep.end(),
                     [&](int a, int b) { return lines_[a].lepes < lines_[b].lepes; });
  }
  indexed_ = true;
}

ridekeys keyscript::gombok(int jatekos, double t, long reszlepes) {
  // The last line whose moment has come wins.
  if (jatekos < 0 || jatekos > 1 || std::isnan(t)) {
    // A NaN time would make the cursor comparisons meaningless and another player number would
    // index outside index_, so these calls scan the lines and leave the cursors alone.
    ridekeys g;
    for (const line_& s : lines_)
      if (s.jatekos == jatekos && (s.lepes >= 0 ? reszlepes >= s.lepes : t >= s.t))
        g = s.g;
    return g;
  }
  if (!indexed_)
    build_index();
  playerindex& x = index_[jatekos];
  // A fresh index has both bounds at 0, so a first call at time 0 fails this test and goes on to
  // fill in the keys.
  if (t >= x.t && reszlepes >= x.lepes && t < x.nexttime && reszlepes < x.nextstep) {
    x.t = t;
    x.lepes = reszlepes;
    return x.keys;
  }
  if (t < x.t || reszlepes < x.lepes) {
    x.timecursor = x.stepcursor = 0;
    x.latest = -1;
  }
  x.t = t;
  x.lepes = reszlepes;
  for (; x.timecursor < x.bytime.size() && t >= lines_[x.bytime[x.timecursor]].t; x.timecursor++)
    x.latest = std::max(x.latest, x.bytime[x.timecursor]);
  for (; x.stepcursor < x.bystep.size() && reszlepes >= lines_[x.bystep[x.stepcursor]].lepes; x.stepcursor++)
    x.latest = std::max(x.latest, x.bystep[x.stepcursor]);
  // With no line left, the bound is one that no finite time reaches, so the shortcut keeps
  // answering.
  x.nexttime = x.timecursor < x.bytime.size() ? lines_[x.bytime[x.timecursor]].t : INFINITY;
  x.nextstep = x.stepcursor < x.bystep.size() ? lines_[x.bystep[x.stepcursor]].lepes : LONG_MAX;
  x.keys = x.latest < 0 ? ridekeys{} : lines_[x.latest].g;
  return x.keys;
}

ridesettings scriptsettings(const keyscript& sz) {
  ridesettings b;
  b.ketjatekos = sz.ketjatekos;
  b.zaszlos = sz.zaszlos;
  b.frameclock = sz.frameclock;
  b.timelimit = sz.timelimit;
  return b;
}

rideresult driveride(keysource& gombok, const ridesettings& b) {
  setzoom();
  return driveride(gameworld(), gombok, b);
}

ridestepper::ridestepper(world& w, keysource& gombok, const ridesettings& b)
    : w_(w), keys_(gombok), settings_(b), observers_{b.observers[0], b.observers[1]}, flags_(b.jelzok ? b.jelzok : ownflags_),
      players_(b.ketjatekos ? 2 : 1) {
  ridestart(w_, result_.data, b.ketjatekos ? 0 : 1, b.zaszlos);
}

// Frame work falling due after a sub-step is done at the start of the next call, before that
// call's own sub-step.
bool ridestepper::step() {
  if (over_)
    return false;
  ridedata& d = result_.data;
  for (;;) {
    if (!inframe_) {
      // Clock units first, then the unit, as the ride loop reads its clock: a frame time
      // of frame * 0.0024 multiplied by k rounds differently, and a ride is chaotic.
      target_ = static_cast<double>(frames_) * settings_.frameclock * TIMEUNIT;
      // Frame 0 would end at time 0 and get no sub-step. With this target the test below reads 0
      // <= 0, and one sub-step of at most 1e-6 runs.
      if (target_ < 1e-6)
        target_ = 1e-6;
      inframe_ = true;
    }
    if (t_ <= target_ - 1e-6) {
      if (t_ >= settings_.timelimit) {
        over_ = 2;
        break;
      }
      double dt = SUBSTEP;
      // The last sub-step is shortened to land on the frame's target; the 1e-6 tolerance above
      // keeps rounding from adding a sliver after it.
      if (t_ + SUBSTEP > target_)
        dt = target_ - t_;
      ridekeys g[2];
      for (int p = 0; p < players_; p++)
        g[p] = keys_.gombok(p, t_, substeps_);
      int halalelso;
      int kesz = ridesubstep(w_, d, g, observers_, t_, dt, halalelso);
      substeps_++;
      if (settings_.aftersubstep)
        settings_.aftersubstep(t_, dt);
      // Leaving before t_ advances makes the result's time the start of the ending sub-step,
      // though that sub-step is counted.
      if (kesz) {
        over_ = 1;
        break;
      }
      t_ += dt;
      return true;
    }
    // The frame's sub-steps are done: its once-per-frame work.
    inframe_ = false;
    ridekeys g[2];
    for (int p = 0; p < players_; p++)
      g[p] = keys_.gombok(p, t_, substeps_);
    bool ujra = rideframe(w_, d, g, observers_, flags_, t_) != 0;
    frames_++;
    // A stop asked for here still lets afterframe run for this frame.
    if (settings_.drawframe && !settings_.drawframe(t_, d, ujra))
      over_ = 2;
    if (settings_.afterframe)
      settings_.afterframe(t_);
    if (over_)
      break;
  }
  rideresult& e = result_;
  if (over_ == 1) {
    e.ido = rideend(w_, d);
    e.outcome = e.ido >= 0 ? rideoutcome::finished : rideoutcome::dead;
  } else {
    e.ido = rideabort(w_, d);
    e.outcome = rideoutcome::timeout;
  }
  e.t = t_;
  e.substeps = substeps_;
  e.frames = frames_;
  e.elsohalott = w_.elsohalott;
  e.abeert = w_.abeert;
  return false;
}

rideresult driveride(world& w, keysource& gombok, const ridesettings& b) {
  ridestepper r(w, gombok, b);
  while (r.step()) {
  }
  return r.result();
}

namespace {
struct osszegzo {
  unsigned long long h = 1469598103934665603ull;
  // Each byte is mixed in by xor and then multiplication, so the order of the bytes matters as
  // well as their values.
  void bajt(const void* p, std::size_t n) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; i++) {
      h ^= b[i];
      h *= 1099511628211ull;
    }
  }
  void d(double x) {
    // One zero for both signs, so a -0 does not change the sum.
    if (x == 0)
      x = 0;
    bajt(&x, sizeof x);
  }
  void v(vekt2 a) {
    d(a.x);
    d(a.y);
  }
  void i(int x) {
    // A fixed 32-bit width keeps the sum independent of the size of int.
    std::int32_t y = x;
    bajt(&y, sizeof y);
  }
  void body(const merevtest& t) {
    d(t.angle);
    d(t.angularvel);
    d(t.radius);
    d(t.mass);
    d(t.inertia);
    v(t.r);
    v(t.v);
  }
};
} // namespace

// Adding, dropping or reordering a field changes the sums, so stored ones would no longer match.
// Fields go in one by one, which keeps padding bytes out.
unsigned long long bikechecksum(const motor& m) {
  osszegzo o;
  o.body(m.body);
  o.body(m.front);
  o.body(m.rear);
  o.v(m.head);
  o.i(m.turned);
  o.i(m.camerafacing);
  o.i(m.gravity);
  o.v(m.rider);
  o.v(m.ridervel);
  o.i(m.foodeaten);
  o.i(m.brakeheld);
  o.d(m.frontbrakeangle);
  o.d(m.rearbrakeangle);
  o.i(m.voltaactive);
  o.i(m.voltbactive);
  o.d(m.voltastart);
  o.d(m.voltbstart);
  o.d(m.voltasaved);
  o.d(m.voltbsaved);
  return o.h;
}
