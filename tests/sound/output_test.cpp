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
  EXPECT_EQ(hl().sound_deep, compatibility) << "the device's buffer follows the option";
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

TEST(sound_output, best_quality_keeps_a_shallow_queue) { fill_then_play(false, 1); }

TEST(sound_output, compatibility_keeps_a_deeper_queue) { fill_then_play(true, 3); }

// From a throttle press to the moment the chunk that starts the rev-up begins to
// play on the stand-in device, for presses at many places within a chunk: the
// press waits for the next chunk (up to one), which waits behind the queue.
static void press_then_hear(bool compatibility, int queue_chunks) {
  const double chunk_ms = 550 * 1000.0 / SOUNDRATE; // 49.9
  const double queue_ms = queue_chunks * chunk_ms;
  motor_fixture();
  start_sound(compatibility);
  double least = 1e9, most = 0;
  for (int press = 0; press < 12; ++press) {
    motoron(0); // from the start section into the idle loop
    motorinput(0, 1.0, false);
    for (int ms = 0; ms < 900 + 9 * press; ++ms) {
      hl().advance(1);
      AppMixIntoPrimaryBuffer();
    }
    ASSERT_EQ(motorvoicestate(0).fazis, 1);
    const std::uint32_t pressed = hl().now;
    motorinput(0, 1.0, true);
    const std::size_t written = hl().sound.size();
    double heard = -1;
    while (heard < 0) {
      hl().advance(1);
      const std::uint32_t ahead = hl().sound_queued_bytes();
      AppMixIntoPrimaryBuffer();
      if (hl().sound.size() > written)
        heard = (double)(hl().now - pressed) + ahead / hl().sound_drain_per_ms;
    }
    EXPECT_GE(motorvoicestate(0).fazis, 2) << "the chunk after the press starts the rev-up";
    least = std::min(least, heard);
    most = std::max(most, heard);
  }
  EXPECT_GT(least, queue_ms - 1);
  EXPECT_LE(most, queue_ms + chunk_ms + 1);
  EXPECT_GT(most - least, chunk_ms * 0.75) << "the presses fell at many places of a chunk";
}

TEST(sound_output, best_quality_is_heard_one_to_two_chunks_after_a_press) { press_then_hear(false, 1); }

TEST(sound_output, compatibility_is_heard_three_to_four_chunks_after_a_press) { press_then_hear(true, 3); }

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

static void silence_after_a_ride(bool compatibility, unsigned depth_chunks) {
  motor_fixture();
  start_sound(compatibility);
  motoron(0);
  AppMixIntoPrimaryBuffer(); // one chunk of motor
  soundmute(true);
  soundsilence();
  soundsilence();
  EXPECT_GE(hl().sound_queued_bytes(), sounddepth());
  EXPECT_EQ(hl().sound.size(), depth_chunks * 550); // the queue was already one chunk deep
  EXPECT_TRUE(all_zero(hl().sound, 550));
  EXPECT_FALSE(all_zero(hl().sound));
}

TEST(sound_output, silence_tops_the_queue_up_after_a_ride) {
  silence_after_a_ride(true, 3);
}

TEST(sound_output, silence_finds_best_qualitys_queue_already_full) {
  silence_after_a_ride(false, 1);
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
