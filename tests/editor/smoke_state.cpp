// Writes state.dat with one player, "maker", who has completed five levels: the editor's gate lets him in.
#include <cstdio>

#include "platform/headless/headless.h"
#include "state/state.h"

int main() {
  headless h;
  Platform = &h;
  std::unique_ptr<playerstate> s = playerstate::blank();
  if (!s)
    return 1;
  int i = s->addplayer("maker");
  std::snprintf(s->playera, sizeof s->playera, "maker");
  std::snprintf(s->playerb, sizeof s->playerb, "maker");
  s->players[i].levelsreached = 5;
  s->save();
  return 0;
}
