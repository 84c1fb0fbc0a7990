// A message window of the game's own, for when the system's message box cannot be shown.
#pragma once

// Shows text in a small window with an OK button until Enter, Escape, a click on OK or the
// window's close ends it. False when no window could be opened at all.
bool message_window(const char* title, const char* text);

// Whether the system's message box is to be passed over for the game's own window: set by
// MOFL_OWN_MESSAGE_WINDOW=1 in the environment, for tests and desktops whose box never shows.
bool own_message_window_forced();
