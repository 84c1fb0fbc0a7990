// The game program in the browser: the start-up order on the web platform, from the packaged game directory.
#include <emscripten.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

#include "app/start.h"
#include "base/files.h"
#include "level/levformat.h"
#include "platform/web/webplatform.h"
#include "replay/recorder.h"

namespace {
// Holds the text of the latest refusal. The checks return pointers into it, so a caller must use
// or copy a message before the next refusal overwrites it.
std::string Answer;

// Only s is folded to lower case, so tail must be given in lower case: "A.LEV" matches ".lev".
bool ends_with(const std::string& s, const char* tail) {
  std::size_t n = std::strlen(tail);
  if (s.size() < n)
    return false;
  for (std::size_t i = 0; i < n; ++i)
    if (std::tolower((unsigned char)s[s.size() - n + i]) != tail[i])
      return false;
  return true;
}

// Copied bytewise because p may be unaligned; the caller must have made sure that four bytes are
// there.
std::int32_t int_at(const std::uint8_t* p) {
  std::int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// The reader's own first checks, without its error stop: a refused upload must leave the game running.
const char* check_level(const std::uint8_t* d, std::size_t n, const std::string& name) {
  // The lower bound of 5 comes first, so that the magic and both version digits can be read.
  if (n > LEV_MAXSIZE || n < 5 || std::memcmp(d, LEV_MAGIC, 3) != 0)
    return (Answer = "Corrupt level file!: " + name).c_str();
  // Two decimal digits: '1' and '4' give 14.
  int version = (d[3] - '0') * 10 + (d[4] - '0');
  if (version > LEV_VERSION)
    return (Answer = "Level file's version is too new!: " + name).c_str();
  if (version != LEV_VERSION && version != LEV_VERSION_OLD)
    return (Answer = "Corrupt level file!: " + name).c_str();
  return "";
}

const char* check_replay(const std::uint8_t* d, std::size_t n, const std::string& name) {
  const char* damaged = "Nem sikerult olvasni recorded file-bol!: ";
  if (n < (std::size_t)recsize(0, 0))
    return (Answer = damaged + name).c_str();
  std::int32_t frames = int_at(d), version = int_at(d + 4);
  // Bounding the frame count here keeps the sizes computed from it below in range.
  if (frames <= 0 || frames > Darabszam)
    return (Answer = "Nem stimmel betoltve recorded file-ban!: " + name).c_str();
  if (version < RECVERSION)
    return (Answer = "Recorded file version is too old! " + name).c_str();
  if (version > RECVERSION)
    return (Answer = "Recorded file version is too new! " + name).c_str();
  // The event count lies 8 bytes before the end of a recording without events, so its place
  // depends on the frame count.
  std::size_t events_at = (std::size_t)recsize(frames, 0) - 8;
  if (n < events_at + 4)
    return (Answer = damaged + name).c_str();
  std::int32_t events = int_at(d + events_at);
  // Only a minimum length is asked for; bytes after the first recording are accepted unchecked.
  if (events < 0 || events > Hangdarabszam || n < (std::size_t)recsize(frames, events))
    return (Answer = damaged + name).c_str();
  return "";
}
} // namespace

// An uploaded file, already in memory: "" when it may go into lev/ or rec/, else the message.
extern "C" EMSCRIPTEN_KEEPALIVE const char* mofl_web_check(const char* name, const std::uint8_t* data, int size) {
  std::string n = name ? name : "";
  // A null name has become empty by now. A negative size must stop here, as the casts below would
  // make it huge.
  if (!plain_name(n.c_str()) || n.size() > 255 || size < 0)
    return (Answer = "Not a level or replay file name: " + n).c_str();
  if (ends_with(n, ".lev"))
    return check_level(data, (std::size_t)size, n);
  if (ends_with(n, ".rec"))
    return check_replay(data, (std::size_t)size, n);
  return (Answer = "Not a level or replay file name: " + n).c_str();
}

int main() {
  static webplatform web;
  Platform = &web;
  if (chdir("/game") != 0) {
    web.message_box("Message", "The game data package is missing.");
    web.exit_program(1);
  }
  // A package cut short still unpacks, into short files the game would call damaged.
  int expected = EM_ASM_INT({ return Module.moflweb.packageSize || 0; });
  int arrived = EM_ASM_INT({ return Module.moflweb.packageArrived(); });
  // An expected size of 0 means the page gave none, and the comparison is skipped.
  if (expected > 0 && arrived != expected) {
    std::string text = "The game data package (mofl.data) is damaged: " + std::to_string(arrived) + " of " +
                       std::to_string(expected) + " bytes arrived. Load the page again to retry.";
    EM_ASM({ Module.moflweb.endText = UTF8ToString($0); Module.moflweb.say(Module.moflweb.endText); }, text.c_str());
    web.message_box("Message", text.c_str());
    web.exit_program(1);
  }
  // Must come before mofl_start, which reads settings and player files straight away.
  EM_ASM({ Module.moflweb.files.restore(); });
  return mofl_start();
}
