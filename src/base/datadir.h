// Where the game's files live: its one game directory, or the player's own directory over the installed data.
#pragma once

#include <string>

struct file_places {
  bool installed = false;
  std::string user;   // installed: the player's directory, the only place written
  std::string shared; // installed: the game's data, read when the player's directory lacks a file
  std::string why;    // installed but no player's directory can be named: the reason
};

// The mode of the program whose file is self: portable when its own directory holds
// mofl.res (a game directory, from which it is started) or when no installed data is
// found beside it; installed otherwise. xdg_data_home and home are the environment's
// values (null when unset); an XDG_DATA_HOME that is not absolute is ignored.
file_places find_file_places(const std::string& self, const char* xdg_data_home, const char* home);

// Makes an installed mode current: creates the player's directory with lev/, rec/ and
// lgr/, makes it the working directory and reads from the installed data second.
// False with the reason when the directory cannot be made or entered.
bool use_file_places(const file_places& d, std::string& why);

// The installed data read second; "" in portable mode.
const std::string& shared_datadir();
void set_shared_datadir(const std::string& dir);

// The file to read for path: the working directory's own (case-blind), else for a
// relative path the installed data's; "" when neither has it.
std::string read_path(const char* path);
