// Building the prepared forms of a graphics set's pictures, and the set's sorted tables.
#include "gfx/lgr/lgrprep.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <strings.h>

#include "base/error.h"
#include "gfx/pic8.h"

// Turns plain 8-bit pictures into the forms a graphics set keeps: fixed-stride copies, animation
// frames, run lists, flipped and tiled textures. Each add_ method takes ownership of the picture
// passed in, builds the prepared form with the free functions above it, and stores that in the
// next slot of a fixed table. sort_and_check orders the filled tables by name, and leveltextures
// looks up two textures by name and makes wide copies of them. After a call to hiba or belsohiba
// the code still backs out, mostly with null or false, in case the call returns.
kiskep::~kiskep() { delete[] kep; }

anim::~anim() {
  for (int i = 0; i < framecount; ++i)
    delete frames[i];
}

pic8* anim::frame(int i) const {
  if (i < 0 || i >= framecount) {
    belsohiba("anim::frame index");
    return frames[0];
  }
  return frames[i];
}

pic8* anim::frame_at(double t) const {
  // A time beyond any ride (or not a number) must not overflow the frame count.
  if (!(t > -1e12 && t < 1e12))
    t = 0;
  // The cast truncates toward zero, so times just before and just after 0 share a frame.
  long long k = (long long)(t / ANIMFRAMETIME);
  long long i = k % framecount;
  // % keeps the sign of k: with 4 frames, k = -1 gives -1 and then frame 3. This keeps negative
  // times inside the table; framecount must not be 0.
  if (i < 0)
    i += framecount;
  return frames[i];
}

kiskep* make_kiskep(pic8* p, unsigned char transparent, int x, int y, int w, int h) {
  if (w >= KISKEPSTRIDE || h >= KISKEPSTRIDE || w < 1 || h < 1) {
    belsohiba("kiskep: size");
    return nullptr;
  }
  kiskep* k = new (std::nothrow) kiskep;
  // Rows lie KISKEPSTRIDE bytes apart whatever w is, and the trailing () zeroes the bytes to the
  // right of each row. The transparent colour is only recorded, not applied to the pixels.
  unsigned char* buf = new (std::nothrow) unsigned char[h * KISKEPSTRIDE]();
  // Either allocation may have failed, and deleting null does nothing. Both are released before
  // hiba because an error stop can be thrown out of it.
  if (!k || !buf) {
    delete k;
    delete[] buf;
    hiba("kiskep memory!");
    return nullptr;
  }
  k->transparent = transparent;
  k->xsize = w;
  k->ysize = h;
  k->meret = h * KISKEPSTRIDE;
  k->kep = buf;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      buf[j * KISKEPSTRIDE + i] = p->gpixel(x + i, y + j);
  return k;
}

anim* make_anim(pic8* p, const char* name) {
  if (p->xsize % ANIMSIZE != 0) {
    char t[60];
    std::snprintf(t, sizeof t, "Picture xsize must be a multiply of %d!", ANIMSIZE);
    hiba(t, name);
    return nullptr;
  }
  int n = p->xsize / ANIMSIZE;
  if (n > MAXFRAME) {
    char t[60];
    std::snprintf(t, sizeof t, "Too many frames in picture! Max frame is %d!", MAXFRAME);
    hiba(t);
    return nullptr;
  }
  anim* a = new (std::nothrow) anim;
  if (!a) {
    hiba("anim memory!");
    return nullptr;
  }
  // One transparent colour serves the whole strip: its top left pixel, not the corner of each
  // frame.
  unsigned char tr = p->gpixel(0, 0);
  for (int i = 0; i < n; ++i) {
    pic8* fr = new (std::nothrow) pic8(ANIMSIZE, ANIMSIZE);
    if (!fr) {
      delete a;
      hiba("anim memory!");
      return nullptr;
    }
    // Frames are stored upside down: source row 0 lands in row ANIMSIZE - 1. This has to be
    // finished before makesprite gets the frame.
    for (int y = 0; y < ANIMSIZE; ++y)
      for (int x = 0; x < ANIMSIZE; ++x)
        fr->ppixel(x, ANIMSIZE - 1 - y, p->gpixel(ANIMSIZE * i + x, y));
    makesprite(fr, tr);
    // framecount goes up only once a frame is stored, so deleting a half-built anim frees just the
    // frames it has.
    a->frames[a->framecount++] = fr;
  }
  return a;
}

int transp_color(pic8* p, int code) {
  switch (code) {
  case TRANSP_ZERO:
    return 0;
  case TRANSP_UL:
    return p->gpixel(0, 0);
  case TRANSP_UR:
    return p->gpixel(p->xsize - 1, 0);
  case TRANSP_LL:
    return p->gpixel(0, p->ysize - 1);
  case TRANSP_LR:
    return p->gpixel(p->xsize - 1, p->ysize - 1);
  }
  // Real colours are 0..255, so callers can test for a negative result.
  return -1;
}

// Each row becomes a transparent count, then groups of opaque count, pixel bytes and next
// transparent count, closed by 0xffff. With tr = 0 the row 0 0 5 7 0 gives the numbers 2, 2, the
// bytes 5 7, then 1 and 0xffff: 10 bytes. A row that starts or ends opaque has a count of 0 there.
// Counts must stay below 0xffff to differ from the end mark, which is why add_picture limits the
// width first.
unsigned char* make_runs(pic8* p, unsigned char tr, const char* name, int& length) {
  // The size is not known beforehand, so runs are built here and copied out at exact length. The
  // buffer is shared by all calls, so two must not run at once.
  static unsigned char work[LGR_RUNAREA];
  int n = 0;
  auto put16 = [&](int v) {
    if (n + 2 > LGR_RUNAREA)
      return false;
    work[n++] = (unsigned char)(v >> 8);
    work[n++] = (unsigned char)(v & 0xff);
    return true;
  };
  const int w = p->xsize;
  for (int y = 0; y < p->ysize; ++y) {
    const unsigned char* row = p->sor[y];
    int x = 0;
    auto skip = [&]() {
      int s = 0;
      while (x < w && row[x] == tr)
        ++x, ++s;
      return s;
    };
    bool ok = put16(skip());
    while (ok && x < w) {
      int start = x;
      while (x < w && row[x] != tr)
        ++x;
      int c = x - start;
      // The order matters: put16 has already advanced n past the count when the room for the c
      // pixel bytes is tested, and memcpy runs only if they fit.
      ok = put16(c) && n + c <= LGR_RUNAREA;
      if (ok) {
        std::memcpy(work + n, row + start, (size_t)c);
        n += c;
        ok = put16(skip());
      }
    }
    if (!ok || !put16(0xffff)) {
      hiba("Picture is too big in lgr file! Picture name:", name);
      return nullptr;
    }
  }
  unsigned char* r = new (std::nothrow) unsigned char[n];
  if (!r) {
    hiba("lgr picture memory!");
    return nullptr;
  }
  std::memcpy(r, work, (size_t)n);
  length = n;
  return r;
}

// The list holds pairs of length and kind: 1 opaque, 0 transparent, and (0, 2) to end a row. With
// tr = 0 the row 0 0 5 7 0 gives (2,0) (2,1) (1,0) (0,2). No pixel values are kept, and pairs
// counts pairs, so the array has twice as many integers.
std::int32_t* make_maskruns(pic8* p, int tr, const char* name, int& pairs) {
  static std::int32_t work[2 * LGR_MASKPAIRS];
  int n = 0;
  auto put = [&](int len, int kind) {
    if (n >= LGR_MASKPAIRS)
      return false;
    work[2 * n] = len;
    work[2 * n + 1] = kind;
    ++n;
    return true;
  };
  const int w = p->xsize;
  for (int y = 0; y < p->ysize; ++y) {
    bool ok = true;
    // Without a transparent colour the pixels need not be read: each row is one opaque run of the
    // full width and its end pair.
    if (tr < 0) {
      ok = put(w, 1) && put(0, 2);
    } else {
      const unsigned char* row = p->sor[y];
      int x = 0;
      while (ok && x < w) {
        bool opaque = row[x] != tr;
        int start = x;
        while (x < w && (row[x] != tr) == opaque)
          ++x;
        ok = put(x - start, opaque ? 1 : 0);
      }
      ok = ok && put(0, 2);
    }
    if (!ok) {
      hiba("Mask picture is too complicated!:", name);
      return nullptr;
    }
  }
  std::int32_t* r = new (std::nothrow) std::int32_t[2 * n];
  if (!r) {
    hiba("lgr mask memory!");
    return nullptr;
  }
  std::memcpy(r, work, sizeof(std::int32_t) * 2 * n);
  pairs = n;
  return r;
}

pic8* flip_rows(pic8* p) {
  pic8* q = new (std::nothrow) pic8(p->xsize, p->ysize);
  if (!q) {
    hiba("lgr texture memory!");
    return nullptr;
  }
  // Rows are reached through sor because they need not be evenly spaced in memory.
  for (int y = 0; y < p->ysize; ++y)
    std::memcpy(q->sor[y], p->sor[p->ysize - 1 - y], (size_t)p->xsize);
  return q;
}

pic8* tile_columns(pic8* p, int period, int width) {
  pic8* q = new (std::nothrow) pic8(width, p->ysize);
  if (!q) {
    hiba("lgr texture memory!");
    return nullptr;
  }
  for (int y = 0; y < p->ysize; ++y)
    for (int x = 0; x < width; x += period) {
      // The last copy is cut to fit: period 100 and width 250 copy 100, 100 and 50 columns. period
      // must be at least 1, or x never advances, and no more than the width of p.
      int c = width - x < period ? width - x : period;
      std::memcpy(q->sor[y] + x, p->sor[y], (size_t)c);
    }
  return q;
}

bool widen_texture(lgrtexture& t, int minwidth) {
  int w = t.kep->xsize;
  // period keeps the original width even when the picture below grows, so the repeat length is not
  // lost.
  t.period = w;
  if (w >= minwidth)
    return true;
  // Rounds up to whole repeats: w = 100 and minwidth = 250 give k = 3 and a picture 300 wide.
  int k = (minwidth + w - 1) / w;
  pic8* q = tile_columns(t.kep, w, k * w);
  if (!q)
    return false;
  delete t.kep;
  t.kep = q;
  return true;
}

bool lgrfile::add_picture(pic8* kep, const char* name, int distance, int clipping, int transp) {
  std::unique_ptr<pic8> own(kep); // freed on every path, error stops included
  if (picturecount >= MAXLGRPICTURE) {
    hiba("Too many pictures in lgr file!");
    return false;
  }
  if (kep->xsize > LGR_RUNMAX) {
    hiba("Picture xsize is too big!", name);
    return false;
  }
  if (transp == TRANSP_NONE) {
    hiba("Picture must be transparent in lgr file!", name);
    return false;
  }
  int tr = transp_color(kep, transp);
  if (tr < 0) {
    belsohiba("lgr: transparency code");
    return false;
  }
  // The slot counts as used only when picturecount goes up at the end, so a failure before that
  // leaves the table as it was. The entry then holds the run data; the picture itself is freed on
  // return.
  lgrpicture& k = kepek[picturecount];
  int len = 0;
  unsigned char* runs = make_runs(kep, (unsigned char)tr, name, len);
  if (!runs) {
    return false;
  }
  std::snprintf(k.nev, sizeof k.nev, "%s", name);
  k.distance = distance;
  k.clipping = clipping;
  k.xsize = kep->xsize;
  k.ysize = kep->ysize;
  k.runs = runs;
  k.runlength = len;
  ++picturecount;
  return true;
}

bool lgrfile::add_texture(pic8* kep, const char* name, int distance, int clipping, int fu) {
  std::unique_ptr<pic8> own(kep); // freed on every path, error stops included
  if (texturecount >= MAXLGRTEXTURE) {
    hiba("Too many textures in lgr file!");
    return false;
  }
  pic8* q = flip_rows(kep);
  if (!q)
    return false;
  lgrtexture& t = textures[texturecount++];
  std::snprintf(t.nev, sizeof t.nev, "%s", name);
  t.kep = q;
  t.distance = distance;
  t.clipping = clipping;
  t.fu = fu;
  // The flipped copy is not tiled yet, so its repeat length is its full width.
  t.period = q->xsize;
  return true;
}

bool lgrfile::add_mask(pic8* kep, const char* name, int transp) {
  std::unique_ptr<pic8> own(kep); // freed on every path, error stops included
  if (maskcount >= MAXLGRMASK) {
    hiba("Too many masks in lgr file!");
    return false;
  }
  // Unlike add_picture, TRANSP_NONE is accepted here: tr stays -1, which make_maskruns takes as
  // fully opaque.
  int tr = -1;
  if (transp != TRANSP_NONE) {
    tr = transp_color(kep, transp);
    if (tr < 0) {
        belsohiba("lgr: transparency code");
      return false;
    }
  }
  int pairs = 0;
  std::int32_t* runs = make_maskruns(kep, tr, name, pairs);
  if (!runs) {
    return false;
  }
  lgrmask& m = masks[maskcount++];
  std::snprintf(m.nev, sizeof m.nev, "%s", name);
  m.xsize = kep->xsize;
  m.ysize = kep->ysize;
  m.runs = runs;
  m.paircount = pairs;
  return true;
}

// Exchange sort by name without regard to case; equal names are an error stop.
template <class T>
static bool sortnames(T* a, int n, const char* dupmsg, bool grasslast) {
  // With grasslast set, "qgrass" ranks after every other name. Two entries of that name fall
  // through to the plain comparison, give 0 and are still caught as duplicates.
  auto key = [&](const T& t, const T& u) {
    if (grasslast) {
      bool g1 = strcasecmp(t.nev, "qgrass") == 0, g2 = strcasecmp(u.nev, "qgrass") == 0;
      if (g1 != g2)
        return g1 ? 1 : -1;
    }
    return strcasecmp(t.nev, u.nev);
  };
  // Pass i leaves the smallest remaining name in a[i]. Equal names cannot slip by: the first one
  // to reach a[i] stays there until it is compared with the other.
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      int c = key(a[i], a[j]);
      if (c == 0) {
        hiba(dupmsg, a[i].nev);
        return false;
      }
      if (c > 0) {
        T tmp = a[i];
        a[i] = a[j];
        a[j] = tmp;
      }
    }
  return true;
}

// The && stops at the first table with a duplicate, leaving the later ones unsorted. Sorting moves
// entries, so an index taken before this call may no longer fit.
bool lgrfile::sort_and_check() {
  return sortnames(kepek, picturecount, "Picture name is duplicated in LGR file!: ", false) &&
         sortnames(masks, maskcount, "Mask name is duplicated in LGR file!: ", false) &&
         sortnames(textures, texturecount, "Texture name is duplicated in LGR file!: ", true);
}

void lgrfile::leveltextures(const char* ground, const char* sky) {
  if (!ground || !ground[0] || !sky || !sky[0]) {
    belsohiba("szinttexturak: empty name");
    return;
  }
  bool old = Rowshift;
  // alloc reads this global, so the copies made below get the row-shift layout; the earlier
  // setting is put back before returning.
  Rowshift = true;
  struct which {
    const char* name;
    pic8** kep;
    char* nev;
    int* period;
  } both[2] = {{sky, &skypic, skyname, &skyperiod}, {ground, &groundpic, groundname, &groundperiod}};
  // Sky and ground are handled separately, sky first, so a missing ground texture leaves a new sky
  // already in place.
  for (which& w : both) {
    // A picture already built for this name, in any letter case, is kept.
    if (*w.kep && strcasecmp(w.nev, w.name) == 0)
      continue;
    int i = textureindex(w.name);
    if (i < 0) {
      belsohiba("szinttexturak: texture not found");
      Rowshift = old;
      return;
    }
    const lgrtexture& t = textures[i];
    int a = t.period;
    // Whole repeats covering 640 columns, plus one more: a = 100 gives 7 + 1 = 8, so 800 columns.
    // A stretch of 640 can then start at any offset within the first period.
    int k = (640 + a - 1) / a + 1;
    pic8* q = tile_columns(t.kep, a, a * k);
    if (!q) {
      Rowshift = old;
      return;
    }
    // The old picture goes only after its replacement exists, and name and period change along
    // with it.
    delete *w.kep;
    *w.kep = q;
    std::snprintf(w.nev, LGRNAMESLOT, "%s", w.name);
    *w.period = a;
  }
  Rowshift = old;
}
