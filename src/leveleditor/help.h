// The editor's help pages: one general page and one for every command and tool.
#pragma once

constexpr int HELPPAGES = 22;
constexpr int HELPMAXLINES = 19;

// The page of a button row of the editor's column (0..22; row 11 is the general
// page, row 12 has none); null for a row without a page.
const char* const* helppage(int row, int& lines);
// Shows the page of that row in the dialog box; nothing for row 12.
void showhelp(int row);
void generalhelp();
