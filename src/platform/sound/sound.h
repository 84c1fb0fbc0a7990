// The sound mixer: motor voices, friction, event sounds, fed from the pump and the game view.
#pragma once

#include <cstdint>

constexpr int SOUNDRATE = 11025;  // output samples per second
constexpr int MAXWAVLENGTH = 1000000;   // samples one wav may hold
constexpr int MAXWAV2LENGTH = 64000;    // the resampler's position keeps 16 integer bits
constexpr int SOUNDFADE = 100;       // cross-fade and loop-seam length in samples
constexpr int CHANNELS = 5;        // event channels playing at once
constexpr int SOUNDEVENTS = 8;     // event numbers 1 to 7
constexpr int CHUNKBYTES = 1100;        // bytes of one output chunk
constexpr int MAXCHUNK = CHUNKBYTES;    // samples of the longest chunk (the 8-bit path)
static_assert(MAXWAV2LENGTH <= 65535);

// A sample: 16-bit signed, normalised at load.
class wav {
public:
  int meret = 0;
  std::int16_t* tomb = nullptr;  // the samples (tomb: array)
  // Loads samples elso .. veg-1 of the archive entry nev (-1, -1: the whole
  // file) so that the loudest reaches 32000 * x.
  wav(const char* nev, double x, int elso = -1, int veg = -1);
  ~wav();
  wav(const wav&) = delete;
  wav& operator=(const wav&) = delete;
  // Cross-fades the last l samples into the first l and drops them, so the
  // shortened sample loops without a jump.
  void makeloop(int l);
  void scale(double x);
};

// Looping resampler over a sample, positions in 16.16 fixed point.
class wav2 {
public:
  explicit wav2(const wav* forras);
  ~wav2();
  wav2(const wav2&) = delete;
  wav2& operator=(const wav2&) = delete;
  std::int16_t kovetkezo(std::uint32_t seb16);  // next sample at speed seb16 (16.16)
  void seek(std::uint32_t pos16) { pos_ = pos16 % length_; }
  std::uint32_t position() const { return pos_; }

private:
  const wav* source_;
  std::int32_t* d_ = nullptr;
  std::uint32_t length_ = 1;
  std::uint32_t pos_ = 0;
};

// One bike's motor voice.
struct motorhang {
  bool be = false;  // on: the voice sounds
  int fazis = 0; // 0 start, 1 idle, 2 idle-to-rev cross-fade, 3 rev-up, 4 rev
  int startpos = 0, idlepos = 0, revpos = 0;
  double curspeed = 1.0, targetspeed = 1.0;
  bool gaz = false;  // throttle held
  wav2* res = nullptr;
};

extern bool Elsostart;               // samples not loaded yet
extern bool Hangenabled;             // the output is playing
extern bool Hanghighbevoltkapcsolva; // sound was asked for: the output is wanted
extern bool Soundmuted;             // muted (outside rides)
extern bool Soundstarted;           // sound was started in this run
extern int Wavszam;                  // event channels playing
// The option Sound of the player state (1 enabled); null counts as enabled.
extern const int* Psoundoption;
// Output written as 8-bit samples (only when the output refuses 16-bit).
extern bool Sound8bit;

// Starts the sound at the first ride with sound enabled; later calls do nothing.
// kompatibilis: the option Sound Optimization is "Compatibility".
void soundstart(bool kompatibilis);
void starthanghigh();  // starts the output
void startmotor(bool kompatibilis);  // starts the motor voices

void motoron(int jatekos);
void motoroff(int jatekos);
// seb: 1 (wheel still) towards 2; gaz: the throttle is held.
void motorinput(int jatekos, double seb, bool gaz);
void friction(double mennyi);
void soundevent(int esemeny, double hangero);
void soundmute(bool nemitva);

// The feed: writes the next chunk when the output has room for it.
void AppMixIntoPrimaryBuffer();
// Tops the output up with silence, so that nothing of the ride keeps sounding.
void soundsilence();
// Mixes n samples (21 .. MAXCHUNK) of everything that sounds.
void callbackhang(std::int16_t* ki, int n);

// For the tests' eyes.
const motorhang& motorvoicestate(int jatekos);
int frictionpos();
double frictionlevel();
// Output queue depth (bytes) below which the feed writes the next chunk.
std::uint32_t sounddepth();
// Back to the state of program start (tests).
void sound_reset();
