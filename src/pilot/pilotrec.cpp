// Rides a key script the way the game records a ride, and takes the REC file the recorder writes.
#include "pilot/pilotrec.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "level/topol.h"
#include "replay/recorder.h"
#include "sim/world.h"

// Checks the script and the name before riding, then drives the ride to its end on a level and
// world of its own. The recorder follows the ride through an observer in the settings, so that is
// put in place before the ride starts. The recording goes through a temporary file and is read
// back as bytes. True doesn't mean that the level was finished: result tells that.
bool rideandrecord(const std::vector<std::uint8_t>& image, bool belso, const std::string& script,
                   const char* recname, rideresult& result, std::vector<std::uint8_t>* rec, std::string& fault) {
  keyscript keys;
  if (!keys.parse(script, fault))
    return false;
  if (keys.ketjatekos) {
    fault = "the autopilot rides one bike";
    return false;
  }
  if (recname && std::strlen(recname) > RECMAXNAME) {
    fault = std::string("a REC file names its level in at most 12 characters: ") + recname;
    return false;
  }
  topol level(image.data(), image.size(), "autopilot", belso);
  world w;
  setlevel(w, &level);
  ridesettings b = scriptsettings(keys);
  auto r = std::make_unique<recorder>();
  recorderobserver watch(r.get());
  if (recname) {
    r->setlevelname(recname);
    b.observers[0] = &watch;
  }
  result = driveride(w, keys, b);
  if (!recname || !rec)
    return true;
  r->finish();
  std::FILE* f = std::tmpfile();
  if (!f) {
    fault = "no temporary file for the recording";
    return false;
  }
  ketmotoros = 0;
  r->save(recname, f, level.identifier, 0);
  // The position after the save is the file's size, so it is taken before the rewind.
  long n = std::ftell(f);
  rec->resize(n > 0 ? (std::size_t)n : 0);
  std::rewind(f);
  bool ok = n > 0 && std::fread(rec->data(), 1, rec->size(), f) == rec->size();
  std::fclose(f);
  if (!ok)
    fault = "the recording could not be written";
  return ok;
}
