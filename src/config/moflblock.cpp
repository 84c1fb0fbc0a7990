// Build step: appends the delivered settings block to the linked game program.
#include <cstdio>

#include "config/settings.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: moflblock PROGRAM\n");
    return 2;
  }
  if (!settings_append_delivered(argv[1])) {
    std::fprintf(stderr, "moflblock: cannot append the settings block to %s\n", argv[1]);
    return 1;
  }
  return 0;
}
