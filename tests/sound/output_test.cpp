// The output queue: start-up, chunk feeding by queue depth, the pump, silence and the 8-bit path.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "base/frame.h"
#include "platform/sound/sound.h"
#include "soundfix.h"
#include "support/testsupport.h"

namespace {

bool all_zero(const std::vector<std::int16_t>& s, std::size_t from = 0) {
  return std::all_of(s.begin() + (long)from, s.end(), [](std::int16_t x) { return x == 0; });
}

} // namespace

TEST(sound_output, nothing_plays_before_the_first_ride) {
  motor_fixture();
  for (int i = 0; i < 50; ++i)
    uzenetek(0);
  AppMixIntoPrimaryBuffer();
  EXPECT_TRUE(hl().sound.empty());
  EXPECT_TRUE(Elsostart);
  EXPECT_TRUE(Soundmuted);
}

// The clock stands still: a paused queue never drains, so it fills to its depth
// and stops; then it plays, and takes one chunk for each chunk played.
static void fill_then_play(bool compatibility, unsigned chunks_before_play) {
  motor_fixture();
  start_sound(compatibility);
  EXPECT_TRUE(Hangenabled);
  EXPECT_TRUE(hl().sound_paused);
  for (int i = 0; i < 20; ++i)
    AppMixIntoPrimaryBuffer();
  EXPECT_EQ(hl().sound.size(), 550u * chunks_before_play);
  EXPECT_FALSE(hl().sound_paused);
  hl().advance(40); // 40 ms played: room for one chunk, however often it is fed
  for (int i = 0; i < 5; ++i)
    AppMixIntoPrimaryBuffer();
  EXPECT_EQ(hl().sound.size(), 550u * (chunks_before_play + 1));
  // A changed optimisation only counts at the next program start.
  std::uint32_t depth = sounddepth();
  start_sound(!compatibility);
  EXPECT_EQ(sounddepth(), depth);
}

TEST(sound_output, best_quality_keeps_a_shallow_queue) { fill_then_play(false, 2); }

TEST(sound_output, compatibility_keeps_a_deeper_queue) { fill_then_play(true, 5); }

TEST(sound_output, the_pump_keeps_the_queue_fed_as_it_plays) {
  motor_fixture();
  start_sound();
  motoron(0);
  motorinput(0, 1.0, false);
  for (int i = 0; i < 1000; ++i) // one second at the headless step of 1 ms a pump
    uzenetek(0);
  std::size_t n = hl().sound.size();
  EXPECT_GE(n, 11000u);
  EXPECT_LE(n, 11000u + 3 * 550);
  EXPECT_EQ(hl().sound[5], 8320); // the motor's start, through the pump
  EXPECT_LT(hl().sound_queued_bytes(), 3u * 1100);
}

TEST(sound_output, sound_disabled_keeps_writing_silence) {
  motor_fixture();
  int option = 0;
  Psoundoption = &option;
  start_sound();
  motoron(0);
  motorinput(0, 1.5, true);
  for (int k = 0; k < CHANNELS; ++k)
    soundevent(3, 0.9);
  for (int i = 0; i < 300; ++i)
    uzenetek(0);
  EXPECT_GE(hl().sound.size(), 3000u);
  EXPECT_TRUE(all_zero(hl().sound));
  // The unheard events ran out: none is left to sound when the option comes back.
  EXPECT_EQ(Wavszam, 0);
  option = 1;
  std::size_t before = hl().sound.size();
  for (int i = 0; i < 300; ++i)
    uzenetek(0);
  EXPECT_GT(hl().sound.size(), before);
  EXPECT_FALSE(all_zero(hl().sound, before));
}

TEST(sound_output, no_device_means_silence_without_a_message) {
  motor_fixture();
  hl().sound_device = false;
  start_sound();
  EXPECT_FALSE(Hangenabled);
  motoron(0);
  motorinput(0, 2, true);
  friction(1);
  soundevent(4, 0.5);
  soundsilence();
  for (int i = 0; i < 100; ++i)
    uzenetek(0);
  EXPECT_TRUE(hl().sound.empty());
  EXPECT_TRUE(hl().message_boxes.empty());
  EXPECT_EQ(Wavszam, 0);
  EXPECT_FALSE(marker_exists("error.txt"));
}

TEST(sound_output, silence_tops_the_queue_up_after_a_ride) {
  motor_fixture();
  start_sound();
  motoron(0);
  AppMixIntoPrimaryBuffer(); // one chunk of motor
  soundmute(true);
  soundsilence();
  soundsilence();
  EXPECT_GE(hl().sound_queued_bytes(), sounddepth());
  EXPECT_EQ(hl().sound.size(), 2u * 550); // the queue was already one chunk deep
  EXPECT_TRUE(all_zero(hl().sound, 550));
  EXPECT_FALSE(all_zero(hl().sound));
}

TEST(sound_output, eight_bit_chunks_are_1100_samples_of_the_top_byte) {
  motor_fixture();
  start_sound();
  Sound8bit = true;
  motoron(0);
  AppMixIntoPrimaryBuffer();
  ASSERT_EQ(hl().sound.size(), 1100u);
  EXPECT_EQ(hl().sound[5], 8320 / 256 * 256);
  EXPECT_EQ(hl().sound[100], 1000 / 256 * 256);
  for (std::int16_t s : hl().sound)
    ASSERT_EQ(s % 256, 0);
}
