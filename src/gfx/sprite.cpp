// Transparency runs and the SPR format.
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "base/error.h"
#include "gfx/pic8.h"
#include "gfx/pic8io.h"

// Turns an 8-bit picture's transparent pixels into run data and reads and writes the format that
// stores pixels and runs together. The runs are pairs of a command byte and a count, 'K' for
// pixels to keep and 'N' for transparent ones, row after row. makesprite attaches such data to a
// picture, spr_encode writes it out, and spr_read takes it back only after sprite_runs_valid has
// matched it to the picture's size. spr_encode needs the runs made first, because spr_read refuses
// a run length of zero.
static const char SPRKEY[7] = {'S', 'P', 'R', 'I', 'T', 'E', 0};

// Returns a malloc block that the caller must free, with its size in length; on failure the result
// is null and length is untouched. The static work buffer is shared by all calls, so two must not
// run at once.
unsigned char* spriteadat8(pic8* p, unsigned char transparent, std::uint16_t* length) {
  if (!p || !p->ok || p->physical) {
    belsohiba("spriteadat8: nincs kep!");
    return nullptr;
  }
  static unsigned char work[SPRITEADATMAX];
  int len = 0;
  for (int y = 0; y < p->ysize; ++y) {
    const unsigned char* row = p->sor[y];
    int x = 0;
    while (x < p->xsize) {
      // A run stops at a colour change, at 255 pixels or at the row's end. With 300 opaque pixels
      // the row becomes K 255, K 45; if the first loop finds none, the pixel is transparent and
      // the second loop counts at least one.
      int n = 0;
      unsigned char cmd;
      while (x + n < p->xsize && n < 255 && row[x + n] != transparent)
        ++n;
      if (n > 0) {
        cmd = 'K';
      } else {
        while (x + n < p->xsize && n < 255 && row[x + n] == transparent)
          ++n;
        cmd = 'N';
      }
      if (len + 2 >= SPRITEADATMAX) {
        belsohiba("spriteadat8: tul sok adat!");
        return nullptr;
      }
      work[len++] = cmd;
      work[len++] = (unsigned char)n;
      x += n;
    }
  }
  unsigned char* out = (unsigned char*)std::malloc((size_t)len);
  if (!out) {
    hiba("spriteadat8-ban memory!");
    return nullptr;
  }
  std::memcpy(out, work, (size_t)len);
  *length = (std::uint16_t)len;
  return out;
}

void makesprite(pic8* p, unsigned char transparent) {
  std::uint16_t len = 0;
  unsigned char* d = spriteadat8(p, transparent, &len);
  if (!d)
    return;
  // The old runs are freed only once new ones exist, so a failed call leaves the picture's sprite
  // as it was.
  std::free(p->sprite);
  p->sprite = d;
  p->spritelength = len;
}

void makesprite_topleft(pic8* p) {
  if (!p || !p->ok) {
    belsohiba("makesprite_topleft: nincs kep!");
    return;
  }
  makesprite(p, p->gpixel(0, 0));
}

bool sprite_runs_valid(const unsigned char* d, int len, int width, int height) {
  int pos = 0;
  for (int y = 0; y < height; ++y) {
    int x = 0;
    while (x < width) {
      // Both bytes of a pair must be present before either is read.
      if (pos + 1 >= len)
        return false;
      unsigned char cmd = d[pos], n = d[pos + 1];
      pos += 2;
      // A run may end at the row's edge but not pass it: in a 300 pixel row, K 255 may be followed
      // by a count of at most 45.
      if ((cmd != 'K' && cmd != 'N') || n == 0 || x + n > width)
        return false;
      x += n;
    }
  }
  return pos == len;
}

long long bytes_left(std::FILE* f) {
  struct stat st;
  long pos = std::ftell(f);
  if (pos < 0 || ::fstat(fileno(f), &st) != 0)
    return 0;
  return st.st_size > pos ? (long long)st.st_size - pos : 0;
}

static bool get16(std::FILE* f, int& v) {
  int a = std::getc(f), b = std::getc(f);
  if (a == EOF || b == EOF)
    return false;
  v = a | b << 8;
  return true;
}

void spr_read(pic8* p, std::FILE* f, const char* name) {
  if (std::getc(f) != '-') {
    belsohiba("SPRITE file elso karaktere nem 0x2d!: ", name);
    return;
  }
  int w, h;
  if (!get16(f, w) || !get16(f, h) || w == 0 || h == 0) {
    belsohiba("SPRITE file hibas meret!: ", name);
    return;
  }
  // Checked before alloc, so a short file with a huge size in its header reserves no memory. The
  // product is 64-bit because 65535 * 65535 does not fit in an int.
  if ((long long)w * h > bytes_left(f)) {
    belsohiba("SPRITE file rovid!: ", name);
    return;
  }
  p->alloc(w, h);
  if (!p->ok)
    return;
  p->ok = 0; // not ok until the whole file has been read
  for (int y = 0; y < h; ++y)
    if (std::fread(p->sor[y], 1, (size_t)w, f) != (size_t)w) {
      belsohiba("SPRITE file rovid!: ", name);
      return;
    }
  char key[7];
  // All seven bytes are compared, the closing zero included.
  if (std::fread(key, 1, 7, f) != 7 || std::memcmp(key, SPRKEY, 7) != 0) {
    belsohiba("SPRITE file-ban nincs SPRITE szo!: ", name);
    return;
  }
  int len;
  if (!get16(f, len) || len == 0) {
    belsohiba("SPRITE file hibas spritehossz!: ", name);
    return;
  }
  // This must come from malloc, since makesprite releases p->sprite with free.
  unsigned char* d = (unsigned char*)std::malloc((size_t)len);
  if (!d) {
    hiba("spriteadat8-ban memory!");
    return;
  }
  if (std::fread(d, 1, (size_t)len, f) != (size_t)len || !sprite_runs_valid(d, len, w, h)) {
    std::free(d);
    belsohiba("SPRITE file hibas spriteadat!: ", name);
    return;
  }
  p->sprite = d;
  p->spritelength = (std::uint16_t)len;
  p->ok = 1;
}

// Writes the fields in the order spr_read expects, with 16-bit numbers low byte first: a width of
// 300 becomes the bytes 44, 1.
void spr_encode(const pic8* p, std::vector<std::uint8_t>& out) {
  out.clear();
  out.reserve((size_t)p->xsize * p->ysize + 16 + p->spritelength);
  out.push_back('-');
  out.push_back((std::uint8_t)(p->xsize & 0xff));
  out.push_back((std::uint8_t)(p->xsize >> 8));
  out.push_back((std::uint8_t)(p->ysize & 0xff));
  out.push_back((std::uint8_t)(p->ysize >> 8));
  for (int y = 0; y < p->ysize; ++y)
    out.insert(out.end(), p->sor[y], p->sor[y] + p->xsize);
  out.insert(out.end(), SPRKEY, SPRKEY + 7);
  out.push_back((std::uint8_t)(p->spritelength & 0xff));
  out.push_back((std::uint8_t)(p->spritelength >> 8));
  out.insert(out.end(), p->sprite, p->sprite + p->spritelength);
}
