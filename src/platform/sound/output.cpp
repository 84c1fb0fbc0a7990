// Sound start-up and the feed: mixed chunks go into the platform's output queue.
#include <algorithm>
#include <cstdint>

#include "base/frame.h"
#include "base/platform.h"
#include "platform/sound/sound.h"

bool Hangenabled = false;
bool Hangelinditva = false;
const int* Phangopcio = nullptr;
bool Hang8bites = false;

void mixer_reset(); // mixer.cpp: drops the samples and voices

namespace {

// The queued output stands for the play position: a deeper queue survives a
// slow machine's long frames, a shallower one answers the ride sooner.
constexpr std::uint32_t MELYSEG_KOMPATIBILIS = 5 * DARABBAJT;
constexpr std::uint32_t MELYSEG_MINOSEG = 2 * DARABBAJT;

bool Kompatibilis = false;
bool Elsotaplalas = true; // the output is still paused, waiting for its first chunks

int darabminta() { return Hang8bites ? DARABBAJT : DARABBAJT / 2; }

bool hang_kikapcsolva() { return Phangopcio && *Phangopcio == 0; }

void sorba(std::int16_t* minta, int n) {
  Platform->sound_queue(minta, n);
  if (Elsotaplalas && Platform->sound_queued_bytes() >= hangmelyseg()) {
    Platform->sound_pause(false);
    Elsotaplalas = false;
  }
}

} // namespace

std::uint32_t hangmelyseg() {
  // Counted in the platform's 16-bit bytes, whatever width the chunks are mixed in.
  return Kompatibilis ? MELYSEG_KOMPATIBILIS : MELYSEG_MINOSEG;
}

void hangindit(bool kompatibilis) {
  if (Hangelinditva)
    return;
  Hangelinditva = true;
  Hanghighbevoltkapcsolva = true;
  Hangnemitva = true;
  starthanghigh();
  startmotor(kompatibilis);
}

void startmotor(bool kompatibilis) {
  Kompatibilis = kompatibilis;
  Hang8bites = false;
  // Both optimisations reach the same output here; only the queue depth differs.
  // No device: the game stays silent and says nothing.
  if (!Platform->sound_open())
    return;
  Platform->sound_pause(true);
  Elsotaplalas = true;
  Hangenabled = true;
  Framehooks.hangtaplalas = AppMixIntoPrimaryBuffer;
}

void AppMixIntoPrimaryBuffer() {
  if (!Hangenabled)
    return;
  if (Platform->sound_queued_bytes() >= hangmelyseg())
    return;
  std::int16_t darab[MAXDARAB];
  const int n = darabminta();
  callbackhang(darab, n); // muted: silence, and the event channels stop
  // Disabled sound is mixed and thrown away, so that what was playing runs out
  // instead of resuming when the option is switched on again.
  if (hang_kikapcsolva())
    std::fill(darab, darab + n, (std::int16_t)0);
  if (Hang8bites)
    // What an 8-bit output would play: the top byte, offset by 128, widened again.
    for (int i = 0; i < n; ++i) {
      std::uint8_t b = (std::uint8_t)((darab[i] >> 8) + 128);
      darab[i] = (std::int16_t)((b - 128) * 256);
    }
  sorba(darab, n);
}

void hangcsend() {
  if (!Hangenabled)
    return;
  std::int16_t csend[MAXDARAB] = {};
  const int n = darabminta();
  for (std::uint32_t k = 0; k * DARABBAJT <= hangmelyseg() && Platform->sound_queued_bytes() < hangmelyseg(); ++k)
    sorba(csend, n);
}

void hang_reset() {
  mixer_reset();
  Hangenabled = false;
  Hangelinditva = false;
  Phangopcio = nullptr;
  Hang8bites = false;
  Kompatibilis = false;
  Elsotaplalas = true;
  if (Framehooks.hangtaplalas == AppMixIntoPrimaryBuffer)
    Framehooks.hangtaplalas = nullptr;
}
