// The FLTK windows of moflcfg: main dialog, pack dialog, key window, message boxes.
#pragma once

#include "config/cfgtool/tooldialog.h"

// 1 at normal size, 2 on a screen of doubled density.
extern int Scale;
inline int S(int v) { return v * Scale; }

// Message boxes, all with the tool's title; on standard error without a display.
void errorbox(const char* text);
void infobox(const char* text);
bool ask(const char* text);

// The key window for one prompt: the code the key stored, or KEYNONE when closed.
int keywindow(const char* prompt);
// The pack dialog; true when it ended with an accepted OK.
bool packwindow(packfields& f, bool adding);
// The main dialog on the model: true when it ended with OK, false to quit unsaved.
bool maindialog(tooldialog& model);
