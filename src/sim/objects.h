// Objects in play: touches of food, killers and the exit, and the ride's object set-up.
#pragma once

#include "geom/vekt2.h"

struct motor;
struct world;

constexpr double OBJECTRADIUS = 0.4; // radius of every object circle

// World's food count (Foodcount: food objects of the level, from the set-up); the exit needs them all eaten.
extern int& Foodcount;
// World's start offset: from the default shape's left wheel to the start object, from the set-up.
extern vekt2& Startoffset;

// Object set-up of a ride of w's level, in order: flip, marks, killers first,
// food count by bike A, then bike B. Returns the food count.
int objectsetup(world& w);
// Slot of the first active object of w's level that the circle touches, or -1.
int kerekerintes(world& w, vekt2 p, double r);
// Collisions of bike m: 0 when the head touches the ground, else 2 after queuing the object touches.
int utkozesek(world& w, motor& m);
// Applies a touch of object slot sorszam by bike m, whose food eaten is eteldb:
// 0 the bike dies, 1 it finishes, 2 nothing more happens.
int spritefeldolgoz(world& w, int sorszam, int& eteldb, motor& m);
