// The bike with its rider: the rigid bodies, the bike state and the motion step.
#pragma once

#include "geom/vekt2.h"

// The program's value of pi, wherever an angle is wrapped or halved.
constexpr double PI = 3.141592;

// Constants of the model.
constexpr double GRAVITACIO = 10.0;       // gravity
constexpr double RUGOERO = 10000.0;      // wheel suspension stiffness
constexpr double CSILLAPITAS = 1000.0;   // wheel damper; the rider damper uses three times this
constexpr double LOVASRUGO = 10000.0 * 5; // rider spring
constexpr double LOVASMAGASSAG = 0.44;   // rider point above the body at rest
constexpr double FEJSUGAR = 0.238;       // head circle radius
constexpr double KERESUGAR = 0.4;        // wheel radius of the default shape
constexpr double NYOMATEK = 600.0;       // engine torque
constexpr double FORDULATHATAR = 110.0;  // wheel angular velocity beyond which the engine gives nothing
constexpr double FEKRUGO = 1000.0, FEKCSILLAPITAS = 100.0; // brake stiffness and damping
constexpr double VOLTLOKES = 12.0;       // angular velocity change of a volt
constexpr double VOLTVISSZA = 3.0;       // taken off toward 0 after a volt
constexpr double VOLTISMETLES = 0.4;     // least time between two volt key presses
constexpr double VOLTHOSSZ = 0.25 * VOLTISMETLES; // how long a volt lasts
constexpr double VEGEVARAKOZAS = 1.0;    // seconds the ride waits after it ends

// One rigid disc (rigid body): the bike body or a wheel. Field order is part of the model.
struct merevtest {
  char nev[32] = {};       // name, only informational
  double szog = 0.0;       // angle
  double szogseb = 0.0;    // angular velocity
  double sugar = 0.0;      // radius (contact radius of a wheel)
  double tomeg = 0.0;      // mass
  double tehetetlenseg = 0.0; // moment of inertia
  vekt2 r;                 // position of the centre
  vekt2 v;                 // velocity
};

// One bike with its rider: everything the recorder, the drawing and the sound read.
struct motor {
  merevtest test;          // body
  merevtest elso;          // front wheel (left of the body in the default shape)
  merevtest hatso;         // rear wheel (right of the body in the default shape)
  vekt2 fejr;              // head centre, derived from the rider point after every step
  int fordulva = 0;        // turned: 0 the rear wheel drives toward -x, 1 the front wheel toward +x
  int kameranezet = 0;     // camera facing: turned, inverted while gravity points up
  int gravitacio = 1;      // gravity direction: 0 up, 1 down, 2 left, 3 right
  vekt2 lovasr;            // rider point (upper body, a point mass)
  vekt2 lovasv;            // rider velocity
  int eteldb = 0;          // food eaten in this ride
  int fekvolt = 0;         // brake state of the previous step
  double elsofekszog = 0.0, hatsofekszog = 0.0; // wheel angle minus body angle at the brake press
  int volta = 0, voltb = 0;                     // volt A (clockwise) and volt B active
  double voltakezdet = -1.0, voltbkezdet = -1.0; // time of the volt's start; -1 when idle
  double voltamentett = -1.0, voltbmentett = -1.0; // body angular velocity at the start; -1 when idle
};

struct world;

// The game's two bikes, those of World; A is the single player and the first of two.
extern motor& Motora;
extern motor& Motorb;

// Rest offsets of the wheels in body coordinates, from the default shape.
extern const double Elsonyugalom_x, Elsonyugalom_y; // front wheel
extern const double Hatsonyugalom_x, Hatsonyugalom_y; // rear wheel
// The game view's scale, set by fizikaallandok from Kisnezet.
extern double zoom;          // pixels per level unit of the game view
extern double zoomrec;       // 1 / zoom
extern int Navigatorszorzo;  // navigator factor: trunc(zoom * 0.21)
// The player state's small-view field; the game flow sets it before a ride.
extern int Kisnezet;

// Writes the default shape.
void motor_alapallas(motor& m);
// Clears the volt and brake fields (done at the start of every ride).
void motor_voltfektorles(motor& m);
// Both bikes of w to the default shape.
void fizikaallandok(world& w);
// The game's: World's bikes to the default shape, and the view's zoom (setzoom).
void fizikaallandok();
// zoom, zoomrec and Navigatorszorzo from Kisnezet.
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
struct rugoeredmeny {
  vekt2 kerekero;  // force on the wheel
  vekt2 testero;   // force on the body
  double testnyomatek = 0.0; // torque on the body
  double impact = 0.0;       // suspension measure: compression times closing speed, 0 unless both grow
};
// Suspension of wheel kerek on body axes u, n with rest offset (rx, ry) and wheel torque nyomatek.
rugoeredmeny rugozas(const motor& m, const merevtest& kerek, vekt2 u, vekt2 n, double rx, double ry,
                     double nyomatek);
