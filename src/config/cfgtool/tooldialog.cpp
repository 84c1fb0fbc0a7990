// The main dialog's behaviour, independent of the window system.
#include "config/cfgtool/tooldialog.h"

#include <cstring>

#include "config/cfgtool/cfgkeys.h"

// Runs the main dialog on one program image. Switches and keys are edited in a working copy, rec
// and checks, taken from the image at construction and put back only by ID_OK. Pack commands work
// directly on the image's pack table and mirror the change in names, so index i must mean the same
// pack in both. Nothing here writes a file; the image is the only result.
static const int CHECKIDS[6] = {ID_WHIRL_OFF_A, ID_WHIRL_OFF_B, ID_BRAKE_OFF_A,
                                ID_BRAKE_OFF_B, ID_ESCAPE_OFF, ID_FAST_SEARCH_CTRL};

static int checkindex(int id) {
  for (int i = 0; i < 6; i++)
    if (CHECKIDS[i] == id)
      return i;
  return -1;
}

// The image is held by reference, so it must outlive the dialog, and it needs at least BLOCKTAIL
// bytes for its record and table.
tooldialog::tooldialog(programimage& im) : image(im), rec(im.settings()) {
  const packrow* rows = image.rows();
  for (int i = 0, n = rows_used(rows); i < n; i++)
    names.push_back(fields_of(rows[i]).name);
  // The "Disable" boxes are ticked when a switch is off.
  checks[0] = !rec.whirl_enabled[0];
  checks[1] = !rec.whirl_enabled[1];
  checks[2] = !rec.brake_alias_enabled[0];
  checks[3] = !rec.brake_alias_enabled[1];
  checks[4] = !rec.escape_alias_enabled;
  // This box alone is not inverted: ticked means Ctrl is needed.
  checks[5] = rec.fast_search_needs_ctrl != 0;
}

bool tooldialog::checked(int id) const {
  int i = checkindex(id);
  return i >= 0 && checks[i];
}

void tooldialog::setchecked(int id, bool on) {
  int i = checkindex(id);
  if (i >= 0)
    checks[i] = on;
}

// The returned pointers lead into rec, so a key stored through them stays out of the image until
// ID_OK.
std::vector<keyprompt> tooldialog::prompts(int id) {
  settingsrec& s = rec;
  switch (id) {
  case ID_WHIRL_KEYS_A:
    return {{"Player1: Rotate left", &s.whirl_rotate_left[0]},
            {"Player1: Rotate right", &s.whirl_rotate_right[0]},
            {"Player1: SuperVolt", &s.whirl_key[0]}};
  case ID_WHIRL_KEYS_B:
    return {{"Player2: Rotate left", &s.whirl_rotate_left[1]},
            {"Player2: Rotate right", &s.whirl_rotate_right[1]},
            {"Player2: SuperVolt", &s.whirl_key[1]}};
  case ID_BRAKE_KEYS_A:
    return {{"Player1: Brake", &s.brake_key[0]}, {"Player1: Brake alias", &s.brake_alias_key[0]}};
  case ID_BRAKE_KEYS_B:
    return {{"Player2: Brake", &s.brake_key[1]}, {"Player2: Brake alias", &s.brake_alias_key[1]}};
  case ID_ESCAPE_KEY:
    return {{"Escape alias", &s.escape_alias_key}};
  case ID_REPLAY_KEYS:
    return {{"Fast motion (8x)", &s.replay_fast8_key}, {"Fast motion (4x)", &s.replay_fast4_key},
            {"Fast motion (2x)", &s.replay_fast2_key}, {"Slow motion (4x)", &s.replay_slow4_key},
            {"Slow motion (2x)", &s.replay_slow2_key}, {"Backward", &s.replay_backward_key},
            {"Pause", &s.replay_pause_key}};
  }
  return {};
}

void tooldialog::keys(int id, userquestions& ui) {
  // A window closed without a key skips the rest; the keys already read stay.
  for (const keyprompt& p : prompts(id)) {
    // If the second of three windows is closed, the first key is already changed and the last two
    // keep their old values.
    int code = ui.readkey(p.text);
    if (code < 0 || code > 255)
      return;
    *p.field = (std::uint8_t)code;
  }
}

void tooldialog::add(userquestions& ui) {
  packrow* rows = image.rows();
  int n = rows_used(rows);
  if (n >= PACKROWS) {
    ui.inform("You cannot use more than 64 packs.");
    return;
  }
  packfields f;
  if (!ui.packdialog(f, true))
    return;
  store_fields(rows[n], f, true);
  // Leftovers behind the table's end would come back as packs: the new row ends it.
  if (n + 1 < PACKROWS)
    std::memset(&rows[n + 1], 0, sizeof(packrow));
  // Read back from the row, so the list shows the name as stored.
  names.push_back(fields_of(rows[n]).name);
}

void tooldialog::edit(userquestions& ui) {
  if (selected < 0 || selected >= (int)names.size())
    return;
  packrow& row = image.rows()[selected];
  // The dialog works on a copy; cancelling leaves the row untouched.
  packfields f = fields_of(row);
  if (ui.packdialog(f, false))
    store_fields(row, f, false);
}

void tooldialog::remove(userquestions& ui) {
  int n = (int)names.size();
  // The question comes last, so it is asked only when a valid row is selected.
  if (selected < 0 || selected >= n || !ui.ask("Do you want to delete this pack?"))
    return;
  delete_row(image.rows(), n, selected);
  names.erase(names.begin() + selected);
  // Deleting the last of three packs moves the selection from 2 to 1; deleting the only pack gives
  // -1, no selection.
  if (selected >= (int)names.size())
    selected = (int)names.size() - 1;
}

void tooldialog::move(int by) {
  int n = (int)names.size(), to = selected + by;
  if (n < 2 || selected < 0 || selected >= n || to < 0 || to >= n)
    return;
  // Row and name change places together and the selection follows the pack, so repeated presses
  // carry it further.
  swap_rows(image.rows(), selected, to);
  std::swap(names[selected], names[to]);
  selected = to;
}

bool tooldialog::press(int id, userquestions& ui) {
  switch (id) {
  case ID_ADD: add(ui); return false;
  case ID_EDIT: edit(ui); return false;
  case ID_DELETE: remove(ui); return false;
  case ID_UP: move(-1); return false;
  case ID_DOWN: move(1); return false;
  case ID_OK:
    // Reverses the constructor's mapping; checks and rec may differ until this point.
    rec.whirl_enabled[0] = !checks[0];
    rec.whirl_enabled[1] = !checks[1];
    rec.brake_alias_enabled[0] = !checks[2];
    rec.brake_alias_enabled[1] = !checks[3];
    rec.escape_alias_enabled = !checks[4];
    rec.fast_search_needs_ctrl = checks[5];
    image.setsettings(rec);
    return true;
  }
  keys(id, ui);
  return false;
}

bool tooldialog::close(userquestions& ui) { return ui.ask("Do you want to quit without saving?"); }
