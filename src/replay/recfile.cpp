// REC files: one or two recordings written and read block by block in file order.
#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include "base/error.h"
#include "base/files.h"
#include "data/qopen.h"
#include "replay/recorder.h"

// The arrays go to disk as they lie in memory.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(float) == 4 && sizeof(double) == 8);

namespace {

// Whole-file writes are built here and then replaced atomically: a file of two
// full recordings at most.
constexpr long RECPUFFER = 2 * recsize(Darabszam, Hangdarabszam);
unsigned char Puffer[RECPUFFER];

// Writes either to a stream or into the buffer.
struct iro {
  std::FILE* f = nullptr;
  long hossz = 0;
  bool jo = true;
  void ir(const void* p, std::size_t meret, std::size_t db) {
    if (!jo || db == 0)
      return;
    if (f) {
      jo = std::fwrite(p, meret, db, f) == db;
      return;
    }
    std::size_t n = meret * db;
    if (hossz + (long)n > RECPUFFER) {
      jo = false;
      return;
    }
    std::memcpy(Puffer + hossz, p, n);
    hossz += (long)n;
  }
  void ir32(std::int32_t v) { ir(&v, 4, 1); }
};

bool recut(const char* nev, char* ut, std::size_t meret) {
  int n = std::snprintf(ut, meret, "rec/%s", nev ? nev : "");
  return n > 0 && (std::size_t)n < meret;
}

} // namespace

static void kiir(recorder& r, iro& w, std::int32_t szintazon) {
  int n = r.betoltve;
  w.ir32(n);
  w.ir32(RECVERSION);
  w.ir32(ketmotoros);
  w.ir32(r.zaszlos);
  w.ir32(szintazon);
  char nev[RECNAMEFIELD] = {};
  std::memcpy(nev, r.szintnev, std::strlen(r.szintnev)); // at most RECMAXNAME characters
  w.ir(nev, 1, RECNAMEFIELD);
  w.ir(r.bodyx, 4, n);
  w.ir(r.bodyy, 4, n);
  w.ir(r.frontdx, 2, n);
  w.ir(r.frontdy, 2, n);
  w.ir(r.reardx, 2, n);
  w.ir(r.reardy, 2, n);
  w.ir(r.riderdx, 2, n);
  w.ir(r.riderdy, 2, n);
  w.ir(r.bodyangle, 2, n);
  w.ir(r.frontangle, 1, n);
  w.ir(r.rearangle, 1, n);
  w.ir(r.jelzok, 1, n);
  w.ir(r.motorhang, 1, n);
  w.ir(r.utes, 1, n);
  w.ir32(r.hangbetoltve);
  w.ir(r.events, RECEVENTSIZE, r.hangbetoltve);
  w.ir32(MAGICNUMBER);
}

void recorder::save(const char* nev, std::FILE* f, std::int32_t szintazon, int flagtag) {
  zaszlos = flagtag;
  if (betoltve == 0) {
    belsohiba("save-ben betoltve == 0!");
    return;
  }
  iro w;
  w.f = f;
  kiir(*this, w, szintazon);
  if (!w.jo) {
    belsohiba("Nem sikerult irni recorded file-ba!: ", nev);
    return;
  }
  if (!f) {
    char ut[300];
    if (!recut(nev, ut, sizeof ut) || !write_file_atomic(ut, Puffer, (std::size_t)w.hossz)) {
      belsohiba("Could not open for writing record file!: ", ut);
      return;
    }
  }
}

void saverec(const char* nev, std::int32_t szintazon, int flagtag) {
  make_recorders();
  if (!ketmotoros) {
    Preca->save(nev, nullptr, szintazon, flagtag);
    return;
  }
  for (recorder* r : {Preca, Precb}) {
    r->zaszlos = flagtag;
    if (r->betoltve == 0) {
      belsohiba("save-ben betoltve == 0!");
      return;
    }
  }
  iro w;
  kiir(*Preca, w, szintazon);
  kiir(*Precb, w, szintazon);
  char ut[300];
  if (!w.jo || !recut(nev, ut, sizeof ut) || !write_file_atomic(ut, Puffer, (std::size_t)w.hossz))
    hiba("Could not open for writing record file!: !: ", ut);
}

namespace {

// A stream opened for a load, with the close that belongs to it.
struct recforras {
  std::FILE* f = nullptr;
  bool archiv = false;
  ~recforras() {
    if (f)
      archiv ? qclose(f) : (void)std::fclose(f);
  }
};

// Opens a recording, or stops. A file missing from rec/ is the user's; for a missing
// archive entry each caller has kept its own stop and text.
bool megnyit(recforras& fr, const char* nev, bool archivbol, void (*archivstop)(const char*, const char*, const char*),
             const char* archivszoveg) {
  char ut[300] = "";
  fr.archiv = archivbol;
  if (archivbol)
    fr.f = qopen(nev, "rb");
  else if (recut(nev, ut, sizeof ut))
    fr.f = fopen_ci(ut, "rb");
  if (fr.f)
    return true;
  if (archivbol)
    archivstop(archivszoveg, nev, nullptr);
  else
    hiba("Could not open for reading record file!:", ut);
  return false;
}

bool olvas(std::FILE* f, void* p, std::size_t meret, std::size_t db) {
  return db == 0 || std::fread(p, meret, db, f) == db;
}

// The version texts are shown to the user as they stand.
bool verzio_jo(std::int32_t v, const char* nev) {
  if (v < RECVERSION) {
    hiba("Recorded file version is too old!", nev);
    return false;
  }
  if (v > RECVERSION) {
    hiba("Recorded file version is too new!", nev);
    return false;
  }
  return true;
}

} // namespace

std::int32_t recorder::load(const char* nev, std::FILE* f, bool archivbol) {
  recforras sajat;
  if (!f) {
    if (!megnyit(sajat, nev, archivbol, belsohiba, "Nem sikerult megnyitni recorded file-t!: "))
      return 0;
    f = sajat.f;
  }
  // Whatever went wrong, the recorder is left empty rather than half filled.
  betoltve = hangbetoltve = vege = eventcursor = stored = 0;
  auto rossz = [&] { betoltve = hangbetoltve = 0; };
  auto rovid = [&] {
    rossz();
    belsohiba("Nem sikerult olvasni recorded file-bol!: ", nev);
    return 0;
  };

  std::int32_t n = 0, v = 0, ketto = 0, zaszlo = 0, azon = 0;
  if (!olvas(f, &n, 4, 1))
    return rovid();
  if (n <= 0) {
    belsohiba("Nem stimmel betoltve recorded file-ban!: ", nev);
    return 0;
  }
  if (n > Darabszam) {
    belsohiba("recorder load-ban betoltve > Darabszam!");
    return 0;
  }
  if (!olvas(f, &v, 4, 1))
    return rovid();
  if (!verzio_jo(v, nev))
    return 0;
  char nevmezo[RECNAMEFIELD];
  if (!olvas(f, &ketto, 4, 1) || !olvas(f, &zaszlo, 4, 1) || !olvas(f, &azon, 4, 1) ||
      !olvas(f, nevmezo, 1, RECNAMEFIELD))
    return rovid();

  bool jo = olvas(f, bodyx, 4, n) && olvas(f, bodyy, 4, n) && olvas(f, frontdx, 2, n) &&
            olvas(f, frontdy, 2, n) && olvas(f, reardx, 2, n) && olvas(f, reardy, 2, n) &&
            olvas(f, riderdx, 2, n) && olvas(f, riderdy, 2, n) && olvas(f, bodyangle, 2, n) &&
            olvas(f, frontangle, 1, n) && olvas(f, rearangle, 1, n) && olvas(f, jelzok, 1, n) &&
            olvas(f, motorhang, 1, n) && olvas(f, utes, 1, n);
  std::int32_t m = 0;
  if (!jo || !olvas(f, &m, 4, 1))
    return rovid();
  if (m < 0) {
    belsohiba("hangbetoltve nem stimmel loadban!");
    return 0;
  }
  if (m > Hangdarabszam) {
    belsohiba("rec load-ban hangbetoltve > Hangdarabszam!");
    return 0;
  }
  std::int32_t magic = 0;
  if (!olvas(f, events, RECEVENTSIZE, m) || !olvas(f, &magic, 4, 1))
    return rovid();
  if (magic != MAGICNUMBER) {
    belsohiba("magic != MAGICNUMBER");
    return 0;
  }
  // A damaged file may hold numbers that no ride produces; playback and
  // drawing must never meet them.
  for (int i = 0; i < n; i++)
    if (!std::isfinite(bodyx[i]) || !std::isfinite(bodyy[i])) {
      belsohiba("rec load-ban nem veges pozicio!", nev);
      return 0;
    }
  for (int i = 0; i < m; i++)
    if (!std::isfinite(events[i].ido) || !std::isfinite(events[i].hangero)) {
      belsohiba("rec load-ban nem veges esemeny!", nev);
      return 0;
    }

  betoltve = n;
  hangbetoltve = m;
  zaszlos = zaszlo;
  // A name that is not a plain name within the field stands for no level at all.
  std::memset(szintnev, 0, sizeof szintnev);
  std::size_t hossz = strnlen(nevmezo, RECNAMEFIELD);
  if (hossz <= RECMAXNAME) {
    std::memcpy(szintnev, nevmezo, hossz);
    if (!plain_name(szintnev))
      std::memset(szintnev, 0, sizeof szintnev);
  }
  return azon;
}

std::int32_t loadrec(const char* nev, bool archivbol) {
  make_recorders();
  {
    recforras fr;
    if (!megnyit(fr, nev, archivbol, hiba, "Could not open for reading record file!: !: "))
      return 0;
    std::int32_t fej[3];
    if (!olvas(fr.f, fej, 4, 3)) {
      belsohiba("Nem sikerult olvasni recorded file-bol!: ", nev);
      return 0;
    }
    if (!verzio_jo(fej[1], nev))
      return 0;
    ketmotoros = fej[2] != 0;
  }
  if (!ketmotoros)
    return Preca->load(nev, nullptr, archivbol);

  recforras fr;
  if (!megnyit(fr, nev, archivbol, hiba, "Could not open for reading demo record file!:"))
    return 0;
  std::int32_t azon = Preca->load(nev, fr.f, archivbol);
  if (Preca->betoltve == 0)
    return 0;
  Precb->load(nev, fr.f, archivbol);
  return azon;
}
