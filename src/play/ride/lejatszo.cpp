// The ride loop: the clock, the sub-steps of both players, sounds, recorders, keys and the frame.
#include "play/ride/lejatszo.h"

#include <cstdio>
#include <cstring>

#include "base/error.h"
#include "base/files.h"
#include "base/frame.h"
#include "config/settings.h"
#include "gfx/lgr/lgrfile.h"
#include "play/load/loadlevel.h"
#include "platform/gamepad.h"
#include "level/topol.h"
#include "platform/display.h"
#include "platform/sound/sound.h"
#include "replay/recorder.h"
#include "sim/esemeny.h"

// Plays a level from loading to the finish time. The outer call loads the level, names the
// recorders and hands over to the loop, which reads the clock once a frame, brings the simulation
// up to that time in small sub-steps, then feeds the sound, draws, and looks at the view keys and
// Escape. Each sub-step gets the keys and one observer per player, through which events reach the
// recorders and, for some, the mixer. The options, view flags and recorders are globals, so they
// must be set before the loop starts.
rideoptions Rideoptions;
bool Rotationswap = false;
viewflags Rideviewflags[2];

void lejatszo_reset() {
  Rideoptions = rideoptions();
  Rotationswap = false;
  Rideviewflags[0] = viewflags();
  Rideviewflags[1] = viewflags();
}

namespace {

// The recorder's observer, and the cues played as they come. The mixer stops
// on a volume outside 0..1, so such a cue is only recorded.
class menetfelvevo : public recorderobserver {
 public:
  using recorderobserver::recorderobserver;
  void esemenyjott(double t, int tipus, double hangero, int targy) override {
    // Events with an object index of zero or more are recorded but not played here. Both volume
    // bounds are exclusive, so a cue at exactly 0 or 1 stays silent too.
    if (targy < 0 && hangero > 0 && hangero < 1)
      soundevent(tipus, hangero);
    recorderobserver::esemenyjott(t, tipus, hangero, targy);
  }
};

// A code of 0, a negative one or one past the key table reads as released, so an unset key never
// indexes outside it.
std::uint8_t gomb(int kod) { return kod > 0 && kod < KEYSTATESIZE ? (std::uint8_t)mk_getstate(kod) : 0; }

ridekeys gombokolvas(const playerkeycodes& k, bool fordit) {
  ridekeys g;
  g.gaz = gomb(k.gaz);
  g.brake = gomb(k.brake);
  g.rotatecw = gomb(fordit ? k.rotateccw : k.rotatecw);
  g.rotateccw = gomb(fordit ? k.rotatecw : k.rotateccw);
  g.turn = gomb(k.turn);
  g.navigator = gomb(k.navigator);
  g.ora = gomb(k.ora);
  g.view = gomb(k.view);
  return g;
}

// Both bikes share one friction sound, fed with the sum of their values, while each has a motor
// channel of its own.
void hangbemenet(const world& w, const ridedata& d) {
  const menetallapot& a = d.states[0];
  const menetallapot& b = d.states[1];
  if (!w.twoplayers) {
    friction(a.utes);
    motorinput(0, a.motorhang, a.throttlestate != 0);
  } else {
    friction(a.utes + b.utes);
    motorinput(0, a.motorhang, a.throttlestate != 0);
    motorinput(1, b.motorhang, b.throttlestate != 0);
  }
}

} // namespace

void rideview(viewinput& be, const ridedata& d, double t, const char* legjobb) {
  rideview(be, d, t, legjobb, Rideviewflags);
}

void rideview(viewinput& be, const ridedata& d, double t, const char* legjobb, const viewflags nj[2]) {
  const world& w = World;
  be.t = t;
  be.ketjatekos = w.twoplayers != 0;
  be.zaszlos = w.flagtag != 0;
  be.animalt = Rideoptions.animalt != 0;
  be.csere = Rideoptions.csere != 0;
  be.legjobb = legjobb;
  for (int p = 0; p < 2; p++) {
    const menetallapot& s = d.states[p];
    playerview& j = be.j[p];
    j.m = &w.bikes[p];
    // In a single ride the first player is shown whatever its state says; in all other cases the
    // state decides.
    j.latszik = p == 0 && !w.twoplayers ? 1 : s.latszik;
    j.lead = s.camera.value;
    j.navigator = nj[p].navigator;
    j.ora = nj[p].ora;
    j.flagtime = p == 0 ? w.flag.atime : w.flag.btime;
    j.rajz.t = t;
    j.rajz.fordulas = s.fordulas.progress;
    j.rajz.voltfade = s.voltfade;
    j.rajz.voltirany = s.voltirany;
    j.rajz.flagtagride = w.twoplayers && w.flagtag;
    // The holder number runs opposite to the player index: 1 means the first player (p 0) has the
    // flag, 0 the second.
    j.rajz.holder = w.flag.holder == (p == 0 ? 1 : 0);
    j.rajz.latch = w.flag.latch != 0;
  }
}

namespace {

void motorokki() {
  motoroff(0);
  motoroff(1);
}

} // namespace

void write_frame_rate(long kepkockak, double oraegyseg) {
  std::string utvonal = resolve_ci("f_rate.inf");
  if (utvonal.empty())
    return;
  // The clock runs 182 units a second: 500 frames in 1000 units give 0.5 * 182 = 91. A clock still
  // at zero gives 0 instead of a division by zero.
  int rata = oraegyseg > 0 ? (int)(kepkockak / oraegyseg * 182) : 0;
  char s[32];
  int n = std::snprintf(s, sizeof s, "%d", rata);
  if (!write_file_atomic(utvonal.c_str(), s, (std::size_t)n))
    belsohiba("framerate nem nyilik!");
}

int lejatszo(const char* szintnev) {
  const rideoptions& o = Rideoptions;
  if (!Preca || !Precb)
    make_recorders();
  const int egy = o.egyjatekos ? 1 : 0;
  // Flag Tag exists only among two players; a single ride is never recorded as one.
  const int zaszlos = !egy && o.zaszlos ? 1 : 0;
  Preca->setflagtag(zaszlos);
  Precb->setflagtag(zaszlos);
  char legjobb[IDO2STRINGSIZE + 1] = {};
  if (szintnev) {
    const char* s = topten_first_time_text(szintnev, egy);
    if (s)
      std::snprintf(legjobb, sizeof legjobb, "%s", s);
  }
  ketmotoros = egy ? 0 : 1;

  Smallview = o.smallview ? 1 : 0; // the zoom comes from it
  setzoom();
  world& w = gameworld();
  ridedata d;
  ridestart(w, d, egy, zaszlos);
  // Leaves before any sound or motor is started, so there is nothing to undo here.
  if (!w.level)
    return -1;
  Redrawcount = REDRAWFRAMES;

  // The feed reads the option on every chunk, so Sound Disabled stays silent.
  Psoundoption = &Rideoptions.sound;
  if (o.sound)
    soundstart(o.compatible != 0);
  // Both ways out of the loop leave the sound muted, so each ride has to lift that first.
  soundmute(false);
  motoron(0);
  if (w.twoplayers)
    motoron(1);
  // After the sound start: loading the samples at the first ride is not ride time.
  oranullaz();

  const bool fordit = Rotationswap;
  // A pad gives each player's own keys, so the ride and the recorder see no difference.
  for (int p = 0; p < 2; ++p) {
    padridekeys k;
    k.code[(int)padaction::throttle] = o.gombok[p].gaz;
    k.code[(int)padaction::brake] = o.gombok[p].brake;
    k.code[(int)padaction::voltright] = o.gombok[p].rotatecw;
    k.code[(int)padaction::voltleft] = o.gombok[p].rotateccw;
    k.code[(int)padaction::turn] = o.gombok[p].turn;
    k.code[(int)padaction::viewsize] = o.smaller;
    k.code[(int)padaction::escape] = SC_ESC;
    pad_set_ridekeys(p, k);
  }
  menetfelvevo fa(Preca), fb(Precb);
  rideobserver* f[2] = {&fa, &fb};
  ridekeys g[2];
  viewinput be;
  // Starting from the present key states keeps a key already held at the start from counting as a
  // new press.
  int elozo[3] = {gomb(o.bigger), gomb(o.smaller), gomb(o.kepernyokep)};
  long kepkocka = 0;
  double t = 0.0;
  // An Escape still held from the screen before (the skip count's "Press a key") gives up
  // nothing: only one pressed after it was let go does.
  bool staleescape = mk_getstate(SC_ESC) != 0;

  for (;;) {
    // The target is fixed for the whole frame, so time spent in the sub-steps is caught up in the
    // next one. With the lower limit, the first frame has t = 0 and a target of MINTARGET, which
    // still passes the loop test and gives one sub-step before anything is drawn.
    double cel = oraallas() * TIMEUNIT;
    if (cel < MINTARGET)
      cel = MINTARGET;
    uzenetek(1);
    g[0] = gombokolvas(o.gombok[0], fordit);
    g[1] = gombokolvas(o.gombok[1], fordit);
    bool vege = false;
    for (int reszlepes = 1; t <= cel - MINTARGET; reszlepes++) {
      // A slow frame can need many sub-steps, so the sound is also fed on the 10th, 20th and so
      // on.
      if (reszlepes % RIDEFRAMEFEED == 0 && Framehooks.feed_sound)
        Framehooks.feed_sound();
      double dt = SUBSTEP;
      // The last sub-step is cut short to land on the target. The loop test leaves out a remainder
      // below MINTARGET, so no nearly empty step is run.
      if (t + SUBSTEP > cel)
        dt = cel - t;
      int elsohalal = 0;
      int r = ridesubstep(w, d, g, f, t, dt, elsohalal);
      // The number is 1 or 2 for the player and 0 for none, hence the minus one for the motor
      // channel. The other rider goes on.
      if (elsohalal && w.twoplayers)
        motoroff(elsohalal - 1);
      // The ending sub-step does not advance t, and the loop is left without drawing another
      // frame.
      if (r) {
        vege = true;
        break;
      }
      t += dt;
    }
    if (vege)
      break;

    hangbemenet(w, d);
    if (rideframe(w, d, g, f, Rideviewflags, t))
      Redrawcount = REDRAWFRAMES;
    rideview(be, d, t, legjobb);
    drawview(be);
    if (kepkocka == 0 && Plgr && Plgr->pal)
      Plgr->pal->set();

    const int most[3] = {gomb(o.bigger), gomb(o.smaller), gomb(o.kepernyokep)};
    // Acts only on the change from released to pressed, so holding a key does not repeat the
    // action every frame.
    if (most[0] && !elozo[0])
      viewlarger();
    if (most[1] && !elozo[1])
      viewsmaller();
    if (most[2] && !elozo[2])
      askscreenshot();
    std::memcpy(elozo, most, sizeof elozo);

    if (!mk_getstate(SC_ESC))
      staleescape = false;
    else if (!staleescape) {
      motorokki();
      soundmute(true);
      soundsilence();
      // Only a ride given up with Escape writes the rate. The frame just drawn is not yet in the
      // count.
      write_frame_rate(kepkocka, oraallas());
      int ido = rideabort(w, d);
      Preca->finish();
      Precb->finish();
      return ido;
    }
    kepkocka++;
  }

  int ido = rideend(w, d);
  motorinput(0, 1.0, false);
  motorinput(1, 1.0, false);
  soundevent(ido >= 0 ? EVENT_SUCCESS : EVENT_CRASH, 0.999);
  // The wait comes before the motors stop and the sound is muted, so that the closing cue can be
  // heard.
  varakozas((int)(ENDWAIT * 1000));
  motorokki();
  soundmute(true);
  soundsilence();
  soundsilence();
  Preca->finish();
  Precb->finish();
  return ido;
}

int rideonce(const char* szintnev) {
  // A name too long for the recorders is refused before anything is loaded. The -1 is also what an
  // unfinished ride returns, so callers cannot tell the two apart.
  if (!szintnev || std::strlen(szintnev) > RECMAXNAME)
    return -1;
  if (!floadlevel_p(szintnev))
    return -1;
  if (!Preca || !Precb)
    make_recorders();
  Preca->setlevelname(szintnev);
  Precb->setlevelname(szintnev);
  in_ride = 1;
  int ido = lejatszo(szintnev);
  in_ride = 0;
  return ido;
}
