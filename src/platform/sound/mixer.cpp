// Mixing one chunk: the two motor voices, the friction loop and the event channels.
#include <algorithm>
#include <iterator>
#include <cstdint>
#include <new>

#include "base/error.h"
#include "platform/sound/sound.h"

// Builds each output chunk by adding two motor voices, the friction loop and the event channels
// into a wide buffer, which callbackhang then clips to 16 bits. starthanghigh must load the
// samples and join their ends first; until it has finished, Kesz stays false and the voices add
// nothing. Calls such as motorinput, friction and soundevent only change shared state, which the
// next chunk picks up. Positions carry over between chunks, and Wavszam has to match the number of
// active channels.
bool Elsostart = true;
bool Hanghighbevoltkapcsolva = false;
bool Soundmuted = true;
int Wavszam = 0;

namespace {

constexpr int L = SOUNDFADE;

struct csatorna {
  bool aktiv = false;
  const wav* w = nullptr;
  int pos = 0;
  std::int32_t hangero = 0; // 16.16
};

wav* Pstart = nullptr;   // engine start, ends where the idle loop begins
wav* Palap = nullptr;    // idle loop
wav* Pfel = nullptr;     // rev-up, ends on the rev loop's first samples
wav* Pporges = nullptr;  // rev loop
wav* Psurl = nullptr;    // friction loop
wav* Esemenywav[SOUNDEVENTS] = {};
motorhang Motor[2];
csatorna Csat[CHANNELS];
int Surlpos = 0;
double Surlakt = 0, Surlcel = 0;
bool Kesz = false; // every sample is loaded and checked
std::int32_t Gyujto[MAXCHUNK]; // wide, so that loud moments clip instead of wrapping

// Linear 16.16 steps from a to c over n samples; short stretches keep a.
std::int32_t lepes(std::int32_t a, std::int32_t c, int n) { return n > 30 ? (c - a) / n : 0; }

// Runs through as many phases as fit in n samples. A phase that ends mid-chunk leaves j where the
// next goes on; one cut off by the chunk's end resumes from the positions kept in m.
void motorkever(motorhang& m, std::int32_t* acc, int n) {
  if (!m.be || !Kesz)
    return;
  const std::int16_t* alap = Palap->tomb;
  const int alapn = Palap->meret;
  int j = 0;
  while (j < n) {
    switch (m.fazis) {
    case 0: {
      int k = std::min(Pstart->meret - m.startpos, n - j);
      for (int i = 0; i < k; ++i)
        acc[j + i] += Pstart->tomb[m.startpos + i];
      m.startpos += k;
      j += k;
      if (m.startpos >= Pstart->meret) {
        // The start sample reaches L samples into the idle loop's range, so the loop goes on from
        // L.
        m.fazis = 1;
        m.idlepos = L;
      }
      break;
    }
    case 1:
      if (m.gaz) {
        m.fazis = 2;
        m.revpos = 0;
        break;
      }
      for (; j < n; ++j) {
        acc[j] += alap[m.idlepos];
        if (++m.idlepos >= alapn)
          m.idlepos = 0;
      }
      break;
    case 2:
      // revpos is both the fade's progress and the read position in the rev-up, so a fade split
      // between two chunks continues and phase 3 starts at L.
      for (; j < n && m.revpos < L; ++j, ++m.revpos) {
        double f = (double)m.revpos / L;
        acc[j] = (std::int32_t)(alap[m.idlepos] * (1 - f) + Pfel->tomb[m.revpos] * f + acc[j]);
        if (++m.idlepos >= alapn)
          m.idlepos = 0;
      }
      if (m.revpos >= L)
        m.fazis = 3;
      break;
    case 3: {
      int k = std::min(Pfel->meret - m.revpos, n - j);
      for (int i = 0; i < k; ++i)
        acc[j + i] += Pfel->tomb[m.revpos + i];
      m.revpos += k;
      j += k;
      if (m.revpos >= Pfel->meret) {
        m.fazis = 4;
        // The rev-up's last L samples already blend into the rev loop's first L, so the resampler
        // starts past them.
        m.res->seek((std::uint32_t)L << 16);
        m.curspeed = 1.0;
      }
      break;
    }
    case 4: {
      int maradek = n - j;
      // This fade keeps no progress between chunks and must fit in one. With L samples or fewer
      // left, the rev loop plays on and the fade waits for the next chunk.
      if (!m.gaz && maradek > L) {
        std::uint32_t seb = (std::uint32_t)(m.curspeed * 65536);
        for (int i = 0; i < L; ++i) {
          double f = (double)i / L;
          int rev = m.res->kovetkezo(seb);
          acc[j + i] = (std::int32_t)(f * alap[i] + (1 - f) * rev + acc[j + i]);
        }
        j += L;
        m.fazis = 1;
        m.idlepos = L;
        break;
      }
      std::int32_t a = (std::int32_t)(m.curspeed * 65536), c = (std::int32_t)(m.targetspeed * 65536);
      // The pitch glides over the rest of the chunk. From 1.0 to 2.0 over 550 samples, d is 65536
      // / 550 = 119 and the glide ends at 130986, about 1.999.
      std::int32_t d = lepes(a, c, maradek), seb = a;
      for (int i = 0; i < maradek; ++i) {
        seb += d;
        acc[j + i] += m.res->kovetkezo((std::uint32_t)seb);
      }
      j = n;
      m.curspeed = seb / 65536.0;
      break;
    }
    default:
      belsohiba("motorkever: rossz fazis!");
      return;
    }
  }
}

void surlkever(std::int32_t* acc, int n) {
  if (!Kesz)
    return;
  // Silence needs both target and level below 0.1, so a loud loop glides down instead of being
  // cut. Surlpos is kept for the next time.
  if (Surlcel < 0.1 && Surlakt < 0.1) {
    Surlakt = 0;
    return;
  }
  std::int32_t a = (std::int32_t)(Surlakt * 65536), c = (std::int32_t)(Surlcel * 65536);
  std::int32_t d = lepes(a, c, n), v = a;
  for (int i = 0; i < n; ++i) {
    v += d;
    acc[i] += (std::int32_t)(((std::int64_t)v * Psurl->tomb[Surlpos]) >> 16);
    if (++Surlpos >= Psurl->meret)
      Surlpos = 0;
  }
  Surlakt = v / 65536.0;
}

void esemenykever(std::int32_t* acc, int n) {
  for (csatorna& c : Csat) {
    if (!c.aktiv)
      continue;
    int maradek = c.w->meret - c.pos;
    int k = std::min(n, maradek);
    // hangero 0.5 is stored as 32768, so a sample of 10000 adds 5000.
    for (int i = 0; i < k; ++i)
      acc[i] += (std::int32_t)(((std::int64_t)c.hangero * c.w->tomb[c.pos + i]) >> 16);
    c.pos += k;
    // A sample ending exactly with the chunk keeps its channel until the next call, which adds
    // nothing and frees it: 1100 samples in chunks of 550 take three calls.
    if (maradek < n) {
      c.aktiv = false;
      if (--Wavszam < 0) {
        belsohiba("esemenykever: Wavszam < 0!");
        return;
      }
    }
  }
}

void csatornak_le() {
  for (csatorna& c : Csat)
    c = csatorna{};
  Wavszam = 0;
}

motorhang* motorx(int jatekos) {
  if (jatekos < 0 || jatekos > 1) {
    belsohiba("motor: rossz jatekos!");
    return nullptr;
  }
  return &Motor[jatekos];
}

template <class T> T* uj(T* p) {
  if (!p)
    hiba("Not enough memory to load the sounds!");
  return p;
}

} // namespace

void starthanghigh() {
  if (!Hanghighbevoltkapcsolva)
    return;
  if (!Elsostart) {
    belsohiba("starthanghigh: masodszor hivva!");
    return;
  }
  // Cleared before loading, so a failed load is not tried again until mixer_reset.
  Elsostart = false;
  // Neighbouring ranges of harl.wav share L samples: the start runs up to 7626 while the idle loop
  // begins at 7526, and the rev-up begins at 34548, where the idle loop's last L samples begin.
  Pstart = uj(new (std::nothrow) wav("harl.wav", 0.26, 0, 7526 + L));
  Palap = uj(new (std::nothrow) wav("harl.wav", 0.26, 7526, 34648));
  Pfel = uj(new (std::nothrow) wav("harl.wav", 0.26, 34648 - L, 38766));
  Pporges = uj(new (std::nothrow) wav("harl2.wav", 0.26, 14490, 18906));
  Psurl = uj(new (std::nothrow) wav("dorzsol.wav", 0.44));
  if (!Pstart || !Palap || !Pfel || !Pporges || !Psurl)
    return;
  // The loops are closed before anything is derived from them: the rev-up blends into the finished
  // seam, and wav2 takes its length and differences from the shortened loop.
  Palap->makeloop(L);
  Pporges->makeloop(L);
  Psurl->makeloop(L);
  // Every loop must outlast the seam it starts behind.
  if (Palap->meret <= L || Pporges->meret <= L || Psurl->meret <= L || Pfel->meret < L) {
    belsohiba("starthanghigh: rovid motorhang!");
    return;
  }
  const int m = Pfel->meret;
  for (int i = 0; i < L; ++i) {
    double f = (double)i / L;
    Pfel->tomb[m - L + i] = (std::int16_t)(Pfel->tomb[m - L + i] * (1 - f) + Pporges->tomb[i] * f);
  }
  std::fill(std::begin(Esemenywav), std::end(Esemenywav), nullptr);
  Esemenywav[1] = uj(new (std::nothrow) wav("utodes.wav", 0.25));
  Esemenywav[2] = uj(new (std::nothrow) wav("torik.wav", 0.34));
  Esemenywav[3] = uj(new (std::nothrow) wav("siker.wav", 0.8));
  Esemenywav[4] = uj(new (std::nothrow) wav("eves.wav", 0.5));
  Esemenywav[5] = uj(new (std::nothrow) wav("fordul.wav", 0.3));
  Esemenywav[6] = uj(new (std::nothrow) wav("ugras.wav", 0.34));
  Esemenywav[7] = Esemenywav[6];
  for (motorhang& mh : Motor) {
    mh = motorhang{};
    mh.res = uj(new (std::nothrow) wav2(Pporges));
    if (!mh.res)
      return;
  }
  csatornak_le();
  Kesz = true;
  Soundmuted = false;
  Palap->scale(0.4);
}

// Restarts the voice from the start sample even if it was running; the throttle flag and the
// resampler are kept.
void motoron(int jatekos) {
  motorhang* m = motorx(jatekos);
  if (!m)
    return;
  m->be = true;
  m->fazis = 0;
  m->startpos = m->idlepos = m->revpos = 0;
  m->curspeed = m->targetspeed = 1.0;
}

void motoroff(int jatekos) {
  // motoron resets the voice and reports a bad number, which the check below keeps from indexing
  // Motor.
  motoron(jatekos);
  if (jatekos == 0 || jatekos == 1)
    Motor[jatekos].be = false;
}

void motorinput(int jatekos, double seb, bool gaz) {
  motorhang* m = motorx(jatekos);
  if (!m)
    return;
  m->gaz = gaz;
  // Below 1 the loop would stand still and hum; the wheel at rest is pitch 1.
  m->targetspeed = seb > 2 ? 2 : seb >= 1 ? seb : 1;
}

void friction(double mennyi) { Surlcel = mennyi > 0 ? (mennyi < 1 ? mennyi : 1) : 0; }

void soundevent(int esemeny, double hangero) {
  if (!Hangenabled || Soundmuted)
    return;
  // 0 and 1 themselves are refused, and the negated form refuses NaN too.
  if (!(hangero > 0 && hangero < 1)) {
    belsohiba("hangesemeny: rossz hangero!");
    return;
  }
  if (esemeny < 1 || esemeny >= SOUNDEVENTS || !Kesz || !Esemenywav[esemeny]) {
    belsohiba("hangesemeny: rossz esemeny!");
    return;
  }
  // With every channel busy the new event is dropped; those playing are not cut short.
  if (Wavszam >= CHANNELS)
    return;
  for (csatorna& c : Csat)
    if (!c.aktiv) {
      c.aktiv = true;
      c.w = Esemenywav[esemeny];
      c.pos = 0;
      c.hangero = (std::int32_t)(hangero * 65536);
      ++Wavszam;
      return;
    }
  belsohiba("hangesemeny: Wavszam es csatornak elternek!");
}

void soundmute(bool nemitva) { Soundmuted = nemitva; }

void callbackhang(std::int16_t* ki, int n) {
  if (!Hangenabled) {
    belsohiba("callbackhang: nem szol a hang!");
    return;
  }
  if (n > MAXCHUNK || n < 0) {
    belsohiba("callbackhang: rossz darabhossz!");
    return;
  }
  std::fill(ki, ki + n, (std::int16_t)0);
  // Muting keeps the motor and friction positions but drops the events. It returns before the
  // check for short chunks, so a short muted chunk is accepted.
  if (Soundmuted) {
    csatornak_le();
    return;
  }
  if (n <= 20) {
    belsohiba("callbackhang: tul rovid darab!");
    return;
  }
  std::fill(Gyujto, Gyujto + n, 0);
  motorkever(Motor[0], Gyujto, n);
  motorkever(Motor[1], Gyujto, n);
  surlkever(Gyujto, n);
  esemenykever(Gyujto, n);
  // Clipping comes once, after all voices are summed: 30000 + 5000 gives 32767.
  for (int i = 0; i < n; ++i)
    ki[i] = (std::int16_t)std::clamp(Gyujto[i], (std::int32_t)-32768, (std::int32_t)32767);
}

const motorhang& motorvoicestate(int jatekos) { return Motor[jatekos == 1 ? 1 : 0]; }
int frictionpos() { return Surlpos; }
double frictionlevel() { return Surlakt; }

void mixer_reset() {
  for (motorhang& m : Motor) {
    delete m.res;
    m = motorhang{};
  }
  // Both slots may hold the same wav, which the loop below would otherwise delete twice.
  if (Esemenywav[6] == Esemenywav[7])
    Esemenywav[7] = nullptr;
  for (wav*& w : Esemenywav) {
    delete w;
    w = nullptr;
  }
  for (wav** w : {&Pstart, &Palap, &Pfel, &Pporges, &Psurl}) {
    delete *w;
    *w = nullptr;
  }
  csatornak_le();
  Surlpos = 0;
  Surlakt = Surlcel = 0;
  Kesz = false;
  Elsostart = true;
  Hanghighbevoltkapcsolva = false;
  Soundmuted = true;
  std::fill(std::begin(Gyujto), std::end(Gyujto), 0);
}
