// Sound start-up and the feed: mixed chunks go into the platform's output queue.
#include <algorithm>
#include <cstdint>

#include "base/frame.h"
#include "base/platform.h"
#include "platform/sound/sound.h"

bool Hangenabled = false;
bool Soundstarted = false;
const int* Psoundoption = nullptr;
bool Sound8bit = false;

void mixer_reset(); // mixer.cpp: drops the samples and voices

namespace {

// The queued output stands for the play position. Best Quality writes a chunk
// once the one before it has begun to play, so a chunk is heard one to two
// chunks after it is mixed; Compatibility keeps two chunks more, to ride out a
// slow machine's long frames at 100 ms more delay, and asks for the deeper
// device buffer. The device's own buffer (under a chunk, see the backend) and
// the sound server's come on top.
constexpr std::uint32_t MELYSEG_KOMPATIBILIS = 3 * CHUNKBYTES;
constexpr std::uint32_t MELYSEG_MINOSEG = CHUNKBYTES;

bool Kompatibilis = false;
bool Elsotaplalas = true; // the output is still paused, waiting for its first chunks

int darabminta() { return Sound8bit ? CHUNKBYTES : CHUNKBYTES / 2; }

bool hang_kikapcsolva() { return Psoundoption && *Psoundoption == 0; }

void sorba(std::int16_t* minta, int n) {
  Platform->sound_queue(minta, n);
  if (Elsotaplalas && Platform->sound_queued_bytes() >= sounddepth()) {
    Platform->sound_pause(false);
    Elsotaplalas = false;
  }
}

} // namespace

std::uint32_t sounddepth() {
  // Counted in the platform's 16-bit bytes, whatever width the chunks are mixed in.
  return Kompatibilis ? MELYSEG_KOMPATIBILIS : MELYSEG_MINOSEG;
}

void soundstart(bool kompatibilis) {
  if (Soundstarted)
    return;
  Soundstarted = true;
  Hanghighbevoltkapcsolva = true;
  Soundmuted = true;
  starthanghigh();
  startmotor(kompatibilis);
}

void startmotor(bool kompatibilis) {
  Kompatibilis = kompatibilis;
  Sound8bit = false;
  // Both optimisations reach the same output here; the queue's depth and the
  // device's buffer differ.
  // No device: the game stays silent and says nothing.
  Platform->sound_prefer_deep(kompatibilis);
  if (!Platform->sound_open())
    return;
  Platform->sound_pause(true);
  Elsotaplalas = true;
  Hangenabled = true;
  Framehooks.feed_sound = AppMixIntoPrimaryBuffer;
}

void AppMixIntoPrimaryBuffer() {
  if (!Hangenabled)
    return;
  if (Platform->sound_queued_bytes() >= sounddepth())
    return;
  std::int16_t darab[MAXCHUNK];
  const int n = darabminta();
  callbackhang(darab, n); // muted: silence, and the event channels stop
  // Disabled sound is mixed and thrown away, so that what was playing runs out
  // instead of resuming when the option is switched on again.
  if (hang_kikapcsolva())
    std::fill(darab, darab + n, (std::int16_t)0);
  if (Sound8bit)
    // What an 8-bit output would play: the top byte, offset by 128, widened again.
    for (int i = 0; i < n; ++i) {
      std::uint8_t b = (std::uint8_t)((darab[i] >> 8) + 128);
      darab[i] = (std::int16_t)((b - 128) * 256);
    }
  sorba(darab, n);
}

void soundsilence() {
  if (!Hangenabled)
    return;
  std::int16_t csend[MAXCHUNK] = {};
  const int n = darabminta();
  for (std::uint32_t k = 0; k * CHUNKBYTES <= sounddepth() && Platform->sound_queued_bytes() < sounddepth(); ++k)
    sorba(csend, n);
}

void sound_reset() {
  mixer_reset();
  Hangenabled = false;
  Soundstarted = false;
  Psoundoption = nullptr;
  Sound8bit = false;
  Kompatibilis = false;
  Elsotaplalas = true;
  if (Framehooks.feed_sound == AppMixIntoPrimaryBuffer)
    Framehooks.feed_sound = nullptr;
}
