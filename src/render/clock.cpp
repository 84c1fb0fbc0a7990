// The seven-segment clocks of the game view, drawn through the contrast table.
#include <cstdio>

#include "base/error.h"
#include "gfx/pic8.h"
#include "level/topten.h"
#include "render/view.h"
#include "sim/ridestep.h"

// Segments: bottom, middle, top, lower-left, lower-right, upper-left, upper-right.
enum { SZ_ALSO = 1, SZ_KOZEP = 2, SZ_FELSO = 4, SZ_BA = 8, SZ_JA = 16, SZ_BF = 32, SZ_JF = 64 };
static const unsigned char Szegmensek[10] = {
    SZ_ALSO | SZ_FELSO | SZ_BA | SZ_JA | SZ_BF | SZ_JF,            // 0
    SZ_JA | SZ_JF,                                                 // 1
    SZ_FELSO | SZ_JF | SZ_KOZEP | SZ_BA | SZ_ALSO,                 // 2
    SZ_FELSO | SZ_JF | SZ_KOZEP | SZ_JA | SZ_ALSO,                 // 3
    SZ_BF | SZ_JF | SZ_KOZEP | SZ_JA,                              // 4
    SZ_FELSO | SZ_BF | SZ_KOZEP | SZ_JA | SZ_ALSO,                 // 5
    SZ_ALSO | SZ_KOZEP | SZ_FELSO | SZ_BA | SZ_JA | SZ_BF,         // 6
    SZ_FELSO | SZ_JA | SZ_JF,                                      // 7
    SZ_ALSO | SZ_KOZEP | SZ_FELSO | SZ_BA | SZ_JA | SZ_BF | SZ_JF, // 8
    SZ_ALSO | SZ_KOZEP | SZ_FELSO | SZ_JA | SZ_BF | SZ_JF,         // 9
};

// Each pixel under a segment takes the contrast colour of what it covers.
static void kiszegmens(pic8* v, int x1, int y1, int x2, int y2, const unsigned char* idoneg) {
  // Both ends are inclusive, so y1 == y2 gives a line one pixel thick. Rows and columns outside
  // the picture are skipped before they are read, so a clock may hang over an edge.
  for (int y = y1; y <= y2; y++) {
    if (y < 0 || y >= v->ysize)
      continue;
    unsigned char* s = v->sor[y];
    for (int x = x1; x <= x2; x++)
      if (x >= 0 && x < v->xsize)
        s[x] = idoneg[s[x]];
  }
}

// Row y is the digit's lowest and a its left column. No two segments share a pixel, since one
// passed through idoneg twice would take the contrast of its contrast. With sh = 10 and sv = 16 a
// digit spans 12 columns and 35 rows; a 1 fills column a + 11 in rows y + 1 to y + 16 and y + 18
// to y + 33.
static void kiegydigit(pic8* v, int a, int y, int sh, int sv, char c, const unsigned char* idoneg) {
  if (c < '0' || c > '9') {
    belsohiba("kiegydigit: nem szamjegy!");
    return;
  }
  const unsigned char m = Szegmensek[c - '0'];
  if (m & SZ_ALSO)
    kiszegmens(v, a + 1, y, a + sh, y, idoneg);
  if (m & SZ_KOZEP)
    kiszegmens(v, a + 1, y + sv + 1, a + sh, y + sv + 1, idoneg);
  if (m & SZ_FELSO)
    kiszegmens(v, a + 1, y + 2 * sv + 2, a + sh, y + 2 * sv + 2, idoneg);
  if (m & SZ_BA)
    kiszegmens(v, a, y + 1, a, y + sv, idoneg);
  if (m & SZ_JA)
    kiszegmens(v, a + sh + 1, y + 1, a + sh + 1, y + sv, idoneg);
  if (m & SZ_BF)
    kiszegmens(v, a, y + sv + 2, a, y + 2 * sv + 1, idoneg);
  if (m & SZ_JF)
    kiszegmens(v, a + sh + 1, y + sv + 2, a + sh + 1, y + 2 * sv + 1, idoneg);
}

// Measures are given for a view 480 rows high and scaled by H, each cut to a whole number on its
// own: H = 240 gives sh 5, sv 8 and y 210.
void drawclock(pic8* v, const char* szoveg, int x, int H, const unsigned char* idoneg) {
  const double d = H / 480.0;
  const int sh = (int)(10 * d), sv = (int)(16 * d), g = (int)(24 * d);
  const int kx = (int)(17 * d), ky1 = (int)(9 * d), ky2 = (int)(23 * d);
  const int y = (int)(420 * d);
  // Counting stops at eight: longer text is accepted and its tail ignored, shorter text is refused
  // because index 7 is read below.
  int hossz = 0;
  while (hossz < 8 && szoveg[hossz])
    hossz++;
  if (hossz < 8) {
    belsohiba("orakiir: rovid idoszoveg!");
    return;
  }
  const int hely[6] = {x, x + sv, x + sv + g, x + 2 * sv + g, x + 2 * sv + 2 * g, x + 3 * sv + 2 * g};
  // Characters 2 and 5 are skipped whatever they are; the dots below stand in their place.
  const int betu[6] = {0, 1, 3, 4, 6, 7};
  for (int i = 0; i < 6; i++)
    kiegydigit(v, hely[i], y, sh, sv, szoveg[betu[i]], idoneg);
  // At H = 480 the second digit ends at x + 27 and the third starts at x + 40, so the dots at x +
  // 33 and x + 34 are centred between them.
  const int kettospont[2] = {x + sv, x + 2 * sv + g};
  for (int cx : kettospont) {
    kiszegmens(v, cx + kx, y + ky1, cx + kx + 1, y + ky1 + 1, idoneg);
    kiszegmens(v, cx + kx, y + ky2, cx + kx + 1, y + ky2 + 1, idoneg);
  }
}

void clocktext(double t, char* out) {
  long h = hundredths(t < 0 ? 0.0 : t);
  ido2string(h, out, false);
}
