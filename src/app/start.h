// The game program's start-up order and the game proper.
#pragma once

// Runs the program on the platform already set in Platform; never returns.
// Returns 0 only when the window cannot be made, as the entry point does.
int mofl_start();

// The intro picture is on the screen and waits for a key (for tests).
extern bool Introshown;
