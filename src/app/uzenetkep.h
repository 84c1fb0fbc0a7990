// The message screen of the error stop, and the first screen after the intro.
#pragma once

// Loads the font the message screen writes with and fills the error stop's hook.
void uzenetkep_init();
// Up to three texts, each wrapped, on a plain screen; waits for Escape or Enter.
void uzenetkep(const char* t1, const char* t2, const char* t3);
