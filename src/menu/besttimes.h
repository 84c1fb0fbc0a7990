// The best-times screens: the menu, the lists of internal levels and the ten-best tables.
#pragma once

struct topten;
class szoveglista;

constexpr int LISTLABELWIDTH = 184; // pixels a label of the best-times list is padded to

// The texts of a table screen: the title, then name and time of each entry.
void topten_texts(const topten& table, const char* title, bool single, szoveglista& list);
// The table under a title until Escape or Enter; nothing for an empty table.
void topten_screen(const topten& table, const char* title, bool single);
// The table of internal level index (0 = level 1) from the player state.
void internal_topten_screen(int index, bool single);
// The table of the current level from its own file.
void current_topten_screen(bool single);
// Fills the rows of the best-times list (labels and best entries); their count.
int besttimes_rows(bool single);
// The internal levels with their best entries; a chosen level shows its table.
void besttimes_list(bool single);
// "Best Times": single-player or multiplayer lists, until Escape.
void besttimes_menu();
