// The level in memory: polygons, objects, placed pictures, names and best times.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "geom/vekt2.h"
#include "level/topten.h"

constexpr int MAXGYURU = 300;   // polygon slots of a level
constexpr int MAXPONT = 1000;   // vertices of one polygon
constexpr int MINPONT = 3;
constexpr int MAXKEREK = 52;    // object slots of a level
constexpr int MAXSPRITE = 5000; // picture slots of a level
constexpr int SPAREVERTICES = 10; // spare vertex slots; arrays grow by this step

constexpr int LEVELNAMESIZE = 51; // level name bytes, terminator included
constexpr int LGRNAMESIZE = 16;
constexpr int TEXTURENAMESIZE = 10; // ground and sky texture names
constexpr int SPNAMESIZE = 10;      // picture, texture and mask names of a placed picture
constexpr int SPMAXNAME = 8;         // characters a name of a placed picture may hold
static_assert(MINPONT <= MAXPONT && SPAREVERTICES > 0);
static_assert(SPMAXNAME < SPNAMESIZE, "a picture name keeps its terminator");
static_assert(LGRNAMESIZE > 8, "graphics-set names are 8.3 names");

// Object kinds.
constexpr int KEREK_EXIT = 1;    // the exit (flower)
constexpr int KEREK_FOOD = 2;   // food
constexpr int KEREK_KILLER = 3;  // killer
constexpr int KEREK_START = 4;  // start
// Food subtypes.
constexpr int FOOD_NORMAL = 0, FOOD_UP = 1, FOOD_DOWN = 2, FOOD_LEFT = 3, FOOD_RIGHT = 4;
constexpr int MAXANIMATION = 8;  // animation numbers run 0 to 8

// Clipping of a placed picture.
constexpr int CLIP_NONE = 0, CLIP_GROUND = 1, CLIP_SKY = 2;
constexpr int SP_DEFAULTDISTANCE = 100; // distance of a new picture

// The level model's value of pi (the geometry of the files depends on it).
constexpr double PI_LEVEL = 3.141592;

class topol;

// A closed polygon: vertex i joins vertex i+1, the last joins the first.
class gyuru {
public:
  int capacity = 0;          // vertex slots allocated
  int pontszam = 0;           // vertices in use, 3 to MAXPONT
  vekt2* vertices = nullptr;  // the vertices
  int fu = 0;                 // nonzero: grass polygon (no collisions, no topology)

  // The default rectangle from (-24, -8) to (24, 2).
  gyuru();
  // n vertices (MINPONT..MAXPONT) with capacity n + SPAREVERTICES, all zero.
  explicit gyuru(int n);
  ~gyuru();
  gyuru(const gyuru&) = delete;
  gyuru& operator=(const gyuru&) = delete;

  void ujkoord(int k, double x, double y);  // new coordinates for vertex k
  // Inserts a copy of vertex k after it; false (with a message) at MAXPONT vertices.
  bool beszur(int k);
  // Deletes vertex k unless only three are left.
  void torol(int k);
  // Distance to the nearest vertex and its index; ties go to the lower index.
  double nearest(vekt2 p, int& index) const;

  void separate_vertices();
  int is_ccw();
  // Edges crossed by the segment p -> p + d.
  int crossings(vekt2 p, vekt2 d) const;
  // First edge (vertex order) crossed by p -> p + d; skip >= 0 leaves out that
  // edge and its two neighbours. Returns 1 and the point in out, or 0.
  int first_intersection(vekt2 p, vekt2 d, int skip, vekt2& out) const;
};

// The angle at b from b->c to b->a in [0, 2pi). Nudges a away from a spike.
double balszog(vekt2& a, vekt2 b, vekt2 c);

// A round object of the level (64 bytes in memory).
struct kerek {
  vekt2 r;              // centre
  vekt2 v;              // zero after reading
  int tipus = 0;        // KEREK_*
  int foodkind = 0;    // food subtype KAJA_*
  int animation = 0;     // 0 to MAXANIMATION: the picture "qfood%d.pcx" with this + 1
  int aktiv = 0;        // play-time: still takes part in the ride
  int mark = 0;       // play-time mark owned by the ride's object handling
  int phasenum = 0;    // play-time: random 0 to 999
  double phaseangle = 0; // play-time: phasenum * pi * 0.002

  kerek() = default;
  kerek(double x, double y, int tipus);
};
static_assert(sizeof(kerek) == 64);

// A picture placed in the level: a picture, or a texture through a mask.
struct sp {
  char picturename[SPNAMESIZE] = {};     // picture name, or empty
  char texturename[SPNAMESIZE] = {}; // texture name, or empty (set with the mask)
  char maskname[SPNAMESIZE] = {};   // mask name, or empty
  char pad = 0;
  vekt2 r;                          // upper-left corner in level units
  double szel = 0, mag = 0;         // size in level units, from the graphics set
  int distance = SP_DEFAULTDISTANCE;   // 1 to 999: which pictures hide others
  int clipping = CLIP_NONE;          // VAGAS_*

  sp() = default;
  // Corner and names only; distance, clipping and size are the graphics set's
  // business (level loading fills them in). Names over 8 characters or a picture
  // name together with a texture or mask: internal-error stop.
  sp(double x, double y, const char* kep, const char* textura, const char* maszk);
};
static_assert(sizeof(sp) == 72);

// The values a level file held beyond the model, kept so that a level can be
// written back exactly as it was read (levtool). topol::save makes new ones.
struct levheader {
  int version = 0;            // 14, 6, or 0 for an internal level
  std::uint16_t id16 = 0;  // the 2-byte field before the identifier
  double checksum = 0;       // as stored
  double integrity = 0, topolvalue = 0, lockvalue = 0; // the three values as stored
  bool hadtopten = false;   // a valid best-times trailer was present
};

constexpr double BOUNDS_START = 1e11;

class topol {  // the level (topology): polygons, objects, pictures
public:
  std::int32_t identifier = 0;   // random identifier, renewed at every save
  std::int32_t hibas = 0;       // saved with topology errors: cannot be played
  std::int32_t locked = 0;      // saved locked: cannot be edited
  gyuru* polygons[MAXGYURU] = {};      // polygons; null = empty slot
  kerek* objects[MAXKEREK] = {};  // objects; contiguous from 0 for a ride
  sp* pictures[MAXSPRITE] = {};       // pictures
  char levelname[LEVELNAMESIZE] = {};
  char lgrname[LGRNAMESIZE] = {};
  char foregroundname[TEXTURENAMESIZE] = {}; // ground texture
  char backgroundname[TEXTURENAMESIZE] = {}; // sky texture
  toptenblokk besttimes = {};
  std::int32_t toptenoffset = 0; // file offset of the best-times trailer
  std::int32_t kerekekfejjellefele = 0; // object y coordinates negated for a ride
  levheader header;              // as read; see levheader

  // The default new level: a rectangle, the exit and the start.
  topol();
  // Reads "lev/" + name.
  explicit topol(const char* name);
  // Reads an internal level from the archive entry of that name (belso must be true).
  topol(const char* entry, bool belso);
  // Reads a level image from memory; shown names the file in error texts.
  // belso selects the internal-level variant.
  topol(const std::uint8_t* data, std::size_t size, const char* shown, bool belso);
  ~topol();
  topol(const topol&) = delete;
  topol& operator=(const topol&) = delete;

  // Destroys every polygon, object and picture.
  void clear();

  // Writes "lev/" + name as version 14 (see the check and orientation rules).
  void save(const char* name);
  // The same for the editor, where a failed write must not end the program: false when
  // the save was refused or the file could not be written (both told through
  // Levelmessage); the old file is then left whole.
  bool save_reporting(const char* name);
  // What save does before writing: clears the best times, runs the silent
  // topology check, orients the polygons and makes a new identifier and values.
  // False when a locked level with errors is refused. seed, when given, replaces
  // the clock as the random source (the data builder's levels are reproducible).
  bool prepare_save(const std::uint32_t* seed = nullptr);
  // Rewrites only the best-times trailer of "lev/" + name at toptenoffset.
  void save_topten(const char* name);

  // The level file image exactly as the fields and header stand (no check,
  // no new identifier, no reorientation). belso: the internal variant.
  std::vector<std::uint8_t> image(bool belso) const;

  double checksum(bool kepekkel) const;
  // minimum x, minimum y, maximum x, maximum y over all vertices; with
  // targyakkal also over object centres and picture corners.
  void bounds(bool targyakkal, double& minx, double& miny, double& maxx, double& maxy) const;
  // 1 when the point (or the first vertex of g, which is then left out of the count) is in the air.
  int levegoben(const gyuru* g, const vekt2* p) const;

  // Prepares the objects for a ride and moves the four bike points by the offset
  // from the left wheel to the start object (returned in startoffset). Returns the food count.
  int setallaktiv(vekt2& test, vekt2& balkerek, vekt2& jobbkerek, vekt2& fej, vekt2& startoffset);
  void killerekelore();  // killers first: killer objects move to the front slots
  void reset_play_marks();
  kerek* getptrkerek(int index) const;  // the object of a slot
  void flip_objects();
  void unflip_objects();

  // Hit tests of the editor within radius r; view flags choose the polygons.
  gyuru* nearest_vertex(vekt2 p, double r, bool polygonok, bool grasses, int& index, double& tav) const;
  kerek* nearest_object(vekt2 p, double r, double& tav) const;
  sp* nearest_picture(vekt2 p, double r, bool kepek, double& tav) const;

  int vertexcount() const; // all polygons, grass included

private:
  // Empty; the reading constructors delegate to it, so a stop that unwinds
  // (the test backend's) still frees what was read.
  struct empty_t {};
  explicit topol(empty_t) {}
  void olvas(const std::uint8_t* data, std::size_t size, const char* shown, bool belso);  // read: parses a level image
};

// The current level, replaced by level loading.
extern topol* Ptop;

// 0 when the level of that name can be loaded, -1 when not.
int level_access(const char* name);
// The first time of the level's single-player or multiplayer table as text (empty
// for an empty table), in a shared buffer.
const char* topten_first_time_text(const char* name, int single);

// Internal level number of a name ("QWQUU" nnn ".lev", 1..55, any case), else 0.
constexpr int INTERNALLEVELS = 55;
int level_internal_number(const char* name);
// Internal level n's file name ("QWQUU" nnn ".LEV") and its file image's name in the
// archive (".LEB").
std::string level_internal_name(int n);
std::string level_internal_entry(int n);
// The best-times tables of internal level n (1..55), kept in the player state;
// set by the module that owns it. Null: no table known.
extern const toptenblokk* (*Internaltopten)(int n);

// Messages of the level model go to the in-game dialog box, which lives above it.
// nowait: show and return at once. Null: the message is not shown.
extern void (*Levelmessage)(const char* const* lines, int count, bool nowait);

// Set by topol::save: the next load reads the file again.
extern bool Levelwritten;
