// Directory listings by pattern for the file choosers, and the order file names are sorted in.
#pragma once

constexpr int LISTNAMESIZE = 13; // an 8.3 name and its terminator

// file find first: 0 and the first name matching the pattern ("lev/*.lev"), or 1 when
// there is none (no listing is left open then). Only one listing may be open. A matching
// file whose name is not 8.3 is left out, and named once a run on standard error.
int fifirst(const char* pattern, char* name);
int finext(char* name);  // file find next: 0 and the next name, or 1 at the end
void ficlose();          // file find close

// 1 when a sorts before b or equals it: case-blind, capitals first on a tie.
int name_order(const char* a, const char* b);

// Closes any listing and forgets which names were named (tests).
void filelist_reset();
