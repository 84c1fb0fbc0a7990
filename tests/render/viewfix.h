// Fixtures of the game-view and ride tests: a small graphics set, levels in lev/, hand-made part pictures.
#pragma once

#include <functional>

class topol;
struct kiskep;
struct mkepek;

namespace viewfix {

// Colours of the fixture set, all distinct.
constexpr unsigned char EG = 10, FOLD = 11, KERET = 12;
constexpr unsigned char CSEMPE1 = 20; // q1 parts: bike 20, body 21, ... head 29
constexpr unsigned char CSEMPE2 = 30; // q2 parts: 30 ... 39
constexpr unsigned char ZASZLO = 40, GYILKOS = 41, CEL = 42, KAJA = 43;
constexpr unsigned char NAVFOLD = 50, NAVEG = 51, NAVKERET = 52, NAV4 = 53, JELA = 54, JELB = 55,
                        JELCEL = 56, JELKAJA = 57, JELGYILKOS = 58;
constexpr unsigned char FUKEP = 60, FUTEXTURA = 61, FAKEP = 62;

// Writes the fixture graphics set; gazdag adds grass pieces, a grass texture
// and a placed picture "tree" (for the dense benchmark level).
void lgr_ir(const char* path, bool gazdag = false);
// The default new level (the rectangle, the exit, the start), changed by f,
// saved as lev/nev with graphics set "DEFAULT".
void szint_ir(const char* nev, const std::function<void(topol&)>& f = nullptr);
// Display, keyboard and ride options for a ride in the scratch directory;
// writes lgr/DEFAULT.lgr and creates lev/ and rec/.
void kornyezet(bool gazdag = false);

// A part picture whose pixel (x, y) is f(x, y); pixel (0, 0) is the transparent colour.
kiskep* kiskep_keszit(int w, int h, const std::function<unsigned char(int, int)>& f);
// A full set of parts: asymmetric patterns, uniform struts, an invisible wheel
// unless kerekszin is given.
void reszek(mkepek& m, unsigned char kerekszin = 0);
void reszek_torol(mkepek& m);

} // namespace viewfix
