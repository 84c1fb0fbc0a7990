// The PCX format, the picture's file constructor and save, and palettes of PCX files.
#include <strings.h>

#include <cstring>

#include "base/error.h"
#include "base/files.h"
#include "data/qopen.h"
#include "gfx/pic8.h"
#include "gfx/pic8io.h"

// Reads and writes 8-bit run-length PCX pictures and chooses between PCX and SPR by file
// extension. The file constructor opens a stream if none was given and passes it to the reader,
// which allocates the picture and sets ok only after the last row. Saving encodes the whole file
// in memory before writing. Palettes are read separately, from the end of the file.
static int get16(const unsigned char* h, int at) { return h[at] | h[at + 1] << 8; }

static void put16(std::vector<std::uint8_t>& out, int at, int v) {
  out[at] = (std::uint8_t)(v & 0xff);
  out[at + 1] = (std::uint8_t)((v >> 8) & 0xff);
}

void pcx_read(pic8* p, std::FILE* f, const char* name) {
  unsigned char h[PCXHEADER];
  if (std::fread(h, 1, PCXHEADER, f) != (size_t)PCXHEADER) {
    belsohiba("PCX file rovid!: ", name);
    return;
  }
  if (h[0] != 10 || h[1] != 5 || h[2] != 1 || h[3] != 8 || h[65] != 1) {
    belsohiba("PCX file nem 256 szinu egysiku RLE!: ", name);
    return;
  }
  int xmin = get16(h, 4), ymin = get16(h, 6), xmax = get16(h, 8), ymax = get16(h, 10);
  int bpl = get16(h, 66);
  if (xmax < xmin || ymax < ymin) {
    belsohiba("PCX file hibas meret!: ", name);
    return;
  }
  int w = xmax - xmin + 1, hgt = ymax - ymin + 1;
  // A row in the file may be longer than the picture is wide; the extra bytes are padding.
  if (bpl < w) {
    belsohiba("PCX file hibas sorhossz!: ", name);
    return;
  }
  // No run gives more than 63 pixels for two bytes, so a short file shows before allocating.
  if ((long long)hgt * bpl > bytes_left(f) * 32) {
    belsohiba("PCX file rovid!: ", name);
    return;
  }
  p->alloc(w, hgt);
  if (!p->ok)
    return;
  // alloc has set ok, so it is cleared while decoding: an early return then leaves a picture that
  // the pixel methods refuse.
  p->ok = 0;
  // A run may pass the end of a row; what remains of it continues on the next row.
  int carry = 0;
  unsigned char carryval = 0;
  for (int y = 0; y < hgt; ++y) {
    unsigned char* row = p->sor[y];
    int x = 0;
    // The loop counts bpl bytes, not w, so that padding is consumed too.
    while (x < bpl) {
      if (carry > 0) {
        int n = carry < bpl - x ? carry : bpl - x;
        // Only the part inside the picture is stored. With w = 5 and bpl = 6, a run of 4 at x = 3
        // stores 2 pixels, spends 1 on padding and carries 1 into the next row.
        int end = x + n < w ? x + n : w;
        if (end > x)
          std::memset(row + x, carryval, (size_t)(end - x));
        carry -= n;
        x += n;
        continue;
      }
      int c = std::getc(f);
      if (c == EOF) {
        belsohiba("PCX file rovid!: ", name);
        return;
      }
      if (c >= 192) {
        int v = std::getc(f);
        if (v == EOF) {
          belsohiba("PCX file rovid!: ", name);
          return;
        }
        // A count of 0 is accepted: it uses up its two bytes and produces no pixel.
        carry = c & 63;
        carryval = (unsigned char)v;
      } else {
        if (x < w)
          row[x] = (unsigned char)c;
        ++x;
      }
    }
  }
  p->ok = 1;
}

void pcx_encode(const pic8* p, const unsigned char* palette6, std::vector<std::uint8_t>& out) {
  out.assign(PCXHEADER, 0);
  out[0] = 10;
  out[1] = 5;
  out[2] = 1;
  out[3] = 8;
  put16(out, 8, p->xsize - 1);
  put16(out, 10, p->ysize - 1);
  put16(out, 12, 10);
  put16(out, 14, 10);
  out[65] = 1;
  put16(out, 66, p->xsize);
  put16(out, 68, 1);
  for (int y = 0; y < p->ysize; ++y) {
    const unsigned char* row = p->sor[y];
    int x = 0;
    while (x < p->xsize) {
      int n = 1;
      while (x + n < p->xsize && row[x + n] == row[x])
        ++n;
      if (n >= 2) {
        // The rest of a longer run is scanned again on the next turn: 100 equal pixels become runs
        // of 63 and 37.
        if (n > 63)
          n = 63;
        out.push_back((std::uint8_t)(192 + n));
        out.push_back(row[x]);
      } else if (row[x] >= 64) {
        // 193 marks a run of one. Values from 192 need it, or pcx_read would take them for counts;
        // lower ones decode the same either way.
        out.push_back(193);
        out.push_back(row[x]);
      } else {
        out.push_back(row[x]);
      }
      x += n;
    }
  }
  out.push_back(PCXPALMARK);
  for (int i = 0; i < 768; ++i)
    out.push_back(palette6 ? (std::uint8_t)(palette6[i] * 4) : (std::uint8_t)(i / 3));
}

static const char* extension(const char* name) {
  const char* slash = std::strrchr(name, '/');
  // The search starts at the last slash, so a dot in a directory name does not count: "a.b/pic"
  // has no extension.
  const char* dot = std::strrchr(slash ? slash : name, '.');
  return dot ? dot + 1 : nullptr;
}

pic8::pic8(const char* name, std::FILE* f) : pic8() {
  const char* ext = name ? extension(name) : nullptr;
  bool spr = ext && strcasecmp(ext, "spr") == 0;
  bool pcx = ext && strcasecmp(ext, "pcx") == 0;
  if (!spr && !pcx) {
    belsohiba("pic8: ismeretlen kiterjesztes!", name);
    return;
  }
  // Remembers a stream opened here, the only kind closed at the end; the caller's own stays open.
  std::FILE* own = nullptr;
  if (!f) {
    own = f = qopen(name, "rb");
    if (!f) {
      belsohiba("pic8: nem nyilik a fajl!", name);
      return;
    }
  }
  if (spr)
    spr_read(this, f, name);
  else
    pcx_read(this, f, name);
  if (own)
    qclose(own);
}

void pic8::save(const char* name, const unsigned char* palette6, std::FILE* f) {
  const char* ext = name ? extension(name) : nullptr;
  bool spr = ext && strcasecmp(ext, "spr") == 0;
  bool pcx = ext && strcasecmp(ext, "pcx") == 0;
  if ((!spr && !pcx) || physical || !ok) {
    belsohiba("pic8::save: nem mentheto!", name);
    return;
  }
  // Nothing is written until the encoding is complete, so a refused picture leaves an existing
  // file untouched.
  std::vector<std::uint8_t> out;
  if (spr) {
    if (!sprite) {
      belsohiba("pic8::save: SPR csak spritebol lehet!", name);
      return;
    }
    spr_encode(this, out);
    // With a stream given, the SPR bytes go there and name serves only for its extension and
    // messages.
    if (f) {
      if (std::fwrite(out.data(), 1, out.size(), f) != out.size())
        belsohiba("pic8::save: nem sikerult irni!", name);
      return;
    }
  } else {
    pcx_encode(this, palette6, out);
  }
  if (!write_file_atomic(name, out.data(), out.size()))
    belsohiba("pic8::save: nem sikerult irni!", name);
}

void pcxtopal(const char* name, unsigned char* pal6) {
  std::FILE* f = qopen(name, "rb");
  if (!f) {
    belsohiba("pcxtopal: nem nyilik a fajl!", name);
    return;
  }
  unsigned char raw[768];
  // The palette is the last 768 bytes with its mark just before, hence 769. raw takes the bytes
  // first, so pal6 is unchanged if the check fails.
  bool good = qseek(f, -769, SEEK_END) == 0 && std::getc(f) == PCXPALMARK &&
              std::fread(raw, 1, sizeof raw, f) == sizeof raw;
  qclose(f);
  if (!good) {
    belsohiba("pcxtopal: hibas paletta!", name);
    return;
  }
  // Back from eight bits to six: 255 gives 63, and the * 4 in pcx_encode is undone exactly.
  for (int i = 0; i < 768; ++i)
    pal6[i] = raw[i] >> 2;
}

void pcxtodisplaypal(const char* name, unsigned char* pal6) {
  pcxtopal(name, pal6);
  // The whole name is compared, so a path in front of it does not match.
  if (name && strcasecmp(name, "intro.pcx") == 0)
    pal6[0] = pal6[1] = pal6[2] = 0;
}
