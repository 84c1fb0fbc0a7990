// The menu's part of start-up: the screens the level loader shows, and the row store.
#pragma once

class paletta;

constexpr unsigned char DIALOGBACKGROUND = 4; // the dialog box's background colour

// Installs the menu's screens for the level loader and sizes the choosers' row store.
void menu_install();
// The dialog box's palette, selected around the "LGR file not found!" box outside the
// editor; the editor fills it in once it has built its palette.
extern paletta* Pdialogpal;

// The level editor, which sits above the menus; start-up sets it. While it is null
// the main menu's "Editor" row shows a notice instead.
extern void (*Editorhook)();
