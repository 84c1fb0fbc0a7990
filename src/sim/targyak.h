// Objects in play: touches of food, killers and the exit, and the ride's object set-up.
#pragma once

#include "geom/vekt2.h"

struct motor;

constexpr double TARGYSUGAR = 0.4; // radius of every object circle

// Food objects of the level (from the set-up); the exit needs them all eaten.
extern int Etelszam;
// The offset from the default shape's left wheel to the start object, from the set-up.
extern vekt2 Startoffset;

// Object set-up of a ride of the current level, in order: flip, marks, killers
// first, food count by bike A, then bike B. Returns the food count.
int targyelokeszites(motor& a, motor& b);
// Slot of the first active object the circle touches, or -1.
int kerekerintes(vekt2 p, double r);
// 0 when the head touches the ground, else 2 after queuing the object touches.
int utkozesek(motor& m);
// Applies a touch: 0 the bike dies, 1 it finishes, 2 nothing more happens.
int spritefeldolgoz(int sorszam, int& eteldb, motor& m);
