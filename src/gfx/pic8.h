// The 8-bit palettised picture that all drawing goes through, with PCX and SPR files.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr int PIC8BLOCK = 65280;      // bytes of row storage per allocation
constexpr int SPRITEADATMAX = 20000;  // limit of a picture's transparency data
constexpr int BLT_WHOLE = -10000;     // rectangle value meaning "the whole source"
constexpr int PIC8MAXSIZE = 65535;    // widths and heights come from 16-bit fields
constexpr int PCXHEADER = 128;
constexpr int PCXPALMARK = 12;        // byte before the 768 palette bytes

// Global row-shift mode, on while a graphics set is read or textures rebuilt.
extern bool Rowshift;

class pic8 {
public:
  int physical = 0;        // stands for the display surface
  int borrowed = 0;    // rows belong to another picture
  int xsize = 0, ysize = 0;
  unsigned char** sor = nullptr;     // start of each row
  unsigned char** blocks = nullptr; // allocations holding the rows
  int blockcount = 0;
  unsigned char* sprite = nullptr;   // transparency run data, or null
  std::uint16_t spritelength = 0;
  int ok = 0;
  int rowstride = 0;       // row stride in bytes
  int shifted = 0;         // allocated in row-shift mode

  pic8() = default;
  pic8(int width, int height);
  // Reads "*.pcx" or "*.spr"; without f through qopen, with f from its position.
  pic8(const char* name, std::FILE* f = nullptr);
  ~pic8();
  pic8(const pic8&) = delete;
  pic8& operator=(const pic8&) = delete;

  // Allocates zero pixels for a picture that has none yet.
  void alloc(int width, int height);
  int stride() const { return rowstride; }

  void save(const char* name, const unsigned char* palette6 = nullptr, std::FILE* f = nullptr);

  void ppixel(int x, int y, unsigned char c);
  unsigned char gpixel(int x, int y) const;
  void fillbox(int x1, int y1, int x2, int y2, unsigned char c);
  void line(int x1, int y1, int x2, int y2, unsigned char c);
  void vizszegmens(int x, int y, int count, const unsigned char* table);  // horizontal segment: count pixels of a row mapped through table
  void remap_column(int x, int y, int count, const unsigned char* table);

  int getxsize() const { return xsize; }
  int getysize() const { return ysize; }
};

void blt8(pic8* dest, pic8* src, int x = 0, int y = 0, int x1 = BLT_WHOLE, int y1 = BLT_WHOLE,  // copies the rectangle x1,y1-x2,y2 of src to x,y of dest
          int x2 = BLT_WHOLE, int y2 = BLT_WHOLE);

// Run data for the pixels that differ from the transparent colour.
unsigned char* spriteadat8(pic8* p, unsigned char transparent, std::uint16_t* length);
void makesprite(pic8* p, unsigned char transparent);
void makesprite_topleft(pic8* p); // the colour of pixel (0, 0) is transparent

// Palette of a PCX file, 768 six-bit components, read through qopen.
void pcxtopal(const char* name, unsigned char* pal6);
// The same for a display palette: colour 0 of "intro.pcx" is forced to black.
void pcxtodisplaypal(const char* name, unsigned char* pal6);

// A picture whose rows are rows y .. y+h-1 of another (borrowed).
pic8* viewpic(pic8* parent, int y, int h);
