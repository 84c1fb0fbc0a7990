// The pack table as the tool edits it: rows in use, the pack dialog's fields, add, edit, delete, move.
#pragma once

#include <string>

#include "config/settings.h"

// What the pack dialog shows and takes; the pattern without "lev/" and ".lev".
constexpr int PACKTEXTMAX = 8;
constexpr int PACKNAMEMAX = PACKNAMESIZE - 1;
constexpr int PACKSTATSMAX = PACKSTATSSIZE - 1;
static_assert(4 + PACKTEXTMAX + 4 < PACKPATTERNSIZE);

struct packfields {
  std::string name, pattern, stats;
};

// Rows before the first one whose pattern is empty.
int rows_used(const packrow* rows);
// The fields of a row as the pack dialog opens them.
packfields fields_of(const packrow& row);
// Why the dialog's OK is refused, or null when the fields may be stored.
const char* fields_refused(const packfields& f);
// Stores accepted fields; the name only for a row being added. Longer texts are cut.
void store_fields(packrow& row, const packfields& f, bool adding);
// Removes row at from a table of used rows: the rest move up, a zeroed row follows them.
void delete_row(packrow* rows, int used, int at);
void swap_rows(packrow* rows, int a, int b);
