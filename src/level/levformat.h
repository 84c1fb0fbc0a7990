// Constants of the level file format; a file of another build with other values is not readable.
#pragma once

#include <cstddef>
#include <cstdint>

#include "level/topten.h"

constexpr char LEV_MAGIC[] = "POT";          // version 14 and 6 files
constexpr char LEV_MAGIC14[] = "POT14";
constexpr char LEB_MAGIC[] = "@@^!@";        // internal levels; three characters are compared
constexpr int LEV_VERSION = 14;
constexpr int LEV_VERSION_OLD = 6;
constexpr long LEV6_POLYOFFSET = 100;       // version 6: the polygon count's offset
constexpr int LEV6_NAMESIZE = 15;
static_assert(LEV6_POLYOFFSET >= 5 + 4 + 4 * 8 + LEV6_NAMESIZE, "the version-6 header ends before its polygons");

constexpr double LEV_POLYFRAC = 0.4643643;  // fractions added to the stored counts
constexpr double LEV_OBJECTFRAC = 0.4643643;
constexpr double LEV_PICTUREFRAC = 0.2345672;

constexpr std::int32_t LEV_TOPTENSTART = 6754362; // best-times trailer markers
constexpr std::int32_t LEV_TOPTENEND = 8674642;
constexpr std::size_t LEV_TRAILER = 4 + sizeof(toptenblokk) + 4;
constexpr int LEV_MINTOPTENOFFSET = 6;
constexpr double LEV_CHECKSUMTOLERANCE = 0.01;

constexpr double LEV_CHECKSUMSCALE = 3247.765625; // scale of the integrity sum

// Plausibility ranges of the three stored values (raw number = value + checksum),
// the threshold that turns the topology and locked values into flags, and the
// ranges the writer draws from.
constexpr double LEV_INTEG_MIN = 9000.0, LEV_INTEG_MAX = 31000.0;
constexpr double LEV_INTEG_WRITEMIN = 11000.0, LEV_INTEG_WRITEMAX = 29000.0;
constexpr double LEV_TOPOL_MIN = 5000.0, LEV_TOPOL_MAX = 41000.0, LEV_TOPOL_THRESHOLD = 20000.0;
constexpr double LEV_TOPOL_LOW_MIN = 6000.0, LEV_TOPOL_LOW_MAX = 18000.0;
constexpr double LEV_TOPOL_HIGH_MIN = 22000.0, LEV_TOPOL_HIGH_MAX = 39000.0;
constexpr double LEV_LOCK_MIN = 7000.0, LEV_LOCK_MAX = 46000.0, LEV_LOCK_THRESHOLD = 26000.0;
constexpr double LEV_LOCK_LOW_MIN = 8000.0, LEV_LOCK_LOW_MAX = 24000.0;
constexpr double LEV_LOCK_HIGH_MIN = 28000.0, LEV_LOCK_HIGH_MAX = 44000.0;

static_assert(LEV_INTEG_MIN < LEV_INTEG_WRITEMIN && LEV_INTEG_WRITEMAX < LEV_INTEG_MAX);
static_assert(LEV_TOPOL_MIN < LEV_TOPOL_LOW_MIN && LEV_TOPOL_LOW_MAX < LEV_TOPOL_THRESHOLD);
static_assert(LEV_TOPOL_THRESHOLD < LEV_TOPOL_HIGH_MIN && LEV_TOPOL_HIGH_MAX < LEV_TOPOL_MAX);
static_assert(LEV_LOCK_MIN < LEV_LOCK_LOW_MIN && LEV_LOCK_LOW_MAX < LEV_LOCK_THRESHOLD);
static_assert(LEV_LOCK_THRESHOLD < LEV_LOCK_HIGH_MIN && LEV_LOCK_HIGH_MAX < LEV_LOCK_MAX);

// The best-times scrambler's start values and constants (low 16 bits count).
constexpr std::int16_t LEV_TITOK_A = 23467, LEV_TITOK_B = 9782;
constexpr std::int16_t LEV_TITOK_M = 3471, LEV_TITOK_K = 28411;

// The whole largest valid file, with room to spare; reading stops there.
constexpr std::size_t LEV_MAXSIZE = 8u << 20;

void lev_titkosit(std::uint8_t* buf, std::size_t n);
