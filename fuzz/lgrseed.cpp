// Graphics sets for the targets: the built default, or the small complete set of the graphics tests.
#include <filesystem>

#include "fuzz.h"
#ifdef MOFL_HAVE_LGRFIX
#include "lgrfixture.h"
#endif

bool small_lgr(bytes& out) {
#ifdef MOFL_HAVE_LGRFIX
  lgrfix f;
  f.save("seedset");
  out = get_file("lgr/seedset.lgr");
  std::filesystem::remove("lgr/seedset.lgr");
  return !out.empty();
#else
  (void)out;
  return false;
#endif
}

bool have_default_lgr() {
  if (std::filesystem::exists("lgr/default.lgr"))
    return true;
  // The built set has placed pictures and masks for a level to use; the small one has none.
  bytes b;
  if (!built_game_dir().empty())
    b = get_file(built_game_dir() + "/lgr/default.lgr");
  if (b.empty() && !small_lgr(b))
    return false;
  put_disk_file("lgr/default.lgr", b.data(), b.size());
  return true;
}
