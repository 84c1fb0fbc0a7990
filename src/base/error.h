// The two error stops and the report writer: every failure of the program ends here.
#pragma once

// A report was made in this run; later reports are second reports.
extern bool hibavolt;

// Internal-error stop for broken invariants. Returns only for a second report;
// a caller that guards memory safety must then leave its branch at once.
void belsohiba(const char* text, const char* detail = nullptr, const char* detail2 = nullptr);
// Error stop for what the user can meet (missing or damaged files, no memory).
void hiba(const char* text, const char* detail = nullptr, const char* detail2 = nullptr);
void hibajelentes(const char* text, const char* d1, const char* d2, const char* d3);  // error report: writes error.txt with up to three details

// Hooks set by the layers above, so the error stops need not know them.
// Shows up to three texts on the game screen and waits for Escape or Enter.
extern void (*Errorscreen)(const char* t1, const char* t2, const char* t3);
// True once the display mode is set.
extern bool (*Displayquery)();
// Set by a command-line tool: a first report goes here as one line (the texts joined,
// the internal details included) in place of error.txt and the message box; the stop
// then ends the program as always.
extern void (*Errorline)(const char* line);
