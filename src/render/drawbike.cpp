// The bike and rider: frame, struts, tiles, limbs through circle intersections, turn squash, volt swing.
#include "render/drawbike.h"

#include <cmath>

#include "gfx/lgr/lgrfile.h"
#include "render/parts.h"
#include "sim/motor.h"

// Corners x1, y1, x2, y2 in bike picture pixels, y downward. Entry i belongs to picture MK_BIKE1 +
// i, so the order must be kept.
const tile Biketiles[4] = {{3, 36, 147, 184}, {32, 183, 147, 297}, {146, 141, 273, 264}, {272, 181, 353, 244}};

namespace {

// The bike frame: picture pixel (x, y) of the bike picture is (x - 130, 160 - y).
struct keret {
  // World vectors of one picture pixel to the right and one up, each 0.0045 long; pont() gives an
  // offset from the body's centre.
  vekt2 g, h;
  vekt2 pont(double a, double b) const { return g * a + h * b; }
};

// The picture's axes are tilted 0.62 radians from the body's. Turned, both vectors have their part
// along e negated, which mirrors the whole bike: at alfa 0, g goes from about (0.0037, 0.0026) to
// (-0.0037, 0.0026).
keret keretkeszit(double alfa, bool fordulva) {
  vekt2 e(std::cos(alfa), std::sin(alfa));
  vekt2 n = forgat90(e);
  const double c = std::cos(0.62), s = std::sin(0.62);
  keret k;
  if (!fordulva) {
    k.g = (e * c + n * s) * 0.0045;
    k.h = forgat90(k.g);
  } else {
    k.g = (e * -c + n * s) * 0.0045;
    k.h = -forgat90(k.g);
  }
  return k;
}

vekt2 metszes(vekt2 a, vekt2 b, double r1, double r2) {
  vekt2 d = b - a;
  // Centres that coincide have no single crossing point, so the first centre stands in; the
  // negated test catches a NaN too.
  if (!(d.x * d.x + d.y * d.y > 1e-18))
    return a;
  return ketkormetszes(a, b, r1, r2);
}

void kerekrajz(const partdraw& p, const merevtest& k, vekt2 body, double r, const kiskep* kep) {
  aroundcentre(p, k.r - body, r, k.angle, kep, false);
}

} // namespace

void drawbike(pic8* view, vekt2 kamera, double zoom, const motor& m, const bikedrawinfo& d,
               const mkepek& kepek, const kiskep* zaszlo) {
  const vekt2 body = m.body.r;
  const double alfa = m.body.angle;
  const bool ford = m.turned != 0;
  partdraw p;
  p.view = view;
  p.zoom = zoom;
  // The body's place in view pixels; every part below is given as an offset from the body.
  p.ref = (body - kamera) * zoom;
  p.e = vekt2(std::cos(alfa), std::sin(alfa));
  const keret kr = keretkeszit(alfa, ford);

  const bool fordul = d.fordulas < TURNDONE;
  // Runs from -1 at fordulas 0 through about 0 at 0.5 towards 1, so which wheel is drawn first
  // changes over halfway through the turn.
  const double c = fordul ? -std::cos(3.141592 * d.fordulas) : 1.0;

  // While turning, the wheel on the far side is drawn first, the near one last.
  const merevtest* kesobb = nullptr;
  if (!fordul) {
    kerekrajz(p, m.front, body, DRAWWHEELRADIUS, kepek.kep[MK_WHEEL]);
    kerekrajz(p, m.rear, body, DRAWWHEELRADIUS, kepek.kep[MK_WHEEL]);
  } else if ((c > 0 && ford) || (c <= 0 && !ford)) {
    kerekrajz(p, m.front, body, DRAWWHEELRADIUS, kepek.kep[MK_WHEEL]);
    kesobb = &m.rear;
  } else {
    kerekrajz(p, m.rear, body, DRAWWHEELRADIUS, kepek.kep[MK_WHEEL]);
    kesobb = &m.front;
  }

  // Set only after the first wheel and cleared before the last, so neither wheel is drawn
  // squashed.
  if (fordul) {
    p.squash = true;
    p.c = c;
  }

  vekt2 w1 = m.front.r - body, w2 = m.rear.r - body;
  // The upper strut's end, pont(-25, 128), changes sides with the facing: at alfa 0 it is near
  // (-0.43, 0.40), turned (0.43, 0.40). The wheels swap to stay with their struts.
  if (ford) {
    vekt2 x = w1;
    w1 = w2;
    w2 = x;
  }
  alongsegment(p, w1, kr.pont(-25, 128), 0.06, kepek.kep[MK_SUSP1], 0.05, 0.03, false);
  alongsegment(p, w2, kr.pont(-20, -100), 0.06, kepek.kep[MK_SUSP2], 0.0, 0.1, false);

  if (d.flagtagride) {
    // A holder's flag is steady; a latched one shows only in odd thirtieths of d.t: 0.05 gives 1
    // and shows, 0.07 gives 2 and hides.
    bool latszik = d.holder || (d.latch && ((long long)(30.0 * d.t)) % 2 != 0);
    if (latszik) {
      vekt2 a = kr.pont(217, -66);
      alongsegment(p, a, a + (kr.g * 356.0 + kr.h * 500.0) * 0.2, 0.2, zaszlo, 0.0, 0.0, ford);
    }
  }

  for (int i = 0; i < 4; i++) {
    const tile& cs = Biketiles[i];
    // The tile's top left corner; Y comes out negative along h because picture rows run downward.
    vekt2 O = kr.pont(cs.x1 - 130, 160 - cs.y1);
    vekt2 X = kr.g * (double)(cs.x2 - cs.x1), Y = kr.h * (double)(cs.y1 - cs.y2);
    drawkiskep(p, kepek.kep[MK_BIKE1 + i], O * zoom, X * zoom, Y * zoom);
  }

  const vekt2 R = m.rider - body;
  const vekt2 csipo = R + kr.g * 75.0 - kr.h * 47.0;
  const vekt2 vall = R + kr.g * 47.0 + kr.h * 65.0;
  const vekt2 nyak = R + kr.g * 41.0 + kr.h * 70.0;
  const vekt2 lab = kr.pont(-44, -94);
  vekt2 kez = kr.pont(-25, 128);

  // With equal radii, swapping the centres can only change which of the two crossings is returned,
  // so the knee follows the facing.
  const vekt2 terd = ford ? metszes(csipo, lab, THIGHRADIUS, THIGHRADIUS) : metszes(lab, csipo, THIGHRADIUS, THIGHRADIUS);

  aroundcentre(p, m.head - body, HEADRADIUS, alfa, kepek.kep[MK_HEAD], ford);

  if (d.voltfade > 0.0001) {
    // Runs from 0 to 1 as voltfade runs out. Each swing goes out fast and comes back slowly, and
    // its two pieces meet: at 0.2 both give -1.6 and 1.15, at 0.25 both give 2.7 and 0.7. At 1 the
    // angle is 0 and the stretch 1, so the arm ends at rest without a jump.
    const double a = 1.0 - d.voltfade;
    double szog, nyujt;
    if ((d.voltirany != 0) != ford) {
      if (a < 0.2) {
        szog = -8.0 * a;
        nyujt = 1.0 + 0.75 * a;
      } else {
        double k = 1.0 - (a - 0.2) * 1.25;
        szog = -1.6 * k;
        nyujt = 1.0 + 0.15 * k;
      }
    } else {
      if (a < 0.25) {
        szog = 10.8 * a;
        nyujt = 1.0 - 1.2 * a;
      } else {
        double k = 1.0 - (a - 0.25) * 4.0 / 3.0;
        szog = 2.7 * k;
        nyujt = 1.0 - 0.3 * k;
      }
    }
    if (!ford)
      szog = -szog;
    vekt2 v = kez - vall;
    v = vekt2(std::cos(szog) * v.x - std::sin(szog) * v.y, std::sin(szog) * v.x + std::cos(szog) * v.y);
    kez = vall + v * nyujt;
  }

  // Found only after the swing has moved the hand, so both arm pieces follow it. Each radius must
  // swap along with its centre.
  const vekt2 konyok = ford ? metszes(kez, vall, FOREARMRADIUS, UPARMRADIUS) : metszes(vall, kez, UPARMRADIUS, FOREARMRADIUS);

  alongsegment(p, terd, csipo, 0.14, kepek.kep[MK_THIGH], 0.03, 0.1, ford);
  alongsegment(p, lab, terd, 0.21, kepek.kep[MK_LEG], 0.03, 0.03, ford);
  alongsegment(p, csipo, nyak, 0.2, kepek.kep[MK_BODY], 0.1, 0.05, ford);
  alongsegment(p, konyok, vall, 0.11, kepek.kep[MK_UPARM], 0.08, 0.1, !ford);
  alongsegment(p, kez, konyok, 0.076, kepek.kep[MK_FORARM], 0.08, 0.1, ford);

  p.squash = false;
  if (kesobb)
    kerekrajz(p, *kesobb, body, kesobb->radius, kepek.kep[MK_WHEEL]);
}
