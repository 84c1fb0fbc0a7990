// Beam search: every kept state tries every action for one segment; the dead are dropped, the rest ranked by the way still to go.
#include "pilot/planner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "level/topol.h"
#include "pilot/pilotride.h"
#include "pilot/route.h"
#include "sim/driver.h"

namespace {

// A turn is a tap: held for the first sub-steps only, so that a later turn is a new press.
constexpr int TURNHOLD = 3;
constexpr int ACTIONS = 8;
// Indexed by action number; "-" holds no key.
const char* const Keys[ACTIONS] = {"g", "-", "b", "gl", "gr", "l", "r", "t"};

// Letters add up, so "gl" sets two keys; a character without a case, such as "-", sets none.
ridekeys keysof(const char* s) {
  ridekeys g;
  for (const char* c = s; *c; c++)
    switch (*c) {
      case 'g': g.gaz = 0x80; break;
      case 'b': g.brake = 0x80; break;
      case 'l': g.rotateccw = 0x80; break;
      case 'r': g.rotatecw = 0x80; break;
      case 't': g.turn = 0x80; break;
      default: break;
    }
  return g;
}

// Scrambles the bits so that neighbouring inputs give unrelated results. It has no state: the same
// input gives the same result, which lets a seed repeat its noise.
std::uint64_t mix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

// One segment of a ride. parent is an index into nodes_, -1 for a first segment, so rides with a
// common beginning share its nodes.
struct node {
  int parent;
  std::uint8_t action;
  std::uint8_t length;
};

// A ride kept in the beam; node is the segment that led to it, -1 at the start.
struct state {
  ridesnapshot snap;
  int node = -1;
  double score = 0;
};

// One state tried with one action. from indexes the current beam, so it means nothing once the
// beam is replaced.
struct candidate {
  ridesnapshot snap;
  double score = 0;
  int from = 0, action = 0;
};

using clock_ = std::chrono::steady_clock;

// Threads kept for the whole search: each step hands every one the same job.
class workers {
 public:
  // Counts from 1 because the caller of run works as number 0; with n 1 no thread is started.
  explicit workers(int n) {
    for (int i = 1; i < n; i++)
      threads_.emplace_back([this, i] { loop(i); });
  }
  ~workers() {
    {
      // Set under the lock, so a thread about to wait cannot miss it. The threads are joined
      // before the mutex and conditions they use are destroyed.
      std::lock_guard<std::mutex> l(m_);
      quit_ = true;
    }
    go_.notify_all();
    for (auto& t : threads_)
      t.join();
  }
  // Runs job(k) on every worker k (0 is the caller) and waits for all.
  void run(const std::function<void(int)>& job) {
    {
      // The three change together under the lock: a thread that sees the new generation also finds
      // its job, and busy_ is full before the first thread counts down.
      std::lock_guard<std::mutex> l(m_);
      job_ = &job;
      busy_ = (int)threads_.size();
      gen_++;
    }
    go_.notify_all();
    job(0);
    // The job belongs to the caller and is used by pointer, so this must not return while a thread
    // is still in it.
    std::unique_lock<std::mutex> l(m_);
    done_.wait(l, [this] { return busy_ == 0; });
    job_ = nullptr;
  }

 private:
  void loop(int k) {
    long seen = 0;
    for (;;) {
      const std::function<void(int)>* job;
      {
        std::unique_lock<std::mutex> l(m_);
        // Comparing generations keeps a thread from running one job twice, or from starting on a
        // false wake-up.
        go_.wait(l, [&] { return quit_ || gen_ != seen; });
        if (quit_)
          return;
        seen = gen_;
        job = job_;
      }
      (*job)(k);
      std::lock_guard<std::mutex> l(m_);
      if (--busy_ == 0)
        done_.notify_one();
    }
  }
  std::vector<std::thread> threads_;
  std::mutex m_;
  std::condition_variable go_, done_;
  const std::function<void(int)>* job_ = nullptr;
  long gen_ = 0;
  int busy_ = 0;
  bool quit_ = false;
};

// Each worker steps its own ride and writes only the candidates it drew, so the search needs no
// locks; beam and nodes change only between jobs.
class search {
 public:
  search(const std::vector<std::uint8_t>& image, bool belso, const planoptions& o) : o_(o) {
    int jobs = std::max(1, o.jobs);
    for (int i = 0; i < jobs; i++)
      rides_.push_back(std::make_unique<pilotride>(image, belso, o.timelimit));
    route_ = std::make_unique<route>(rides_[0]->rideworld());
    pool_ = std::make_unique<workers>(jobs);
    // All rides are read from the same image, so this one start can be restored on each of them.
    rides_[0]->save(start_);
    for (int i = 0; i < MAXKEREK && rides_[0]->level().objects[i]; i++)
      if (rides_[0]->level().objects[i]->tipus == KEREK_FOOD)
        foods_++;
    // Set last, so loading the levels and building the route do not use up the budget.
    began_ = clock_::now();
  }

  planresult run() {
    planresult r;
    for (int pass = 0; !over(); pass++) {
      r.passes = pass + 1;
      // The width doubles from 24 with each pass and stays at 6144 from the ninth on.
      int width = std::min(24 << std::min(pass, 8), 6144);
      // 8 to 12 sub-steps, fixed by seed and pass, so that passes can switch keys at different
      // moments.
      int length = 8 + (int)(mix(o_.seed * 7919ull + pass) % 5);
      if (onepass(pass, width, length, r))
        break;
    }
    r.elapsed = seconds();
    return r;
  }

 private:
  double seconds() const { return std::chrono::duration<double>(clock_::now() - began_).count(); }
  bool over() const { return seconds() >= o_.budget; }

  double score(const ridesnapshot& s, std::uint64_t noise) const {
    // Lower is better.
    double d = route_->remaining(s.bike.body.r, s.active);
    // Some passes value speed too, so that a run-up back from a wall can win.
    if (speedweight_ > 0)
      d -= speedweight_ * std::sqrt(s.bike.body.v * s.bike.body.v);
    // A hair of seeded noise breaks ties a different way for each seed.
    return d + (double)(noise % 1000) * 1e-5;
  }

  // One segment from state s with action a on ride p.
  void expand(pilotride& p, const state& s, int a, int length, candidate& c) {
    // The restore wipes out whatever candidate this ride stepped before. A ride that ends early is
    // saved as it ended, and its phase tells the caller.
    p.restore(s.snap);
    for (int k = 0; k < length; k++)
      if (p.step(keysof(actionkeys(a, k))) != ridephase::running)
        break;
    p.save(c.snap);
  }

  // Coarse cell of a state, so that the beam does not fill with near copies of one ride.
  static std::uint64_t bucket(const ridesnapshot& s) {
    const motor& m = s.bike;
    // fmod keeps the sign, so a negative angle is moved up before it is cut into eight sectors.
    double ang = std::fmod(m.body.angle, 2 * 3.141592653589793);
    if (ang < 0)
      ang += 2 * 3.141592653589793;
    // With cells of 0.3, x 1.0 and 1.15 both fall in cell 3, and 1.25 in cell 4.
    std::uint64_t k = (std::uint64_t)(std::int64_t)std::floor(m.body.r.x / 0.3);
    k = mix(k) ^ (std::uint64_t)(std::int64_t)std::floor(m.body.r.y / 0.3);
    k = mix(k) ^ (std::uint64_t)(ang / (2 * 3.141592653589793) * 8);
    // Speeds from 30 up share the last step.
    k = mix(k) ^ (std::uint64_t)std::min(20.0, std::sqrt(m.body.v * m.body.v) / 1.5);
    k = mix(k) ^ (std::uint64_t)(m.turned * 2 + (m.gravity << 2));
    // The object bits go in whole: rides alike in all else but with different objects left get
    // different keys.
    return mix(k) ^ s.active;
  }

  // Searches once from the start; true only with a finish, which fills r. False means that the
  // beam died out, the pass stalled or the budget ran out.
  bool onepass(int pass, int width, int length, planresult& r) {
    static const double Speedweights[3] = {0, 0.4, 1.2};
    speedweight_ = Speedweights[pass % 3];
    nodes_.clear();
    std::vector<state> beam(1);
    beam[0].snap = start_;
    beam[0].score = score(start_, 0);
    double best = beam[0].score;
    int stall = 0;
    // Twenty seconds of ride without getting nearer end the pass.
    const int stalllimit = (int)(20 * 0.4368 / (length * SUBSTEP)) + 1;
    std::vector<candidate> cands;
    for (int depth = 0; !beam.empty() && !over(); depth++) {
      const std::size_t n = beam.size() * ACTIONS;
      cands.resize(n);
      // Threads draw indexes from this counter. Results are stored by index and the noise depends
      // on the index too, so it does not matter which thread rides which candidate.
      std::atomic<std::size_t> next{0};
      std::function<void(int)> work = [&](int k) {
        pilotride& p = *rides_[k];
        for (std::size_t i; (i = next.fetch_add(1)) < n;) {
          candidate& c = cands[i];
          // Index 19 is action 3 from state 2.
          c.from = (int)(i / ACTIONS);
          c.action = (int)(i % ACTIONS);
          expand(p, beam[c.from], c.action, length, c);
          c.score = score(c.snap, mix(((std::uint64_t)o_.seed << 40) ^ ((std::uint64_t)pass << 32) ^
                                      ((std::uint64_t)depth << 20) ^ i));
        }
      };
      pool_->run(work);

      // The fastest finish of this step ends the search.
      int won = -1;
      // Needs the whole step done, since a later candidate may finish sooner; on equal times the
      // lower index stays.
      for (std::size_t i = 0; i < n; i++)
        if (cands[i].snap.phase == ridephase::finished &&
            (won < 0 || cands[i].snap.data.finish[0] < cands[won].snap.data.finish[0]))
          won = (int)i;
      if (won >= 0) {
        const candidate& c = cands[won];
        // The winner gets a node like a kept state, so that scriptof can walk back from it.
        nodes_.push_back({beam[c.from].node, (std::uint8_t)c.action, (std::uint8_t)length});
        r.finished = true;
        r.time = c.snap.data.finish[0];
        r.substeps = c.snap.substeps;
        r.script = scriptof((int)nodes_.size() - 1, c.snap.substeps);
        return true;
      }

      std::vector<int> idx;
      for (std::size_t i = 0; i < n; i++)
        if (cands[i].snap.phase == ridephase::running)
          idx.push_back((int)i);
      // The index settles equal scores, which makes the order the same on each run.
      std::sort(idx.begin(), idx.end(), [&](int a, int b) {
        return cands[a].score != cands[b].score ? cands[a].score < cands[b].score : a < b;
      });
      std::vector<state> next_beam;
      std::unordered_set<std::uint64_t> seen;
      for (int i : idx) {
        if ((int)next_beam.size() >= width)
          break;
        // Candidates come best first, so the one that claims a bucket is its best and later ones
        // are dropped.
        if (!seen.insert(bucket(cands[i].snap)).second)
          continue;
        const candidate& c = cands[i];
        // Nodes are made for kept states only; beam must still be the old one here, as from points
        // into it.
        nodes_.push_back({beam[c.from].node, (std::uint8_t)c.action, (std::uint8_t)length});
        next_beam.push_back({c.snap, (int)nodes_.size() - 1, c.score});
      }
      beam.swap(next_beam);
      if (!beam.empty()) {
        // A gain of 0.05 or less counts as standing still, so tiny steps and noise cannot keep a
        // pass alive.
        if (beam[0].score < best - 0.05) {
          best = beam[0].score;
          stall = 0;
        } else if (++stall > stalllimit) {
          break;
        }
        if (o_.progress) {
          planprogress pr;
          pr.pass = pass + 1;
          pr.width = width;
          pr.ridetime = beam[0].snap.t;
          pr.food = beam[0].snap.bike.foodeaten;
          pr.foods = foods_;
          pr.remaining = beam[0].score;
          pr.elapsed = seconds();
          o_.progress(pr);
        }
      }
    }
    return false;
  }

  // The key script of the ride that ends at node last, cut at its finishing sub-step.
  std::string scriptof(int last, long substeps) const {
    std::vector<int> chain;
    // Parents lead from the end to the start, hence the reversal below.
    for (int k = last; k >= 0; k = nodes_[k].parent)
      chain.push_back(k);
    std::reverse(chain.begin(), chain.end());
    std::string out;
    std::string held;
    long step = 0;
    for (int k : chain) {
      const node& nd = nodes_[k];
      for (int j = 0; j < nd.length && step < substeps; j++, step++) {
        const char* keys = actionkeys(nd.action, j);
        // A line is written only where the keys change: two "g" segments from the start give the
        // single line "@0 A g". A turn at step 16 gives "t" there and "-" at 19.
        if (step == 0 || held != keys) {
          out += "@" + std::to_string(step) + " A " + keys + "\n";
          held = keys;
        }
      }
    }
    return out;
  }

  planoptions o_;
  std::vector<std::unique_ptr<pilotride>> rides_;
  std::unique_ptr<route> route_;
  std::unique_ptr<workers> pool_;
  ridesnapshot start_;
  std::vector<node> nodes_;
  int foods_ = 0;
  double speedweight_ = 0;
  clock_::time_point began_;
};

} // namespace

// k is the sub-step within the segment. Both the ride and the script take their keys from here, so
// the script presses what the search rode.
const char* actionkeys(int a, int k) {
  if (a == ACTIONS - 1)
    return k < TURNHOLD ? "t" : "-";
  return Keys[a];
}

// The result holds no reference into the search, whose threads and levels are gone on return.
planresult planride(const std::vector<std::uint8_t>& image, bool belso, const planoptions& o) {
  search s(image, belso, o);
  return s.run();
}
