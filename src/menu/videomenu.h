// Saving a replay as a video from the game: the progress screen and the outcome.
#pragma once

// The "Save video" row's text, after the rows of the after-play menu and the replay chooser.
inline constexpr char SAVEVIDEOROW[] = "Save video";

// Writes what the recorders hold, played against the current level (named szintnev),
// as rec/NAME.mp4 with a progress screen; Escape abandons it and leaves no file. Ends
// with a message screen saying what became of it.
void savevideo(const char* name, const char* szintnev);
