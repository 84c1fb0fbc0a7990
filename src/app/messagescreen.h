// The message screen of the error stop, and the first screen after the intro.
#pragma once

// Loads the font the message screen writes with and fills the error stop's hook.
void messagescreen_init();
// Up to three texts, each wrapped, on a plain screen; waits for Escape or Enter.
void messagescreen(const char* t1, const char* t2, const char* t3);
