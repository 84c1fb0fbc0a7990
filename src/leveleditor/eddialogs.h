// The editor's property dialogs and choosers; each takes what it edits and says whether it changed it.
#pragma once

#include "leveleditor/dialog.h"

class topol;
class gyuru;
struct kerek;
struct sp;
class lgrfile;

// Level properties: ground and sky textures, level name, graphics set. A changed
// graphics set is loaded (Plgr) and the level's pictures fitted to it. True (and
// Ed.changed set) when a value really changed; case-only changes are stored silently.
bool levelproperties(topol& t);
// Level-name entry into name (LEVELNAMESIZE bytes); false when Escape restored it.
bool levelnameentry(char* name);
// The polygon's grass flag.
bool polygonproperties(gyuru& g);
// The food object's subtype and animation number.
bool foodsubtype(const char* title, kerek& k);
// The placed picture's distance and clipping; l is the level's graphics set.
bool pictureproperties(sp& s, const lgrfile& l);
// The three view flags (Viewflags), switched at once.
void viewoptions();
// The picture the Create Picture tool places (l.chosenpicture, chosentexture, chosenmask).
bool tolt_pickasprite(lgrfile& l);

enum class elemkind { picture, texture, mask };
// Chooses one name of the set's list of that kind into name (at least 10 bytes);
// clear offers the CLEAR button. texture and mask name what a texture or mask
// preview shows besides the entry (may be null). True when the name changed.
bool elementchooser(const lgrfile& l, elemkind kind, char* name, bool clear, const char* texture = nullptr,
                    const char* mask = nullptr);
// Chooses a file of "lgr/*.lgr" into name (at least 9 bytes); false when cancelled.
bool tolt_picklgrfile(char* name);

// The value entries of the picture properties, inside the value field f.
int numberentry(const boxrect& f, int v);
int letterentry(const boxrect& f, int c);

// Colours of a graphics set's palette (768 six-bit components) as colours of the
// editor palette's colour cube.
void colourtranslation(const unsigned char* pal6, unsigned char out[256]);
