// REC files for the targets: played back as the game plays them, and small rides made up to seed them.
#include <cmath>
#include <cstdlib>

#include "fuzz.h"
#include "replay/recorder.h"
#include "sim/motor.h"

void rec_play(recorder* r) {
  if (!r || r->betoltve < 1)
    return;
  if (recording_hundredths(*r) < 0)
    std::abort(); // a ride time is never negative
  r->rewind();
  motor m{};
  motorout ki;
  int tipus, targy;
  double hangero;
  // Times before the start, inside, past the end and not a number.
  const double times[] = {-5.0, 0.0, 0.01, 0.5, 3.3, 1e9, NAN};
  for (double t : times) {
    r->vege = 0;
    r->recall(m, t, ki);
    while (r->nextevent(t, tipus, hangero, targy)) {
    }
  }
}

// Fills a recorder with a short ride of made-up frames and events.
static void fill(recorder* r, int frames, int events, int k) {
  r->setlevelname(k ? "hills.lev" : "QWQUU001.LEV");
  r->betoltve = frames;
  for (int i = 0; i < frames; ++i) {
    r->bodyx[i] = (float)(i * 0.1 + k);
    r->bodyy[i] = (float)(-i * 0.05);
    r->frontdx[i] = r->frontdy[i] = r->reardx[i] = (std::int16_t)(i * 37 - 800);
    r->reardy[i] = r->riderdx[i] = r->riderdy[i] = (std::int16_t)(500 - i * 11);
    r->bodyangle[i] = (std::int16_t)(i * 313 % 10000);
    r->frontangle[i] = r->rearangle[i] = (std::uint8_t)(i * 17);
    r->motorhang[i] = (std::uint8_t)(i * 3);
    r->utes[i] = (std::uint8_t)(i % 5);
    r->jelzok[i] = (std::uint8_t)(i % 16);
  }
  r->hangbetoltve = events;
  for (int i = 0; i < events; ++i)
    r->events[i] = recevent{i * 0.05, (std::int16_t)(i % 3 - 1), (std::uint8_t)(1 + i % 7), 0, 0.5f};
  r->finish();
}

void rec_seeds(std::vector<bytes>& out) {
  make_recorders();
  ketmotoros = 0;
  fill(Preca, 3, 0, 0);
  saverec("seed.rec", 12345, 0);
  out.push_back(get_file("rec/seed.rec"));
  fill(Preca, 70, 4, 1); // long enough to carry the frame-count mark
  saverec("seed.rec", -7, 0);
  out.push_back(get_file("rec/seed.rec"));
  ketmotoros = 1;
  fill(Preca, 5, 2, 0);
  fill(Precb, 4, 1, 1);
  saverec("seed.rec", 99, 1);
  out.push_back(get_file("rec/seed.rec"));
  ketmotoros = 0;
}

