// recinfo FILE.rec: prints a replay file's level name, riders, frames, events and ride time.
#include <cstdio>
#include <cstring>
#include <string>

#include "base/files.h"
#include "level/topten.h"
#include "platform/headless/headless.h"
#include "replay/recorder.h"
#include "toolrun.h"

namespace {

// Closes the file however the reading ends (a stop unwinds through here).
struct openfile {
  std::FILE* f = nullptr;
  ~openfile() {
    if (f)
      std::fclose(f);
  }
};

int info(const char* path) {
  openfile of;
  std::string why;
  of.f = open_regular(path, TOOL_READMAX, why);
  if (!of.f)
    return tool_fault("%s: cannot open: %s", path, why.c_str());
  std::int32_t fej[3];
  if (std::fread(fej, 4, 3, of.f) != 3)
    return tool_fault("%s: too short for a replay file", path);
  std::rewind(of.f);
  make_recorders();
  ketmotoros = fej[2] != 0;
  std::int32_t azon = Preca->load(path, of.f, false);
  if (ketmotoros)
    Precb->load(path, of.f, false);
  long hol = std::ftell(of.f);
  std::fseek(of.f, 0, SEEK_END);
  long meret = std::ftell(of.f);
  if (hol != meret)
    return tool_fault("%s: %ld bytes after the last recording", path, meret - hol);

  const char* szint = Preca->levelname();
  std::printf("level: %s\n", szint[0] ? szint : "(not a plain file name)");
  std::printf("level identifier: %d\n", (int)azon);
  std::printf("riders: %d%s\n", ketmotoros ? 2 : 1, Preca->flagtag() ? " (Flag Tag)" : "");
  int ido = 0;
  for (int p = 0; p < (ketmotoros ? 2 : 1); ++p) {
    const recorder& r = p ? *Precb : *Preca;
    int h = recording_hundredths(r);
    if (h > ido)
      ido = h;
    char t[IDO2STRINGSIZE];
    ido2string(h, t, false);
    std::printf("rider %c: %d frames, %d events, %s\n", p ? 'B' : 'A', r.betoltve, r.hangbetoltve, t);
  }
  char t[IDO2STRINGSIZE];
  ido2string(ido, t, false);
  std::printf("time: %s (%d hundredths)\n", t, ido);
  return 0;
}

} // namespace

int main(int argc, char** argv) {
  tool_start("recinfo");
  if (argc != 2)
    return tool_usage("usage: recinfo FILE.rec\n");
  // The headless backend turns the error stops into an exception that only this
  // main catches; the replay code needs nothing else of a platform.
  static headless plat;
  Platform = &plat;
  try {
    return info(argv[1]);
  } catch (const program_exit&) {
    return 1; // the stop has told its fault
  }
}
