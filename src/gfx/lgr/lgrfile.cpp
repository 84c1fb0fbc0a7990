// Reading a graphics set: the file's entries dispatched into parts, animations, runs and textures.
#include "gfx/lgr/lgrfile.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <strings.h>

#include "base/error.h"
#include "base/files.h"
#include "gfx/lgr/lgrprep.h"
#include "gfx/pic8.h"
#include "gfx/paletta.h"

// Builds a complete graphics set from one file: header, picture list, named entries, end mark.
// Each entry is decoded into a picture, and its name decides which table takes it; the list
// supplies distance, clipping and transparency only for names without a fixed role. Once the
// entries are in, the required ones are checked for, and only then are the bike parts cut, the
// interface colours sampled and the textures widened, since those steps use the pictures without
// testing them again.
lgrfile* Plgr = nullptr;

namespace {

// One line of the picture list. The name has a byte more than in the file, so one that fills its
// whole field still ends in a zero.
struct lstsor {
  char nev[LGR_LSTNAME + 1];
  std::int32_t kind, distance, clipping, transp;
};

// Assembles the value low byte first whatever the machine's own order is; v is left alone on a
// short read.
bool read32(std::FILE* f, std::int32_t& v) {
  unsigned char b[4];
  if (std::fread(b, 1, 4, f) != 4)
    return false;
  v = (std::int32_t)((std::uint32_t)b[0] | ((std::uint32_t)b[1] << 8) | ((std::uint32_t)b[2] << 16) |
                     ((std::uint32_t)b[3] << 24));
  return true;
}

// Indexed by bikepart, so the order must follow that enum. The four nulls stand for MK_BIKE1 to
// MK_BIKE4, which have no entries of their own but are cut from the bike picture.
const char* const PARTNEV[] = {nullptr, nullptr, nullptr, nullptr, "body", "thigh", "leg",
                               "wheel", "susp1", "susp2", "forarm", "up_arm", "head"};

// Entry name without its extension matches "q<player><part>".
int partof(const char* nev, int& player) {
  // The second character is looked at only after a leading q, so an empty name is not read past
  // its end. "q2leg.pcx" gives player 1 and MK_LEG.
  if ((nev[0] != 'q' && nev[0] != 'Q') || (nev[1] != '1' && nev[1] != '2'))
    return -1;
  player = nev[1] - '1';
  for (int i = MK_BODY; i < MK_COUNT; ++i) {
    char full[20];
    std::snprintf(full, sizeof full, "%s.pcx", PARTNEV[i]);
    if (strcasecmp(nev + 2, full) == 0)
      return i;
  }
  return -1;
}

bool startsci(const char* s, const char* prefix) {
  return strncasecmp(s, prefix, std::strlen(prefix)) == 0;
}

// Missing-part checks, in the order the messages are given.
void missing(const char* entry, const char* path) { hiba("Picture not found in LGR file!: ", entry, path); }

} // namespace

lgrfile::lgrfile(const char* name) {
  // Cut to 15 characters, so the path built from it fits its buffer.
  std::snprintf(nev, sizeof nev, "%s", name ? name : "");
  char path[40];
  std::snprintf(path, sizeof path, "lgr/%s.lgr", nev);
  // Off again however reading ends, error stops included.
  struct sorshift {
    sorshift() { Rowshift = true; }
    ~sorshift() { Rowshift = false; }
  } on;
  read(path);
}

void lgrfile::read(const char* path) {
  std::FILE* f = fopen_ci(path, "rb");
  if (!f) {
    hiba("Cannot find file:", path);
    return;
  }
  // Closes the file on every return below and on a thrown stop.
  struct closer {
    std::FILE* f;
    ~closer() { std::fclose(f); }
  } closeit{f};

  char head[5];
  if (std::fread(head, 1, 5, f) != 5) {
    hiba("Corrupt LGR file!:", path);
    return;
  }
  if (std::memcmp(head, "LGR", 3) != 0) {
    hiba("This is not an LGR file!:", path);
    return;
  }
  // Any other version is refused here with this message, older ones included.
  if (head[3] != '1' || head[4] != '2') {
    hiba("LGR file's version is too new!:", path);
    return;
  }
  std::int32_t n;
  if (!read32(f, n) || n < MINLGRENTRY || n > MAXLGRENTRY) {
    hiba("Corrupt LGR file!:", path);
    return;
  }

  // pictures.lst
  std::int32_t ver, m;
  if (!read32(f, ver) || !read32(f, m)) {
    hiba("Cannot read pictures.lst information!");
    return;
  }
  if (ver != LGR_LSTVERSION) {
    hiba("In LGR file the pictures.lst information has illegal version!");
    return;
  }
  if (m < 0 || m > MAXPICTURESLST) {
    hiba("Too many lines in pictures.lst of LGR file!:", path);
    return;
  }
  lstsor* lst = new (std::nothrow) lstsor[m > 0 ? m : 1];
  if (!lst) {
    hiba("lgrfile memory!");
    return;
  }
  struct lstfree {
    lstsor* p;
    ~lstfree() { delete[] p; }
  } freelst{lst};
  for (int i = 0; i < m; ++i) {
    std::memset(lst[i].nev, 0, sizeof lst[i].nev);
    if (std::fread(lst[i].nev, 1, LGR_LSTNAME, f) != (size_t)LGR_LSTNAME) {
      hiba("Cannot read pictures.lst information!");
      return;
    }
  }
  // The list is stored by column: all the names, then all kinds, all distances and so on. The
  // order of the members in the braces is therefore the order in the file.
  for (std::int32_t lstsor::*field : {&lstsor::kind, &lstsor::distance, &lstsor::clipping, &lstsor::transp})
    for (int i = 0; i < m; ++i)
      if (!read32(f, lst[i].*field)) {
        hiba("Cannot read pictures.lst information!");
        return;
      }

  bool paletta_volt = false;

  for (int e = 0; e < n; ++e) {
    char enev[LGR_ENTRYNAME + 1] = {};
    std::int32_t size;
    if (std::fread(enev, 1, LGR_ENTRYNAME, f) != (size_t)LGR_ENTRYNAME || !read32(f, size) || size < 1 ||
        size > LGR_MAXENTRYSIZE) {
      hiba("Corrupt LGR file!:", path);
      return;
    }
    // The entry's start is kept because the stored size, not the place where the picture reader
    // stopped, tells where the next entry begins.
    long pos = std::ftell(f);
    const char* dot = std::strchr(enev, '.');
    if (!dot) {
      hiba("Cannot find dot in name:", enev);
      return;
    }
    // Owned here until a table takes it, so an error stop leaves nothing behind.
    std::unique_ptr<pic8> kep(new (std::nothrow) pic8(enev, f));
    if (!kep) {
      hiba("lgrfile memory!");
      return;
    }
    if (std::fseek(f, pos + size, SEEK_SET) != 0) {
      hiba("Corrupt LGR file!:", path);
      return;
    }

    int player = 0, part;
    if (strcasecmp(enev, "q1bike.pcx") == 0 || strcasecmp(enev, "q2bike.pcx") == 0) {
      int b = enev[1] - '1';
      // A repeated entry replaces the earlier one. The picture stays whole until all entries are
      // read and the parts are cut from it.
      delete bikepics[b];
      bikepics[b] = kep.release();
      if (b == 0) {
        // A 256 colour PCX file ends in its palette: a marker byte of 12 and 768 bytes of red,
        // green and blue, 769 in all. The set takes its palette from the first bike alone.
        if (size < 769 || std::fseek(f, pos + size - 769, SEEK_SET) != 0) {
          belsohiba("lgr: palette");
          return;
        }
        unsigned char pal[769];
        if (std::fread(pal, 1, 769, f) != 769 || pal[0] != 12) {
          belsohiba("lgr: palette");
          return;
        }
        // Reduces 8 bit components to 6 bits, so 255 becomes 63.
        for (int i = 0; i < 768; ++i)
          paltomb[i] = pal[i + 1] >> 2;
        make_idonegtomb(paltomb, idonegtomb);
        paletta_volt = true;
        std::fseek(f, pos + size, SEEK_SET);
      }
    } else if ((part = partof(enev, player)) >= 0) {
      // The new part is made before the old one goes, so a stop while making it
      // leaves no freed picture behind.
      kiskep* uj = make_kiskep(kep.get(), kep->gpixel(0, 0), 0, 0, kep->xsize, kep->ysize);
      delete bikes[player].kep[part];
      // The source picture is not released here; kep frees it at the end of this pass, as it does
      // for the flag and the animations.
      bikes[player].kep[part] = uj;
    } else if (strcasecmp(enev, "qflag.pcx") == 0) {
      kiskep* uj = make_kiskep(kep.get(), kep->gpixel(0, 0), 0, 0, kep->xsize, kep->ysize);
      delete flag;
      flag = uj;
    } else if (strcasecmp(enev, "qkiller.pcx") == 0 || strcasecmp(enev, "qexit.pcx") == 0 ||
               (startsci(enev, "qfood") && enev[5] >= '1' && enev[5] <= '9' &&
                strcasecmp(enev + 6, ".pcx") == 0)) {
      anim* a = make_anim(kep.get(), enev);
      if (!a)
        return;
      // The digit picks the slot, so "qfood3.pcx" goes to food[2]. A name such as "qfood10.pcx"
      // does not get here, because the extension must follow a single digit; it is treated as an
      // ordinary listed picture.
      anim** slot = strcasecmp(enev, "qkiller.pcx") == 0 ? &killer
                    : strcasecmp(enev, "qexit.pcx") == 0 ? &exit
                                                          : &food[enev[5] - '1'];
      delete *slot;
      *slot = a;
    } else if (strcasecmp(enev, "qframe.pcx") == 0) {
      delete frame;
      frame = kep.release();
    } else if (strcasecmp(enev, "qcolors.pcx") == 0) {
      delete colors;
      colors = kep.release();
    } else if (startsci(enev, "qup_") || startsci(enev, "qdown_")) {
      // Grass pieces are appended in file order, and a repeated name adds another piece instead of
      // replacing one.
      if (grasscount >= MAXGRASS) {
        hiba("Too many grass pictures in lgr file!");
        return;
      }
      grasses[grasscount].kep = kep.release();
      grasses[grasscount].up = startsci(enev, "qup_") ? 1 : 0;
      ++grasscount;
    } else {
      char rnev[LGR_ENTRYNAME + 1] = {};
      // The zeroed buffer supplies the terminator after the part before the dot.
      std::memcpy(rnev, enev, (size_t)(dot - enev));
      if (std::strlen(rnev) > 8) {
        hiba("Filename is long in LGR file!:", rnev, path);
        return;
      }
      // The grass texture needs no line in the picture list; its distance and clipping are fixed
      // here.
      if (strcasecmp(rnev, "qgrass") == 0) {
        // release gives the picture up before the call, so kep no longer frees it even if the call
        // fails.
        if (!add_texture(kep.release(), rnev, GRASSDISTANCE, 1, 1))
          return;
        continue;
      }
      int li = -1;
      // The first matching line wins, as the loop ends once li is set.
      for (int i = 0; i < m && li < 0; ++i)
        if (strcasecmp(lst[i].nev, rnev) == 0)
          li = i;
      if (li < 0) {
        hiba("There is no line in PICTURES.LST corresponding to picture:", rnev);
        return;
      }
      const lstsor& l = lst[li];
      if (l.distance < 1 || l.distance > 999 || l.clipping < 0 || l.clipping > 2) {
        hiba("Corrupt LGR file!:", path);
        return;
      }
      bool ok;
      // The kind decides which columns count: a texture ignores the transparency code, and a mask
      // ignores distance and clipping.
      if (l.kind == LGRKIND_PICTURE)
        ok = add_picture(kep.release(), rnev, l.distance, l.clipping, l.transp);
      else if (l.kind == LGRKIND_TEXTURE)
        ok = add_texture(kep.release(), rnev, l.distance, l.clipping, 0);
      else if (l.kind == LGRKIND_MASK)
        ok = add_mask(kep.release(), rnev, l.transp);
      else {
        hiba("Corrupt LGR file!:", path);
        return;
      }
      if (!ok)
        return;
    }
  }

  std::int32_t vege;
  // Read straight after the last entry, so a wrong entry count or size shows up here.
  if (!read32(f, vege) || vege != LGR_ENDMARK) {
    hiba("Corrupt LGR file!:", path);
    return;
  }

  if (texturecount < 2) {
    hiba("There must be at lease two textures in LGR file!", nev);
    return;
  }
  for (int b = 0; b < 2; ++b) {
    // The order in which missing parts are reported. The -1 stands for the whole bike picture,
    // checked between leg and wheel; the four cut parts are absent because they do not exist yet.
    const int order[] = {MK_BODY, MK_THIGH, MK_LEG, -1, MK_WHEEL, MK_SUSP1, MK_SUSP2, MK_FORARM, MK_UPARM, MK_HEAD};
    for (int i : order) {
      char entry[20];
      if (i < 0) {
        std::snprintf(entry, sizeof entry, "q%dbike.pcx", b + 1);
        if (!bikepics[b])
          return missing(entry, path);
      } else if (!bikes[b].kep[i]) {
        std::snprintf(entry, sizeof entry, "q%d%s.pcx", b + 1, PARTNEV[i]);
        return missing(entry, path);
      }
    }
  }
  if (!flag)
    return missing("qflag.pcx", path);
  if (!killer)
    return missing("qkiller.pcx", path);
  if (!exit)
    return missing("qexit.pcx", path);
  if (!frame)
    return missing("qframe.pcx", path);
  if (!colors)
    return missing("qcolors.pcx", path);
  // The first bike is known to be present by now, and its branch either sets this flag or returns,
  // so a failure here is an internal error.
  if (!paletta_volt) {
    belsohiba("lgr: no palette");
    return;
  }

  // Bike parts: all four take the transparent colour of part 1.
  static const int RECT[4][4] = {{3, 36, 147, 184}, {32, 183, 147, 297}, {146, 141, 273, 264}, {272, 181, 353, 244}};
  for (int b = 0; b < 2; ++b) {
    unsigned char tr = bikepics[b]->gpixel(RECT[0][0], RECT[0][1]);
    for (int i = 0; i < 4; ++i) {
      const int* r = RECT[i];
      // Both corners belong to the part, hence the + 1: the first rectangle gives 145 x 149
      // pixels. Width and height must stay within the 255 a kiskep allows.
      bikes[b].kep[MK_BIKE1 + i] = make_kiskep(bikepics[b], tr, r[0], r[1], r[2] - r[0] + 1, r[3] - r[1] + 1);
    }
    delete bikepics[b];
    // Cleared because the base destructor deletes these pointers again.
    bikepics[b] = nullptr;
  }

  // The colour samples lie 12 pixels apart in one column: slot 1 is read at (6, 6), slot 9 at (6,
  // 102). Slot 0 is not filled.
  for (int i = 1; i <= 9; ++i)
    uicolors[i] = colors->gpixel(6, 6 + 12 * (i - 1));
  delete colors;
  colors = nullptr;
  std::memset(navground, uicolors[COLOR_NAVGROUND], sizeof navground);
  std::memset(navsky, uicolors[COLOR_NAVSKY], sizeof navsky);
  bikemarker[0] = uicolors[COLOR_BIKEA];
  bikemarker[1] = uicolors[COLOR_BIKEB];
  bikemarker[2] = bikemarker[3] = uicolors[COLOR_4];
  std::memset(exitmarker, uicolors[COLOR_EXIT], sizeof exitmarker);
  std::memset(killermarker, uicolors[COLOR_KILLER], sizeof killermarker);

  for (int i = 0; i < texturecount; ++i)
    if (!widen_texture(textures[i], 600))
      return;

  if (!sort_and_check())
    return;

  // Counts up to the first gap: with foods 1, 2 and 4 loaded the count is 2. The fourth stays in
  // the table and is still freed, as the destructor walks all slots.
  foodcount = 0;
  while (foodcount < MAXFOOD && food[foodcount])
    ++foodcount;
  if (foodcount == 0) {
    hiba("Picture is missing from LGR file:", "qfood1.pcx", path);
    return;
  }
  hasgrass = textureindex("qgrass") >= 0 ? 1 : 0;
  grassdrawable = hasgrass && grasscount >= 2 ? 1 : 0;

  make_palette();
}

// Only checks that both bikes are complete, the cut parts included; the base destructor that
// follows does the freeing. If the constructor throws, this body does not run, so a half-read set
// raises no false report.
lgrfile::~lgrfile() {
  for (int b = 0; b < 2; ++b)
    for (int i = 0; i < MK_COUNT; ++i)
      if (!bikes[b].kep[i])
        belsohiba("~lgrfile: missing part");
}

// Tables with a count are freed up to that count, so an entry must own its data by the time it is
// counted. The reading-time pictures are null after a complete read, and deleting null does
// nothing.
lgrcontent::~lgrcontent() {
  delete bikepics[0];
  delete bikepics[1];
  delete colors;
  for (int b = 0; b < 2; ++b)
    for (int i = 0; i < MK_COUNT; ++i)
      delete bikes[b].kep[i];
  delete flag;
  delete killer;
  delete exit;
  for (anim* a : food)
    delete a;
  delete frame;
  for (int i = 0; i < picturecount; ++i)
    delete[] kepek[i].runs;
  for (int i = 0; i < maskcount; ++i)
    delete[] masks[i].runs;
  for (int i = 0; i < texturecount; ++i)
    delete textures[i].kep;
  for (int i = 0; i < grasscount; ++i)
    delete grasses[i].kep;
  delete groundpic;
  delete skypic;
  delete pal;
}

// One search for three tables of different structs: base is the name in the first element and
// stride the size of a whole element, so each step lands on the next name. With equal names the
// lowest index is returned.
static int findname(const char* name, const char* base, int count, std::size_t stride) {
  if (!name || !name[0])
    return -1;
  for (int i = 0; i < count; ++i)
    if (strcasecmp(base + i * stride, name) == 0)
      return i;
  return -1;
}

int lgrfile::pictureindex(const char* name) const {
  return findname(name, kepek[0].nev, picturecount, sizeof(lgrpicture));
}
int lgrfile::maskindex(const char* name) const {
  return findname(name, masks[0].nev, maskcount, sizeof(lgrmask));
}
int lgrfile::textureindex(const char* name) const {
  return findname(name, textures[0].nev, texturecount, sizeof(lgrtexture));
}

void make_idonegtomb(const unsigned char* pal6, unsigned char* out) {
  // The starting sums lie outside the possible 0 to 189, so the first colour sets both. The strict
  // comparisons keep the lowest index on a tie.
  int bright = 0, dark = 0, bsum = -1, dsum = 1 << 30;
  for (int i = 0; i < 256; ++i) {
    int s = pal6[3 * i] + pal6[3 * i + 1] + pal6[3 * i + 2];
    if (s > bsum) {
      bsum = s;
      bright = i;
    }
    if (s < dsum) {
      dsum = s;
      dark = i;
    }
  }
  for (int i = 0; i < 256; ++i) {
    // One component of 20 or more is enough, whatever the sum: (0, 0, 20) counts as light and gets
    // the darkest colour, while (19, 19, 19) gets the brightest.
    bool light = pal6[3 * i] >= 20 || pal6[3 * i + 1] >= 20 || pal6[3 * i + 2] >= 20;
    out[i] = (unsigned char)(light ? dark : bright);
  }
}
