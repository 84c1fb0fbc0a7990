// The message screen of the error stop, and the menu pictures it is drawn with.
#pragma once

// Start-up: loads the menu pictures, the menu font and the menu palette, and fills the
// error stop's hooks.
void messagescreen_init();
// Up to three texts, each wrapped, on the menu background; waits for Escape or Enter.
void messagescreen(const char* t1, const char* t2, const char* t3);
