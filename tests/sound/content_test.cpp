// Our own sounds: they load, their loops join without a jump, their sections meet at one level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "databuilder/sound_synth.h"
#include "platform/sound/sound.h"
#include "soundfix.h"
#include "support/testsupport.h"

namespace {

void put_all() {
  loose_archive();
  for (auto& [name, s] : hangszint::mind())
    put_entry(name, hangszint::wavfajl(s));
}

int largest_step(const wav& w) {
  int m = 0;
  for (int i = 0; i + 1 < w.meret; ++i)
    m = std::max(m, std::abs(w.tomb[i + 1] - w.tomb[i]));
  return m;
}

} // namespace

TEST(sound_content, loops_join_without_a_jump) {
  put_all();
  struct {
    const char* name;
    double level;
    int first, end;
  } loops[] = {{"harl.wav", 0.26, 7526, 34648}, {"harl2.wav", 0.26, 14490, 18906}, {"dorzsol.wav", 0.44, -1, -1}};
  for (auto& c : loops) {
    wav w(c.name, c.level, c.first, c.end);
    std::vector<std::int16_t> raw(w.tomb, w.tomb + w.meret);
    w.makeloop(SOUNDFADE);
    // The seam blends the loop's end into its start: matching material changes nothing.
    for (int i = 0; i < SOUNDFADE; ++i)
      ASSERT_NEAR(w.tomb[i], raw[i], 2) << c.name << " " << i;
    EXPECT_LE(std::abs(w.tomb[0] - w.tomb[w.meret - 1]), largest_step(w)) << c.name;
  }
}

TEST(sound_content, motor_sections_meet_at_one_level) {
  put_all();
  wav start("harl.wav", 0.26, 0, 7626);
  wav idle("harl.wav", 0.26, 7526, 34648);
  wav revup("harl.wav", 0.26, 34548, 38766);
  wav rev("harl2.wav", 0.26, 14490, 18906);
  idle.makeloop(SOUNDFADE);
  idle.scale(0.4);
  rev.makeloop(SOUNDFADE);
  // The start hands over to the idle loop at its sample 100, the file's next sample.
  EXPECT_LE(std::abs(start.tomb[start.meret - 1] - idle.tomb[SOUNDFADE]), largest_step(idle));
  for (int i = 0; i < SOUNDFADE; ++i) {
    // The rev-up starts where the idle loop wraps, at its level, and ends on the
    // rev loop's own samples.
    ASSERT_NEAR(revup.tomb[i], idle.tomb[i], 3) << i;
    ASSERT_NEAR(revup.tomb[revup.meret - SOUNDFADE + i], rev.tomb[i], 2) << i;
  }
}

TEST(sound_content, sounds_load_and_start_and_end_at_rest) {
  put_all();
  start_sound();
  EXPECT_TRUE(Hangenabled);
  for (auto& [name, s] : hangszint::mind()) {
    ASSERT_FALSE(s.empty()) << name;
    int peak = 0;
    for (std::int16_t v : s)
      peak = std::max(peak, std::abs((int)v));
    EXPECT_GT(peak, 16000) << name;
    if (name == "harl.wav" || name == "harl2.wav" || name == "dorzsol.wav")
      continue; // the motor and the friction loop are cut, not played whole
    EXPECT_LT(std::abs(s.front()), peak / 100) << name;
    EXPECT_LT(std::abs(s.back()), peak / 100) << name;
  }
  EXPECT_GE(hangszint::harl().size(), 38766u);
  EXPECT_GE(hangszint::harl2().size(), 18906u);
  // A ride's worth of motor: the mixer runs through every phase over our samples.
  motoron(0);
  motorinput(0, 1.7, true);
  std::vector<std::int16_t> out;
  mix(out, 40);
  EXPECT_EQ(motorvoicestate(0).fazis, 4);
  motorinput(0, 1.0, false);
  mix(out, 2);
  EXPECT_EQ(motorvoicestate(0).fazis, 1);
}
