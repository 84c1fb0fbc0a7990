// Samples read from the archive's WAV entries, and the looping resampler over them.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/error.h"
#include "data/qopen.h"
#include "platform/sound/sound.h"

namespace {

// Reads a range of 16-bit mono samples from an archive entry, scales it to a chosen peak and plays
// such a sample in a loop at varying speed. The wav constructor checks header and range before
// allocating; on failure it reports and leaves meret 0 and tomb null. A wav2 borrows its wav and
// stores the steps between neighbouring samples, so the wav must outlive it, and makeloop and
// scale must come first.
constexpr int WAVFEJ = 44;

bool wav_nev(const char* nev) {
  std::size_t n = std::strlen(nev);
  if (n < 4)
    return false;
  const char* v = nev + n - 4;
  // Setting bit 32 folds capitals to small letters, so .WAV passes too.
  return v[0] == '.' && (v[1] | 32) == 'w' && (v[2] | 32) == 'a' && (v[3] | 32) == 'v';
}

// The entry's size, measured through the archive's own seek; -1 when unknown.
long entry_size(std::FILE* f) {
  if (qseek(f, 0, SEEK_SET) != 0)
    return -1;
  long a = std::ftell(f);
  if (qseek(f, 0, SEEK_END) != 0)
    return -1;
  long b = std::ftell(f);
  if (a < 0 || b < a || qseek(f, 0, SEEK_SET) != 0)
    return -1;
  return b - a;
}

} // namespace

wav::wav(const char* nev, double x, int elso, int veg) {
  if (!nev || !wav_nev(nev)) {
    belsohiba("wav: nev nem .wav!", nev);
    return;
  }
  std::FILE* f = qopen(nev, "rb");
  if (!f) {
    belsohiba("wav: nem nyilik!", nev);
    return;
  }
  unsigned char fej[WAVFEJ];
  long entry = entry_size(f);
  if (entry < WAVFEJ || std::fread(fej, 1, WAVFEJ, f) != (std::size_t)WAVFEJ) {
    qclose(f);
    belsohiba("wav: rovid fajl!", nev);
    return;
  }
  // Low byte first: 16, 39, 0, 0 gives 10000 bytes.
  std::uint32_t adat = (std::uint32_t)fej[40] | (std::uint32_t)fej[41] << 8 |
                       (std::uint32_t)fej[42] << 16 | (std::uint32_t)fej[43] << 24;
  int csatorna = fej[22] | fej[23] << 8;
  if (csatorna != 1) {
    qclose(f);
    belsohiba("Wav file nem mono!: ", nev);
    return;
  }
  if (adat % 2) {
    qclose(f);
    belsohiba("wav: paratlan adatmeret!", nev);
    return;
  }
  // Checked while still unsigned, so the int conversion and the offsets below cannot overflow.
  if (adat / 2 > (std::uint32_t)MAXWAVLENGTH) {
    qclose(f);
    belsohiba("wav: tul hosszu!", nev);
    return;
  }
  int osszes = (int)(adat / 2);
  if (elso == -1 && veg == -1) {
    elso = 0;
    veg = osszes;
  }
  if (elso < 0 || veg <= elso || veg > osszes) {
    qclose(f);
    belsohiba("wav: tartomany kilog az adatbol!", nev);
    return;
  }
  // The header may claim more data than the entry holds.
  if ((long)WAVFEJ + 2L * veg > entry) {
    qclose(f);
    belsohiba("wav: rovid fajl!", nev);
    return;
  }
  int n = veg - elso;
  unsigned char* nyers = new (std::nothrow) unsigned char[2 * (std::size_t)n];
  std::int16_t* t = new (std::nothrow) std::int16_t[n];
  if (!nyers || !t) {
    delete[] nyers;
    delete[] t;
    qclose(f);
    hiba("Not enough memory to load the sounds!", nev);
    return;
  }
  if (qseek(f, WAVFEJ + 2L * elso, SEEK_SET) != 0 ||
      std::fread(nyers, 1, 2 * (std::size_t)n, f) != 2 * (std::size_t)n) {
    delete[] nyers;
    delete[] t;
    qclose(f);
    belsohiba("wav: rovid fajl!", nev);
    return;
  }
  qclose(f);
  // Starting from 1 avoids a division by zero for a silent sample.
  int p = 1;
  for (int i = 0; i < n; ++i) {
    // The bytes ff ff make 65535, which the casts turn into -1.
    t[i] = (std::int16_t)(std::uint16_t)(nyers[2 * i] | nyers[2 * i + 1] << 8);
    int a = std::abs((int)t[i]);
    if (a > p)
      p = a;
  }
  delete[] nyers;
  // With x = 0.26 and a peak of 16000, k is 0.52 and the peak becomes about 8320.
  double k = x * 32000.0 / p;
  for (int i = 0; i < n; ++i)
    t[i] = (std::int16_t)(k * t[i]);
  tomb = t;
  meret = n;
}

wav::~wav() { delete[] tomb; }

void wav::makeloop(int l) {
  if (l < 1 || meret <= l) {
    belsohiba("wav::loopol: rovid minta!");
    return;
  }
  // With 1000 samples and l = 100, the new first sample is old number 900, which follows old
  // number 899, now the last. The buffer keeps its size; only meret shrinks.
  for (int i = 0; i < l; ++i) {
    double f = (double)i / l;
    tomb[i] = (std::int16_t)(tomb[meret - l + i] * (1 - f) + tomb[i] * f);
  }
  meret -= l;
}

// Nothing clamps here, so x must keep the loudest sample within 16 bits.
void wav::scale(double x) {
  for (int i = 0; i < meret; ++i)
    tomb[i] = (std::int16_t)(tomb[i] * x);
}

wav2::wav2(const wav* forras) : source_(forras) {
  if (!forras || forras->meret < 1 || forras->meret > MAXWAV2LENGTH) {
    belsohiba("wav2: forras hossza rossz!");
    source_ = nullptr;
    return;
  }
  int n = forras->meret;
  d_ = new (std::nothrow) std::int32_t[n];
  if (!d_) {
    source_ = nullptr;
    hiba("Not enough memory to load the sounds!");
    return;
  }
  const std::int16_t* s = forras->tomb;
  for (int i = 0; i + 1 < n; ++i)
    d_[i] = s[i + 1] - s[i];
  // The last step leads back to the first sample, so interpolation also works across the loop's
  // end.
  d_[n - 1] = s[0] - s[n - 1];
  length_ = (std::uint32_t)n << 16;
}

wav2::~wav2() { delete[] d_; }

std::int16_t wav2::kovetkezo(std::uint32_t seb16) {
  if (!source_)
    return 0;
  // The sum may exceed 32 bits. The position moves before the read: from 10.0 at speed 1.5 it
  // becomes 11.5, and values 100 and 200 at samples 11 and 12 give 150.
  std::uint64_t p = (std::uint64_t)pos_ + seb16;
  while (p >= length_)
    p -= length_;
  pos_ = (std::uint32_t)p;
  std::uint32_t k = pos_ >> 16, q = pos_ & 0xffff;
  return (std::int16_t)(source_->tomb[k] + (((std::int64_t)q * d_[k]) >> 16));
}
