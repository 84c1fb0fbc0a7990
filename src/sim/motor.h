// The bike with its rider: the rigid bodies, the bike state and the motion step.
#pragma once

#include "geom/vekt2.h"

// The program's value of pi, wherever an angle is wrapped or halved.
constexpr double PI = 3.141592;

// Constants of the model.
constexpr double GRAVITY = 10.0;       // gravity
constexpr double SPRINGSTIFFNESS = 10000.0;      // wheel suspension stiffness
constexpr double DAMPING = 1000.0;   // wheel damper; the rider damper uses three times this
constexpr double RIDERSPRING = 10000.0 * 5; // rider spring
constexpr double RIDERHEIGHT = 0.44;   // rider point above the body at rest
constexpr double HEADRADIUS = 0.238;       // head circle radius
constexpr double WHEELRADIUS = 0.4;        // wheel radius of the default shape
constexpr double ENGINETORQUE = 600.0;       // engine torque
constexpr double ENGINESPEEDLIMIT = 110.0;  // wheel angular velocity beyond which the engine gives nothing
constexpr double BRAKESTIFFNESS = 1000.0, BRAKEDAMPING = 100.0; // brake stiffness and damping
constexpr double VOLTIMPULSE = 12.0;       // angular velocity change of a volt
constexpr double VOLTRELEASE = 3.0;       // taken off toward 0 after a volt
constexpr double VOLTREPEAT = 0.4;     // least time between two volt key presses
constexpr double VOLTLENGTH = 0.25 * VOLTREPEAT; // how long a volt lasts
constexpr double ENDWAIT = 1.0;    // seconds the ride waits after it ends

// One rigid disc (rigid body): the bike body or a wheel. Field order is part of the model.
struct merevtest {
  char nev[32] = {};       // name, only informational
  double angle = 0.0;       // angle
  double angularvel = 0.0;    // angular velocity
  double radius = 0.0;      // radius (contact radius of a wheel)
  double mass = 0.0;      // mass
  double inertia = 0.0; // moment of inertia
  vekt2 r;                 // position of the centre
  vekt2 v;                 // velocity
};

// One bike with its rider: everything the recorder, the drawing and the sound read.
struct motor {
  merevtest body;          // body
  merevtest front;         // front wheel (left of the body in the default shape)
  merevtest rear;         // rear wheel (right of the body in the default shape)
  vekt2 head;              // head centre, derived from the rider point after every step
  int turned = 0;        // turned: 0 the rear wheel drives toward -x, 1 the front wheel toward +x
  int camerafacing = 0;     // camera facing: turned, inverted while gravity points up
  int gravity = 1;      // gravity direction: 0 up, 1 down, 2 left, 3 right
  vekt2 rider;            // rider point (upper body, a point mass)
  vekt2 ridervel;            // rider velocity
  int foodeaten = 0;          // food eaten in this ride
  int brakeheld = 0;         // brake state of the previous step
  double frontbrakeangle = 0.0, rearbrakeangle = 0.0; // wheel angle minus body angle at the brake press
  int voltaactive = 0, voltbactive = 0;                     // volt A (clockwise) and volt B active
  double voltastart = -1.0, voltbstart = -1.0; // time of the volt's start; -1 when idle
  double voltasaved = -1.0, voltbsaved = -1.0; // body angular velocity at the start; -1 when idle
};

struct world;

// The game's two bikes, those of World; A is the single player and the first of two.
extern motor& Bikea;
extern motor& Bikeb;

// Rest offsets of the wheels in body coordinates, from the default shape.
extern const double Frontrest_x, Frontrest_y; // front wheel
extern const double Rearrest_x, Rearrest_y; // rear wheel
// The game view's scale, set by fizikaallandok from Smallview.
extern double zoom;          // pixels per level unit of the game view
extern double zoomrec;       // 1 / zoom
extern int Navigatorfactor;  // navigator factor: trunc(zoom * 0.21)
// The player state's small-view field; the game flow sets it before a ride.
extern int Smallview;

// Writes the default shape.
void motor_alapallas(motor& m);
// Clears the volt and brake fields (done at the start of every ride).
void clearvoltbrake(motor& m);
// Both bikes of w to the default shape.
void fizikaallandok(world& w);
// The game's: World's bikes to the default shape, and the view's zoom (setzoom).
void fizikaallandok();
// zoom, zoomrec and Navigatorfactor from Smallview.
void setzoom();
// One step of bike m of world w from t to t + dt; the four inputs are 0 or 1.
// Returns the impact: the largest suspension measure of the step (the impact sound's).
double motorlepes(world& w, motor& m, double t, double dt, int gaz, int fek, int volta, int voltb);
// Head centre from the rider point.
void fejkozeppont(motor& m);
// Moves one body; with erintkezes set, a wheel collides with the ground of w.
void mozgat(world& w, merevtest& b, vekt2 ero, double nyomatek, double dt, int erintkezes);

// Exposed for tests: the rider region (rider limit) and the suspension of one wheel.
void lovaskorlat(motor& m);
// What the suspension of one wheel gives.
struct suspensionresult {
  vekt2 wheelforce;  // force on the wheel
  vekt2 bodyforce;   // force on the body
  double bodytorque = 0.0; // torque on the body
  double impact = 0.0;       // suspension measure: compression times closing speed, 0 unless both grow
};
// Suspension of wheel kerek on body axes u, n with rest offset (rx, ry) and wheel torque nyomatek.
suspensionresult rugozas(const motor& m, const merevtest& kerek, vekt2 u, vekt2 n, double rx, double ry,
                     double nyomatek);
