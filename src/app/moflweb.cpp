// The game program in the browser: the start-up order on the web platform, from the packaged game directory.
#include <emscripten.h>
#include <unistd.h>

#include "app/start.h"
#include "platform/web/webplatform.h"

int main() {
  static webplatform web;
  Platform = &web;
  if (chdir("/game") != 0) {
    web.message_box("Message", "The game data package is missing.");
    web.exit_program(1);
  }
  EM_ASM({ Module.moflweb.files.restore(); });
  return mofl_start();
}
