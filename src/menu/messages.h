// The message screen of the error reports and the menu-style message of the main menu.
#pragma once

#include <string>
#include <vector>

constexpr int MESSAGELINE = 34;     // characters of one message line at most
constexpr int MESSAGELINESTEP = 40;
constexpr int MENUMESSAGES = 6;

// The lines a text is shown in: broken at the last blank within the line length
// (the blanks there are dropped), or after MESSAGELINE characters without one.
void message_lines(const char* text, std::vector<std::string>& lines);

// Up to three texts (the first null ends them) wrapped and centred on the plain menu
// background in Buffsima; shows it and selects the menu palette. Draws nothing while
// the menu pictures are not loaded.
void message_show(const char* t1, const char* t2 = nullptr, const char* t3 = nullptr);

// Up to six centred texts on the menu screen until a key: returns its code. A first
// text "ESC" is not shown and only Escape closes the screen; then it returns 1.
int menumessage(const char* t1, const char* t2 = nullptr, const char* t3 = nullptr,
                const char* t4 = nullptr, const char* t5 = nullptr, const char* t6 = nullptr);
