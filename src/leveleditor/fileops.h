// The editor's file commands: the start-up chooser, New, Open, Save, Save As with Save Locked, Save and Play.
#pragma once

#include <string>
#include <vector>

constexpr int MAXFILELIST = 1000; // level names the open chooser lists at most
constexpr int LEVELNAMEMAX = 8;   // characters of a level's file name before ".lev"

// The names (without ".lev") of the level files, at most MAXFILELIST, in the
// chooser's order; the message is shown when the limit was reached.
std::vector<std::string> read_file_list();
// Index in names of the edited file (any case), else 0.
int starting_selection(const std::vector<std::string>& names);

// At entry, before a level is loaded: sets the edited-file name, or empties it.
void choose_file_at_entry();
// At entry: loads the edited file, or a new level when there is none or it cannot be loaded.
void load_edited_file();

void file_new();
void tolt_open();              // tölt: load; the Open command
void betolt(const char* name); // betölt: loads name + ".lev" for editing
bool save(bool offer_locked);
bool save_as(bool offer_locked);
// from_button: the current tool becomes Move afterwards.
void save_and_play(bool from_button);
