// What follows the intro until the menus exist.
#pragma once

// Rides the levels of lev/ one after another: a finish moves on to the next,
// a fall rides the same again, Escape ends the program in order.
[[noreturn]] void firstscreen();
