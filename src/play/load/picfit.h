// Fitting a level's placed pictures and textures to a graphics set.
#pragma once

class topol;
class sp;
class lgrfile;

// Pixel size of the game view in level units (1 / zoom).
constexpr double SP_PIXEL = 1.0 / 48.0;

// Drops pictures the set lacks, settles sizes and textures; true if any was dropped.
bool pic_selejtez(topol* t, lgrfile* l, double s = SP_PIXEL);
// Sizes, distance and clipping of a new placed picture from the set (sp's constructor rules).
void sp_fit(sp* p, lgrfile* l, double s = SP_PIXEL);
