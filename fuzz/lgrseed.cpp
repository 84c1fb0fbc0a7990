// Graphics sets for the targets: the small complete set of the graphics tests, or the built default.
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
  bytes b;
  if (!small_lgr(b) && !built_game_dir().empty())
    b = get_file(built_game_dir() + "/lgr/default.lgr");
  if (b.empty())
    return false;
  put_file("lgr/default.lgr", b.data(), b.size());
  return true;
}
