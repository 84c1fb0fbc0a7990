// Constants of the level file format; a file of another build with other values is not readable.
#pragma once

#include <cstddef>
#include <cstdint>

#include "level/topten.h"

constexpr char LEV_MAGIC[] = "POT";          // version 14 and 6 files
constexpr char LEV_MAGIC14[] = "POT14";
constexpr char LEB_MAGIC[] = "@@^!@";        // internal levels; three characters are compared
constexpr int LEV_VERZIO = 14;
constexpr int LEV_VERZIO_REGI = 6;
constexpr long LEV6_GYURUOFFSET = 100;       // version 6: the polygon count's offset
constexpr int LEV6_NEVHOSSZ = 15;
static_assert(LEV6_GYURUOFFSET >= 5 + 4 + 4 * 8 + LEV6_NEVHOSSZ, "the version-6 header ends before its polygons");

constexpr double LEV_GYURUTORT = 0.4643643;  // fractions added to the stored counts
constexpr double LEV_KEREKTORT = 0.4643643;
constexpr double LEV_SPTORT = 0.2345672;

constexpr std::int32_t LEV_TOPTENKEZD = 6754362; // best-times trailer markers
constexpr std::int32_t LEV_TOPTENVEG = 8674642;
constexpr std::size_t LEV_TRAILER = 4 + sizeof(toptenblokk) + 4;
constexpr int LEV_MINTOPTENOFFSET = 6;
constexpr double LEV_CHECKSUMTURES = 0.01;

constexpr double LEV_CHECKSUMSZORZO = 3247.765625; // scale of the integrity sum

// Plausibility ranges of the three stored values (raw number = value + checksum),
// the threshold that turns the topology and locked values into flags, and the
// ranges the writer draws from.
constexpr double LEV_INTEG_MIN = 9000.0, LEV_INTEG_MAX = 31000.0;
constexpr double LEV_INTEG_IRMIN = 11000.0, LEV_INTEG_IRMAX = 29000.0;
constexpr double LEV_TOPOL_MIN = 5000.0, LEV_TOPOL_MAX = 41000.0, LEV_TOPOL_HATAR = 20000.0;
constexpr double LEV_TOPOL_ALSO_MIN = 6000.0, LEV_TOPOL_ALSO_MAX = 18000.0;
constexpr double LEV_TOPOL_FELSO_MIN = 22000.0, LEV_TOPOL_FELSO_MAX = 39000.0;
constexpr double LEV_ZAR_MIN = 7000.0, LEV_ZAR_MAX = 46000.0, LEV_ZAR_HATAR = 26000.0;
constexpr double LEV_ZAR_ALSO_MIN = 8000.0, LEV_ZAR_ALSO_MAX = 24000.0;
constexpr double LEV_ZAR_FELSO_MIN = 28000.0, LEV_ZAR_FELSO_MAX = 44000.0;

static_assert(LEV_INTEG_MIN < LEV_INTEG_IRMIN && LEV_INTEG_IRMAX < LEV_INTEG_MAX);
static_assert(LEV_TOPOL_MIN < LEV_TOPOL_ALSO_MIN && LEV_TOPOL_ALSO_MAX < LEV_TOPOL_HATAR);
static_assert(LEV_TOPOL_HATAR < LEV_TOPOL_FELSO_MIN && LEV_TOPOL_FELSO_MAX < LEV_TOPOL_MAX);
static_assert(LEV_ZAR_MIN < LEV_ZAR_ALSO_MIN && LEV_ZAR_ALSO_MAX < LEV_ZAR_HATAR);
static_assert(LEV_ZAR_HATAR < LEV_ZAR_FELSO_MIN && LEV_ZAR_FELSO_MAX < LEV_ZAR_MAX);

// The best-times scrambler's start values and constants (low 16 bits count).
constexpr std::int16_t LEV_TITOK_A = 23467, LEV_TITOK_B = 9782;
constexpr std::int16_t LEV_TITOK_M = 3471, LEV_TITOK_K = 28411;

// The whole largest valid file, with room to spare; reading stops there.
constexpr std::size_t LEV_MAXMERET = 8u << 20;

void lev_titkosit(std::uint8_t* buf, std::size_t n);
