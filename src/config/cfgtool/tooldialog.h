// The main dialog's logic: its controls by identifier, the key buttons' prompt lists, the pack list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/cfgtool/programimage.h"
#include "config/cfgtool/cfgpacks.h"

// Control identifiers; the shell builds one widget for each.
enum toolcontrol {
  ID_OK = 1,
  ID_WHIRL_KEYS_A = 1000,
  ID_BRAKE_KEYS_A = 1001,
  ID_WHIRL_KEYS_B = 1002,
  ID_BRAKE_KEYS_B = 1003,
  ID_ESCAPE_KEY = 1004,
  ID_REPLAY_KEYS = 1005,
  ID_WHIRL_OFF_A = 1007,
  ID_WHIRL_OFF_B = 1008,
  ID_BRAKE_OFF_A = 1009,
  ID_BRAKE_OFF_B = 1010,
  ID_ESCAPE_OFF = 1011,
  ID_FAST_SEARCH_CTRL = 1015,
  ID_PACKLIST = 1041,
  ID_ADD = 1042,
  ID_DELETE = 1043,
  ID_EDIT = 1044,
  ID_UP = 1046,
  ID_DOWN = 1047,
};

// What the dialog asks of its user; the shell answers with real windows, tests with scripts.
struct userquestions {
  virtual ~userquestions() = default;
  // One key window: the code it stored, or KEYNONE when it was closed without a key.
  virtual int readkey(const char* prompt) = 0;
  // A Yes/No question: true for Yes.
  virtual bool ask(const char* text) = 0;
  virtual void inform(const char* text) = 0;
  // The pack dialog on f; true when it ended with OK (the fields were accepted).
  virtual bool packdialog(packfields& f, bool adding) = 0;
};

struct keyprompt {
  const char* text;
  std::uint8_t* field;
};

struct tooldialog {
  explicit tooldialog(programimage& image);

  programimage& image;
  settingsrec rec;
  std::vector<std::string> names; // the list box, one entry per used row
  int selected = -1;

  bool checked(int id) const;
  void setchecked(int id, bool on);
  // The prompts a key button runs, in order; empty for any other control.
  std::vector<keyprompt> prompts(int id);
  // A press of a button (or a double click in the list as ID_EDIT). True when the
  // dialog ends: after ID_OK, with the switches and keys put into the image.
  bool press(int id, userquestions& ui);
  // Closing the dialog otherwise: true when the user quits without saving.
  bool close(userquestions& ui);

private:
  bool checks[6] = {};
  void keys(int id, userquestions& ui);
  void add(userquestions& ui);
  void edit(userquestions& ui);
  void remove(userquestions& ui);
  void move(int by);
};
