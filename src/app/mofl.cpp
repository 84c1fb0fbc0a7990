// The game program: the start-up order on the SDL platform.
#include "app/start.h"
#include "platform/sdl/sdlplatform.h"

int main() {
  static sdlplatform sdl;
  Platform = &sdl;
  return mofl_start();
}
