// The titles of the internal levels, read once from the archive's desclist.txt.
#include <cstdio>
#include <cstring>
#include <string>

#include "base/error.h"
#include "base/files.h"
#include "data/qopen.h"
#include "play/load/loadlevel.h"
#include "level/topol.h"

static bool Desckesz = false;
static char Leirasok[INTERNALLEVELS][DESCLENGTH + 1];

// Only without the archive can the list be missing: write one from the levels' own
// titles for the content makers, then stop.
static void write_desclist() {
  std::string out;
  for (int n = 1; n <= INTERNALLEVELS; ++n) {
    const char* title = "Itt nincs nev";
    char buf[LEVELNAMESIZE];
    if (std::FILE* f = qopen(internalentry(n), "rb")) {
      qclose(f);
      topol t(internalentry(n), true);
      std::snprintf(buf, sizeof buf, "%s", t.levelname);
      title = buf;
    }
    out += title;
    out += '\n';
  }
  write_file_atomic("desclist.txt", out.data(), out.size());
  belsohiba("desclist.txt is missing; a new one was written");
}

static void read_desclist() {
  std::FILE* f = qopen("desclist.txt", "rt");
  if (!f) {
    write_desclist();
    return;
  }
  for (int i = 0; i < INTERNALLEVELS; ++i) {
    char line[100];
    if (!std::fgets(line, sizeof line, f)) {
      qclose(f);
      belsohiba("desclist.txt: missing line");
      return;
    }
    line[std::strcspn(line, "\r\n")] = 0;
    if (std::strlen(line) > DESCLENGTH) {
      qclose(f);
      belsohiba("desclist.txt: long line");
      return;
    }
    std::snprintf(Leirasok[i], sizeof Leirasok[i], "%s", line);
  }
  qclose(f);
  Desckesz = true;
}

const char* internaltitle(int index) {
  if (index < 0 || index >= INTERNALLEVELS) {
    belsohiba("belsoleiras: index");
    return "";
  }
  if (index == 30)
    return "Animal Farm";
  if (!Desckesz)
    read_desclist();
  return Leirasok[index];
}

void desclist_reset() { Desckesz = false; }
