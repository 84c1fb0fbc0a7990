// Level loading for play and for editing, the current graphics set, internal level names.
#include "play/load/loadlevel.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>

#include "base/error.h"
#include "base/files.h"
#include "gfx/lgr/lgrfile.h"
#include "play/load/picfit.h"
#include "render/terrain/ecset.h"
#include "sim/motor.h"
#include "sim/szakaszok.h"
#include "sim/world.h"

// Turns a level name into the current level Ptop and its graphics set Plgr, for play through
// floadlevel_p and for editing through floadlevel_e. Both drop the play data before the level,
// read through readlevel, then load the set before pic_selejtez fits the pictures to it; play goes
// on to build the grid and brushes in assemble_for_play. Curlevelname and Curlgrname remember what
// is loaded, so asking for the same name again can skip the work. Failures travel through the
// global hibavolt, which has to be tested after the steps that may raise it.
static loadhooks Alaphooks;
loadhooks* Loadhooks = &Alaphooks;
char Curlevelname[CURLEVELLENGTH + 1] = {};
char Curlgrname[CURLGRLENGTH + 1] = {};

double loadhooks::zoom() { return ::zoom > 0 ? ::zoom : 48.0; }

int internallevel(const char* name) { return level_internal_number(name); }

// The text lives in a static table filled on first use, so the pointer stays valid and the caller
// must not free it. Slot 0 is unused because n counts from 1.
const char* internalentry(int n) {
  static char names[INTERNALLEVELS + 1][13];
  if (n < 1 || n > INTERNALLEVELS) {
    belsohiba("belsoentry: number");
    return "";
  }
  if (!names[n][0])
    std::snprintf(names[n], sizeof names[n], "%s", level_internal_entry(n).c_str());
  return names[n];
}

static bool Lgrlistkesz = false;
static char Belsolgr[INTERNALLEVELS + 1][CURLGRLENGTH + 1];

static void read_lgrlist() {
  // Set before the file is opened, so a missing list is not looked for again: every level then
  // keeps "default".
  Lgrlistkesz = true;
  for (int n = 1; n <= INTERNALLEVELS; ++n)
    std::snprintf(Belsolgr[n], sizeof Belsolgr[n], "default");
  std::FILE* f = fopen_ci("lgr/lgrlist.txt", "r");
  if (!f)
    return;
  for (;;) {
    // One line at a time, by hand: the rest of a long line is dropped, and a zero
    // byte inside a line cannot hide where the line ends.
    char line[40];
    std::size_t hossz = 0;
    int c = std::fgetc(f);
    if (c == EOF)
      break;
    for (; c != EOF && c != '\n'; c = std::fgetc(f))
      if (hossz < sizeof line - 1)
        line[hossz++] = (char)c;
    line[hossz] = 0;
    int n;
    char word[40];
    // "7 Forest.LGR" gives n = 7; the lowered copy finds ".lgr" at offset 6, and cutting word
    // there leaves "Forest" in its own case. A line without the extension, or with a name over 8
    // characters, changes nothing, and a later line for the same level replaces an earlier one.
    if (std::sscanf(line, "%d %39s", &n, word) == 2 && n >= 1 && n <= INTERNALLEVELS) {
      char low[40];
      std::size_t i = 0;
      for (; word[i]; ++i)
        low[i] = (char)std::tolower((unsigned char)word[i]);
      low[i] = 0;
      if (const char* at = std::strstr(low, ".lgr")) {
        word[at - low] = 0;
        const char* w = word;
        while (*w == ' ' || *w == '\t')
          ++w;
        std::size_t len = std::strlen(w);
        if (len >= 1 && len <= CURLGRLENGTH && plain_name(w))
          std::snprintf(Belsolgr[n], sizeof Belsolgr[n], "%s", w);
      }
    }
  }
  std::fclose(f);
}

const char* internallgr(int n) {
  if (n < 1 || n > INTERNALLEVELS) {
    belsohiba("belsolgr: number");
    return "default";
  }
  if (!Lgrlistkesz)
    read_lgrlist();
  return Belsolgr[n];
}

// Ptop and Plgr stay loaded, but with both names emptied the next load of a real name matches
// neither and reads afresh.
void loadlevel_reset() {
  Lgrlistkesz = false;
  Loadhooks = &Alaphooks;
  Curlevelname[0] = 0;
  Curlgrname[0] = 0;
}

// The caller owns the result. It can be non-null while hibavolt is set, so both have to be tested.
topol* readlevel(const char* name) {
  if (std::strlen(name) > 20) {
    belsohiba("szintolvas: long name");
    return nullptr;
  }
  topol* t;
  if (int n = internallevel(name)) {
    t = new (std::nothrow) topol(internalentry(n), true);
    if (t && !hibavolt) {
      char path[40];
      std::snprintf(path, sizeof path, "lgr/%s.lgr", internallgr(n));
      // The listed set replaces the level's own set name only if its file exists; otherwise the
      // name stored in the level stands.
      if (file_exists_ci(path))
        std::snprintf(t->lgrname, sizeof t->lgrname, "%s", internallgr(n));
    }
  } else {
    t = new (std::nothrow) topol(name);
  }
  if (!t)
    hiba("Level memory!");
  return t;
}

static void destroy_level() {
  delete Ptop;
  Ptop = nullptr;
}

static void destroy_play_data() {
  torolecseteket();
  delete Pgrid;
  Pgrid = nullptr;
}

void releaselevel() {
  destroy_play_data();
  destroy_level();
  Curlevelname[0] = 0;
}

// The limit is what Curlevelname can hold: "QWQUU001.LEV" is exactly 12 characters and just fits.
static bool checkname(const char* name) {
  if (!name || !name[0] || std::strlen(name) > CURLEVELLENGTH) {
    belsohiba("floadlevel: level name");
    return false;
  }
  return true;
}

int floadlevel_p(const char* name) {
  if (!checkname(name))
    return 0;
  // Reuse needs the grid and brushes as well as the level. floadlevel_e destroys both, so a level
  // that has been in the editor is read again from its file before play.
  if (!Levelwritten && Ptop && Pgrid && Pecsetalso && strcasecmp(name, Curlevelname) == 0)
    return 1;
  Levelwritten = false;
  std::snprintf(Curlevelname, sizeof Curlevelname, "%s", name);
  destroy_play_data();
  destroy_level();
  Ptop = readlevel(name);
  if (!Ptop || hibavolt)
    return 0;
  if (Ptop->hibas) {
    Loadhooks->topology_screen("Level file has some topology errors!", "Use the editor to fix them!");
    destroy_level();
    Curlevelname[0] = 0;
    return 0;
  }
  return assemble_for_play();
}

// Needs a non-null Ptop. The set comes first because the fit uses Plgr, and the fit is given the
// size of one pixel in level units: zoom 48 gives 1/48.
int assemble_for_play() {
  loadlgrfile(Ptop->lgrname);
  if (hibavolt)
    return 0;
  double z = Loadhooks->zoom();
  pic_selejtez(Ptop, Plgr, 1.0 / z);
  setlevel(Ptop);
  if (hibavolt)
    return 0;
  betoltecseteket(z, Loadhooks->video_detail_high());
  return hibavolt ? 0 : 1;
}

// Returns 1 when the named level is open. 0 does not mean there is no level: for a locked file an
// empty one is left current.
int floadlevel_e(const char* name, int force) {
  if (!checkname(name))
    return 0;
  int answer = 1;
  // Unlike play, this asks for no grid or brushes. A locked level that play left current fails the
  // test, so it is read again and refused below.
  bool reuse = !force && !Levelwritten && Ptop && !Ptop->locked && strcasecmp(name, Curlevelname) == 0;
  if (!reuse) {
    Levelwritten = false;
    std::snprintf(Curlevelname, sizeof Curlevelname, "%s", name);
    destroy_play_data();
    destroy_level();
    // This name stands for a new empty level, not a file. Clearing Curlevelname makes each further
    // request build another one.
    if (strcasecmp(name, "_uj_topol_") == 0) {
      Ptop = new (std::nothrow) topol();
      Curlevelname[0] = 0;
    } else {
      Ptop = readlevel(name);
    }
    if (!Ptop) {
      hiba("Level memory!");
      return 0;
    }
    if (hibavolt)
      return 0;
    if (Ptop->locked) {
      char line[120];
      std::snprintf(line, sizeof line, "The file '%s' is locked, you cannot edit it!",
                    Loadhooks->editor_file_name());
      const char* lines[] = {line, nullptr};
      Loadhooks->dialog(lines);
      destroy_level();
      Ptop = new (std::nothrow) topol();
      if (!Ptop) {
        hiba("Level memory!");
        return 0;
      }
      // The empty level must not pass for the locked file at the next load.
      Curlevelname[0] = 0;
      answer = 0;
    }
    loadlgrfile(Ptop->lgrname);
    if (hibavolt)
      return 0;
    if (pic_selejtez(Ptop, Plgr, 1.0 / Loadhooks->zoom())) {
      const char* lines[] = {"The LGR file has changed since the last edition of this level and",
                             "some parts (pictures, textures or border polygons) of the level",
                             "must have been deleted!",
                             "",
                             "!!!!IMPORTANT!!!!",
                             "If you do not want to loose these parts, do not save this level",
                             "on its original name!",
                             nullptr};
      Loadhooks->dialog(lines);
    }
  }
  // Runs for a reused level too, since the grid and brushes built for play would not follow the
  // edits.
  destroy_play_data();
  if (Ptop->besttimes.single.entries > 0 || Ptop->besttimes.multi.entries > 0) {
    const char* lines[] = {"Warning!", "The level file you are opening has some best times.",
                           "If you save this level file, these times will be erased!", nullptr};
    Loadhooks->dialog(lines);
  }
  return answer;
}

void loadlgrfile(const char* name) {
  if (!name || std::strlen(name) > CURLGRLENGTH) {
    belsohiba("loadlgrfile: long name");
    return;
  }
  if (Plgr && strcasecmp(name, Curlgrname) == 0)
    return;
  char path[40];
  std::snprintf(path, sizeof path, "lgr/%s.lgr", name);
  // Tested left to right, so an empty name or one that is not plain never reaches the file lookup.
  if (!name[0] || !plain_name(name) || !file_exists_ci(path)) {
    char file[20];
    std::snprintf(file, sizeof file, "%s.LGR", name);
    const char* lines[] = {"LGR file not found!",
                           "The level file uses the pictures that are stored in this LGR file:",
                           file,
                           "This file doesn't exist in the LGR directory, so the DEFAULT.LGR file will be loaded.",
                           "This level file will look now different from that it was designed to look.",
                           nullptr};
    Loadhooks->save_screen();
    Loadhooks->dialog(lines);
    Loadhooks->restore_screen();
    if (Ptop)
      std::snprintf(Ptop->lgrname, sizeof Ptop->lgrname, "DEFAULT");
    Loadhooks->set_editor_changed();
    if (Plgr && strcasecmp(Curlgrname, "DEFAULT") == 0)
      return;
    if (!file_exists_ci("lgr/default.lgr")) {
      hiba("Could not open file LGR/DEFAULT.LGR!");
      return;
    }
    // name may point into Ptop->lgrname, which was overwritten above; from here on it points to
    // the literal.
    name = "DEFAULT";
  }
  std::snprintf(Curlgrname, sizeof Curlgrname, "%s", name);
  // The brushes point into the old set's pixels.
  torolecseteket();
  delete Plgr;
  Plgr = nullptr;
  Plgr = new (std::nothrow) lgrfile(Curlgrname);
  if (!Plgr)
    hiba("lgrfile memory!");
}
