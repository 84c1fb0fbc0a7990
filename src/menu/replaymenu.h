// The replay file chooser with its random mode, time query and merge, and the demo.
#pragma once

inline constexpr char MERGEDNAME[] = "_merged"; // the merge's file in rec/, without its ending

// The chooser of rec/*.rec; merge 1 for "Merge Replays". Returns on Escape.
void replaymenu(int merge);
// Plays the archive's demo recordings in random order until Escape.
void demomenu();

// Writes rec/_merged.rec from rec/FIRST.rec and rec/SECOND.rec (names without ending):
// the two files one after the other, each marked as part of a two-rider file.
// False, with nothing written, when a file cannot be read or the result not written.
bool merge_replays(const char* first, const char* second);
