// Target: the configuration tool's core on a program file of any content: load, every row opened and stored again, moves, deletes, an added row, save.
#include <cstdlib>
#include <cstring>

#include "config/cfgtool/tooldialog.h"
#include "fuzz.h"

namespace {

// Accepts the fields the dialog opens with, as a user pressing OK would.
struct okui : userquestions {
  int readkey(const char*) override { return 57; }
  bool ask(const char*) override { return true; }
  void inform(const char*) override {}
  bool packdialog(packfields& f, bool adding) override {
    if (adding)
      f = {"Fuzz", "fz*", "fz.txt"};
    return !fields_refused(f);
  }
};

void run(const std::uint8_t* data, std::size_t size) {
  put_disk_file("mofl", data, size);
  programimage im;
  std::uint16_t digest = size >= BLOCKTAIL ? image_digest(data, size) : 0;
  if (load_image("mofl", size, digest, im) != loadresult::ok)
    return;
  tooldialog d(im);
  okui ui;
  int n = (int)d.names.size();
  for (int i = 0; i < n; i++) {
    d.selected = i;
    d.press(ID_EDIT, ui);
    d.press(i % 2 ? ID_UP : ID_DOWN, ui);
  }
  d.press(ID_REPLAY_KEYS, ui);
  d.selected = n / 2;
  d.press(ID_DELETE, ui);
  d.press(ID_ADD, ui);
  d.press(ID_OK, ui);
  // What the tool stores itself must be a row the game takes.
  int used = rows_used(im.rows());
  if (used != (int)d.names.size() || (used > 0 && !pack_pattern_ok(im.rows()[used - 1].pattern)))
    std::abort();
  if (save_image("mofl", im) != saveresult::ok || get_file("mofl") != bytes(im.bytes.begin(), im.bytes.end()))
    std::abort();
}

void seeds(std::vector<bytes>& out) {
  bytes prog(400);
  for (std::size_t i = 0; i < prog.size(); ++i)
    prog[i] = (std::uint8_t)(i * 17);
  put_disk_file("mofl", prog.data(), prog.size());
  settings_append_delivered("mofl");
  out.push_back(get_file("mofl"));
}

} // namespace

const fuzztarget Fuzztarget{"cfgtool", run, seeds};
