// The pieces of the default graphics set, drawn by our own code.
#pragma once

#include "gfx/lgr/lgrwrite.h"

// Adds "q<player>bike.pcx" and the rider's and bike's parts (player 1 or 2).
void lgr_draw_bikeset(lgrwriter& w, int player);
// Adds the textures, grass, pictures and masks.
void lgr_draw_scenery(lgrwriter& w);
// Adds the sky textures and what levels place in the sky.
void lgr_draw_skies(lgrwriter& w);
// Adds the trees, bushes and rocks.
void lgr_draw_plants(lgrwriter& w);
// Adds the signs, fences, farm buildings and animals.
void lgr_draw_farm(lgrwriter& w);
// Adds the flag, food, killer, exit, frame and colour pictures.
void lgr_draw_objects(lgrwriter& w);
// The whole set as a file image.
std::vector<std::uint8_t> lgr_default_image();
