// The prepared forms of graphics-set pictures: kiskep, animations, run data, masks, tiled textures.
#pragma once

#include "gfx/lgr/lgrfile.h"

// Copies the w x h area at (x, y) of p into a kiskep (w or h of 256 or more: internal error).
kiskep* make_kiskep(pic8* p, unsigned char transparent, int x, int y, int w, int h);
// Cuts a strip of 40 x 40 frames; null after an error stop. The strip is not freed.
anim* make_anim(pic8* p, const char* name);
// Transparent colour of a pictures.lst code (11..15); -1 for any other.
int transp_color(pic8* p, int code);
// Run data of a picture; null after an error stop. length receives the byte count.
unsigned char* make_runs(pic8* p, unsigned char transparent, const char* name, int& length);
// Mask run list; null after an error stop. transparent < 0: every pixel opaque.
std::int32_t* make_maskruns(pic8* p, int transparent, const char* name, int& pairs);
// Row order reversed into a new picture.
pic8* flip_rows(pic8* p);
// A picture at least minwidth wide (or exactly width = period * k when exact) by
// repeating p's first period columns side by side.
pic8* tile_columns(pic8* p, int period, int width);
// Widens a texture narrower than minwidth by whole repeats; false after an error stop.
bool widen_texture(lgrtexture& t, int minwidth);
