// The mixer: the motor's phases and pitch, friction, the event channels, mute.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/error.h"
#include "platform/sound/sound.h"
#include "soundfix.h"
#include "support/testsupport.h"

namespace {

using samples = std::vector<std::int16_t>;

// Mean step between neighbours, leaving out the ramp's wrap.
double slope(const samples& s, int from, int to) {
  double sum = 0;
  int n = 0;
  for (int i = from; i + 1 < to; ++i)
    if (s[i + 1] >= s[i]) {
      sum += s[i + 1] - s[i];
      ++n;
    }
  return n ? sum / n : 0;
}

constexpr double RAMPSCALE = 8320.0 / 8415; // the rev ramp peaks at 8415 in the file

// Holds the throttle from a standstill until the rev loop plays.
void rev_up(samples& out) {
  motoron(0);
  motorinput(0, 1.0, true);
  mix(out, 22); // 12100 samples: start 7626, cross-fade 100, rev-up 4118
  ASSERT_EQ(motorvoicestate(0).fazis, 4);
}

} // namespace

TEST(sound_mixer, throttle_from_standstill_plays_start_idle_fade_revup_rev) {
  motor_fixture();
  start_sound();
  motoron(0);
  motorinput(0, 1.0, true);
  samples out;
  std::vector<int> phase_at_chunk_end;
  for (int c = 0; c < 22; ++c) {
    mix(out, 1);
    phase_at_chunk_end.push_back(motorvoicestate(0).fazis);
  }
  EXPECT_EQ(out[5], 8320);           // start section
  EXPECT_EQ(out[100], 1000);
  EXPECT_NEAR(out[7600], 2000, 1);   // the start's tail, where the idle loop begins
  EXPECT_NEAR(out[7626], 800, 1);    // cross-fade: all idle (at 0.4) ...
  EXPECT_NEAR(out[7676], 1400, 2);   // ... half way ...
  EXPECT_NEAR(out[7725], 1988, 2);   // ... all rev-up
  EXPECT_NEAR(out[7726], 3000, 1);   // rev-up, continuing at its sample 100
  EXPECT_EQ(out[7626 + 2452], 8320); // the rev-up's peak where the file has it
  // The rev-up's last sample is 99 % the rev loop's sample 99 (itself 99 % ramp: the loop's seam).
  EXPECT_NEAR(out[11843], (4000 + 99) * RAMPSCALE, 50);
  EXPECT_NEAR(out[11743], 3000, 2);
  EXPECT_NEAR(out[11844], (4000 + 101) * RAMPSCALE, 2); // the rev loop from position 100, one step on
  // Chunk 13 (7150 to 7700) went from start through idle into the cross-fade.
  EXPECT_EQ(phase_at_chunk_end[12], 0);
  EXPECT_EQ(phase_at_chunk_end[13], 2);
  EXPECT_EQ(phase_at_chunk_end[14], 3);
  EXPECT_EQ(phase_at_chunk_end[20], 3);
  EXPECT_EQ(phase_at_chunk_end[21], 4);
}

TEST(sound_mixer, without_throttle_the_idle_loops_after_the_start) {
  motor_fixture();
  start_sound();
  motoron(1); // player B's voice works the same
  motorinput(1, 1.5, false);
  samples out;
  mix(out, 64); // 35200 samples: past the idle loop's wrap at 34548
  EXPECT_EQ(motorvoicestate(1).fazis, 1);
  EXPECT_NEAR(out[7626], 800, 1);
  EXPECT_NEAR(out[7626 + 12374], 3328, 1); // idle peak at 0.4
  for (int i = 7626; i < 35200; ++i) {
    if (i != 7626 + 12374) {
      ASSERT_NEAR(out[i], 800, 1) << i;
    }
  }
  motoroff(1);
  samples quiet;
  mix(quiet, 1);
  EXPECT_EQ(quiet, samples(550, 0));
}

TEST(sound_mixer, rev_pitch_follows_the_target_between_1_and_2) {
  motor_fixture();
  start_sound();
  struct {
    double input, pitch;
  } cases[] = {{1.0, 1.0}, {1.5, 1.5}, {1.9, 1.9}, {0.3, 1.0}, {3.0, 2.0}, {std::nan(""), 1.0}};
  for (auto c : cases) {
    samples out;
    rev_up(out);
    motorinput(0, c.input, true);
    samples glide, steady;
    mix(glide, 1);
    mix(steady, 1);
    EXPECT_NEAR(slope(steady, 0, 550) / RAMPSCALE, c.pitch, 0.02) << c.input;
    // The glide moves linearly from the old speed to the new one.
    EXPECT_NEAR(slope(glide, 0, 50) / RAMPSCALE, 1.0 + (c.pitch - 1.0) * 0.05, 0.05) << c.input;
    EXPECT_NEAR(motorvoicestate(0).curspeed, c.pitch, 0.005); // 16.16 steps fall a little short
    motoron(0); // back to a standstill for the next case
  }
}

TEST(sound_mixer, releasing_the_throttle_returns_to_idle_only_with_room_for_the_fade) {
  motor_fixture();
  start_sound();
  struct {
    int left;
    int phase_after;
  } cases[] = {{80, 4}, {100, 4}, {101, 1}, {550, 1}};
  for (auto c : cases) {
    samples out;
    rev_up(out);
    motorinput(0, 1.0, false);
    samples part;
    mix(part, 1, c.left);
    EXPECT_EQ(motorvoicestate(0).fazis, c.phase_after) << c.left;
    EXPECT_GT(part[0], 3000) << c.left; // still the rev loop
    if (c.phase_after == 4) {
      EXPECT_GT(part[c.left - 1], 3000) << c.left;
      samples next;
      mix(next, 1); // the fade happens at the start of the next chunk
      EXPECT_GT(next[0], 3000);
      EXPECT_NEAR(next[100], 800, 1);
      EXPECT_EQ(motorvoicestate(0).fazis, 1);
    } else {
      EXPECT_GT(part[50], 800); // half rev, half idle
      EXPECT_LT(part[50], part[0]);
      EXPECT_NEAR(part[100], 800, 1);
    }
    motoron(0);
  }
}

TEST(sound_mixer, friction_fades_over_a_chunk_and_freezes_below_a_tenth) {
  motor_fixture();
  start_sound();
  const double full = 0.44 * 32000; // the flat friction file at its load level
  samples up, down, off;
  friction(1.0);
  mix(up, 1);
  EXPECT_LT(up[0], 0.01 * full);
  EXPECT_NEAR(up[275], 0.5 * full, 0.02 * full);
  EXPECT_GT(up[549], 0.98 * full);
  friction(0.05);
  mix(down, 1);
  EXPECT_GT(down[0], 0.97 * full);
  EXPECT_NEAR(down[549], 0.05 * full, 0.01 * full);
  int pos = frictionpos();
  EXPECT_EQ(pos, 1100 % 900); // the 1000-sample loop, 100 shorter after its seam
  mix(off, 3);
  EXPECT_EQ(off, samples(1650, 0));
  EXPECT_EQ(frictionpos(), pos);
  EXPECT_EQ(frictionlevel(), 0.0);
  friction(std::nan("")); // nonsense counts as none
  mix(off, 1);
  EXPECT_EQ(frictionpos(), pos);
  friction(7.0); // clamped to full
  samples again;
  mix(again, 2);
  EXPECT_EQ(frictionpos(), (pos + 1100) % 900);
  EXPECT_GT(again[1099], 0.98 * full);
}

TEST(sound_mixer, a_sixth_event_is_dropped_while_five_play) {
  motor_fixture();
  start_sound();
  // Levels at load: 1 -> 8000, 2 -> 10880, 3 -> 25600, 4 -> 16000, 5 -> 9600, 6 and 7 -> 10880.
  for (int e : {1, 2, 4, 5, 6})
    soundevent(e, 0.5);
  EXPECT_EQ(Wavszam, 5);
  soundevent(3, 0.5);
  EXPECT_EQ(Wavszam, 5);
  samples out;
  mix(out, 1);
  EXPECT_NEAR(out[0], (8000 + 10880 + 16000 + 9600 + 10880) / 2, 3);
  EXPECT_EQ(out[549], out[0]);
  // Event 1 (600 samples) ends inside the second chunk; the rest play on.
  mix(out, 1);
  EXPECT_EQ(out[550 + 49], out[0]);
  EXPECT_NEAR(out[550 + 50], (10880 + 16000 + 9600 + 10880) / 2, 3);
  EXPECT_EQ(Wavszam, 4);
  soundevent(7, 0.25); // a free channel takes the next one
  EXPECT_EQ(Wavszam, 5);
  mix(out, 12);
  EXPECT_EQ(Wavszam, 0);
  EXPECT_EQ(out.back(), 0);
  long total = 0;
  for (std::int16_t s : out)
    total += s;
  // Every sample of the five (and the late seventh) was heard, the sixth never.
  long expect = (600L * 8000 + 1200L * 10880 + 2400L * 16000 + 3000L * 9600 + 3600L * 10880) / 2 +
                3600L * 10880 / 4;
  EXPECT_NEAR(total, expect, 3 * 3600);
}

TEST(sound_mixer, muted_outside_rides_is_silent_and_takes_no_events) {
  motor_fixture();
  start_sound();
  motoron(0);
  soundevent(4, 0.9);
  EXPECT_EQ(Wavszam, 1);
  soundmute(true);
  samples out;
  mix(out, 2);
  EXPECT_EQ(out, samples(1100, 0));
  EXPECT_EQ(Wavszam, 0); // the playing event was stopped
  soundevent(4, 0.9);
  EXPECT_EQ(Wavszam, 0);
  soundmute(false);
  samples on;
  mix(on, 1);
  EXPECT_NE(on[0], 0);
}

TEST(sound_mixer, bad_calls_are_internal_errors) {
  motor_fixture();
  start_sound();
  spit("message.inf", "");
  struct {
    const char* what;
    void (*call)();
  } cases[] = {
      {"hangesemeny: rossz hangero!", [] { soundevent(4, 1.0); }},
      {"hangesemeny: rossz hangero!", [] { soundevent(4, 0.0); }},
      {"hangesemeny: rossz esemeny!", [] { soundevent(8, 0.5); }},
      {"motor: rossz jatekos!", [] { motoron(2); }},
      {"starthanghigh: masodszor hivva!", [] { starthanghigh(); }},
      {"callbackhang: tul rovid darab!", [] {
         std::int16_t b[20];
         callbackhang(b, 20);
       }},
  };
  for (auto& c : cases) {
    hibavolt = false;
    EXPECT_EQ(expect_stop(c.call), internal_stop(c.what)) << c.what;
  }
}

TEST(sound_mixer, loud_moments_clip_rather_than_wrap) {
  motor_fixture();
  start_sound();
  for (int e : {3, 3, 3})
    soundevent(e, 0.99);
  samples out;
  mix(out, 1);
  EXPECT_EQ(out[0], 32767);
}
