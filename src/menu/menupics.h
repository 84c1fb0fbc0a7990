// The menu pictures: both screen layers, the composed frame, tiles, menu font, helmet, intro and palette.
#pragma once

class abc8;
class paletta;
class pic8;

constexpr int TILESHIFT = 110;     // each row of layer tiles starts this much further right
constexpr int TILETOP = -47;       // y of the first row of layer tiles
constexpr int HELMETSIZE = 40;     // helmet frames are cut 40 x 40 ...
constexpr int HELMETHEIGHT = 41;   // ... and rebuilt one row taller
constexpr int HELMETSTILL = 25;    // the frame shown when menus are not animated
constexpr int MENUFONTSPACING = 2;

extern pic8* Buffsima;   // front layer of the menu screen; also the editor's screen picture
extern pic8* Buffsima2;  // back layer of the menu screen; also the editor's spare picture
extern pic8* Buffmenu;   // the composed menu frame that goes to the display
extern paletta* Pmenupal; // the menu palette (that of "intro.pcx", colour 0 black)
extern abc8* Pmenufont;  // "menu.abc", letter spacing 2
extern pic8* Pfronttile; // "szoveg1.pcx"
extern pic8* Pbacktile;  // "szoveg2.pcx"
extern pic8* Pintro;     // "intro.pcx" as a sprite, shown over the first menu screen
extern pic8** Phelmet;   // the helmet frames, HELMETSIZE x HELMETHEIGHT sprites
extern int Helmetframes;

// Start-up: the layers, tiles, menu font, helmet and intro; then the menu palette.
// A second call of either is an internal error.
void initmenukep1();
void initmenukep2();

// Covers a picture with a tile: rows from y0 down, row r starting shift * r further
// right (modulo the tile width).
void tile_cover(pic8* dest, pic8* tile, int y0, int shift);
// Creates Buffmenu when it does not exist yet.
pic8* menubuffer();

// Frees everything and allows the loaders again (tests).
void menupictures_reset();
