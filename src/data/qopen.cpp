// The resource archive reader: the directory, the open table, the entry-relative seek.
#include "data/qopen.h"

#include <cstring>
#include <string>

#include "base/error.h"
#include "base/files.h"
#include "base/frame.h"

namespace {

// Scrambler constants of the archive directory; archives of another build cannot be read.
constexpr std::int16_t QKEY_A0 = 0x2b71;
constexpr std::int16_t QKEY_B0 = 0x0d4e;
constexpr std::int16_t QKEY_M = 311;
constexpr std::int16_t QKEY_K = 7417;

// One slot of the open table; the first Openszam slots are in use, without gaps.
struct nyitott {
  std::FILE* f;
  int index; // directory entry, -1 in directory mode
};

bool Inited = false;
bool Dirmode = false;
// Holds the directory unscrambled once initqopen has read it; directory mode does not use it.
unsigned char Dir[QDIRSIZE];
int Fileszam = 0;
nyitott Open[MAXNYITVA];
int Openszam = 0;

// Little-endian on any host: bytes 18 0E 00 00 (hex) give 3608. Widening to unsigned first keeps
// the top byte's shift from overflowing a signed int.
std::int32_t get32(const unsigned char* p) {
  return (std::int32_t)((std::uint32_t)p[0] | (std::uint32_t)p[1] << 8 | (std::uint32_t)p[2] << 16 |
                        (std::uint32_t)p[3] << 24);
}

void put32(unsigned char* p, std::int32_t v) {
  std::uint32_t u = (std::uint32_t)v;
  for (int i = 0; i < 4; ++i)
    p[i] = (unsigned char)(u >> (8 * i));
}

// Folds ASCII letters only. The last comparison is true only when both strings end together, so a
// mere prefix does not match.
bool same_nocase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    unsigned char x = (unsigned char)*a, y = (unsigned char)*b;
    if (x >= 'A' && x <= 'Z')
      x += 32;
    if (y >= 'A' && y <= 'Z')
      y += 32;
    if (x != y)
      return false;
  }
  return *a == *b;
}

// Relies on every name field ending in a null, which initqopen enforces.
int find_entry(const char* name) {
  for (int i = 0; i < Fileszam; ++i)
    if (same_nocase((const char*)Dir + i * QENTRYSIZE, name))
      return i;
  return -1;
}

int find_open(std::FILE* f) {
  for (int i = 0; i < Openszam; ++i)
    if (Open[i].f == f)
      return i;
  return -1;
}

} // namespace

// XORs the bytes with a key stream that depends only on position, never on the data, which is why
// a second pass restores them. The first two key bytes are 0x71 and 0x29: 11121 % 311 = 236, b
// wraps to 11266 and a to 1833 (0x0729). A must stay signed, since the remainder takes its sign.
void titkosit(unsigned char* dir, int len) {
  // Only the low 16 bits of the running values matter, so they live in 16 bits.
  std::int16_t a = QKEY_A0, b = QKEY_B0;
  for (int i = 0; i < len; ++i) {
    dir[i] ^= (unsigned char)(a & 0xff);
    std::int16_t r = (std::int16_t)(a % QKEY_M);
    b = (std::int16_t)(b + r * QKEY_M);
    a = (std::int16_t)(b * QKEY_K + QKEY_M);
  }
}

// Streams handed out earlier are invalid after this, and initqopen must run again before the next
// qopen.
void qopen_reset() {
  for (int i = 0; i < Openszam; ++i)
    if (Open[i].f)
      std::fclose(Open[i].f);
  Openszam = 0;
  Inited = false;
  Dirmode = false;
  Fileszam = 0;
  std::memset(Dir, 0, sizeof Dir);
}

void initqopen() {
  if (Inited) {
    belsohiba("initqopen: masodszor hivva!");
    return;
  }
  // The marker decides before the archive is looked for, so directory mode works without one.
  if (marker_exists("files.inf")) {
    Dirmode = true;
    Inited = true;
    return;
  }
  std::FILE* f = fopen_ci(ARCHIVE_NAME, "rb");
  if (!f) {
    hiba("Missing file!: ", ARCHIVE_NAME);
    return;
  }
  unsigned char b4[4];
  if (std::fread(b4, 1, 4, f) != 4) {
    std::fclose(f);
    belsohiba("initqopen: rovid fajl!", ARCHIVE_NAME);
    return;
  }
  // The count is stored unscrambled, ahead of the directory, and bounds the later searches.
  std::int32_t n = get32(b4);
  if (n < 1 || n > FILESZAM) {
    std::fclose(f);
    belsohiba("initqopen: hibas fajlszam!", ARCHIVE_NAME);
    return;
  }
  if (std::fread(Dir, 1, QDIRSIZE, f) != (size_t)QDIRSIZE) {
    std::fclose(f);
    belsohiba("initqopen: rovid konyvtar!", ARCHIVE_NAME);
    return;
  }
  titkosit(Dir);
  // The magic number follows the directory and is not scrambled either.
  if (std::fread(b4, 1, 4, f) != 4 || get32(b4) != ARCHIVE_MAGICNUMBER) {
    std::fclose(f);
    belsohiba("initqopen: hibas magicnumber!", ARCHIVE_NAME);
    return;
  }
  std::fclose(f);
  // A damaged name field must still end inside its 16 bytes.
  for (int i = 0; i < FILESZAM; ++i)
    Dir[i * QENTRYSIZE + QNAMEFIELD - 1] = 0;
  // State is set only after all checks, so a failed start leaves Inited false and qopen keeps
  // refusing.
  Fileszam = n;
  Dirmode = false;
  Inited = true;
}

std::FILE* qopen(const char* name, const char* mode) {
  if (!Inited) {
    belsohiba("qopen: nincs initqopen!", name);
    return nullptr;
  }
  if (Openszam >= MAXNYITVA) {
    belsohiba("qopen: tul sok nyitott fajl!", name);
    return nullptr;
  }
  if (!mode || (std::strcmp(mode, "rb") != 0 && std::strcmp(mode, "rt") != 0)) {
    belsohiba("qopen: hibas mod!", name);
    return nullptr;
  }
  if (!name) {
    belsohiba("qopen: nincs nev!");
    return nullptr;
  }
  if (Dirmode) {
    // The name is joined to a path below, so it is held to a short plain name first.
    if (std::strlen(name) > (size_t)QMAXNAME || name[0] == '.' || !plain_name(name)) {
      belsohiba("qopen: hibas nev!", name);
      return nullptr;
    }
    std::string path = std::string(LOOSE_DIR) + name;
    std::FILE* f = fopen_ci(path.c_str(), "rb");
    // A missing loose file returns null without a report and takes no slot.
    if (f)
      Open[Openszam++] = {f, -1};
    return f;
  }
  int i = find_entry(name);
  if (i < 0) {
    belsohiba("qopen: nincs ilyen fajl az archivumban!", name);
    return nullptr;
  }
  // Each open entry gets its own stream on the archive, so their positions are independent.
  std::FILE* f = fopen_ci(ARCHIVE_NAME, "rb");
  if (!f) {
    belsohiba("qopen: nem nyilik az archivum!", name);
    return nullptr;
  }
  // The offset counts from the start of the archive; the first entry of a built image lies at
  // 3608. The stream is not bounded by the entry, so end of file comes only at the archive's end.
  std::int32_t off = get32(Dir + i * QENTRYSIZE + QNAMEFIELD + 4);
  if (off < 0 || std::fseek(f, off, SEEK_SET) != 0) {
    std::fclose(f);
    belsohiba("qopen: seek hiba!", name);
    return nullptr;
  }
  Open[Openszam++] = {f, i};
  return f;
}

void qclose(std::FILE* f) {
  if (!Inited) {
    belsohiba("qclose: nincs initqopen!");
    return;
  }
  if (Openszam <= 0) {
    belsohiba("qclose: nincs nyitott fajl!");
    return;
  }
  int k = find_open(f);
  if (k < 0 || !f) {
    belsohiba("qclose: ismeretlen fajl!");
    return;
  }
  std::fclose(f);
  // Later slots move down to close the gap: closing slot 0 of three moves 1 and 2 to 0 and 1.
  for (int i = k; i + 1 < Openszam; ++i)
    Open[i] = Open[i + 1];
  --Openszam;
}

int qseek(std::FILE* f, long offset, int whence) {
  if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) {
    belsohiba("qseek: hibas whence!");
    return -1;
  }
  if (!f) {
    belsohiba("qseek: nincs fajl!");
    return -1;
  }
  // A loose file is itself the entry, so no offset is added.
  if (Dirmode)
    return std::fseek(f, offset, whence);
  int k = find_open(f);
  if (k < 0) {
    belsohiba("qseek: ismeretlen fajl!");
    return -1;
  }
  const unsigned char* e = Dir + Open[k].index * QENTRYSIZE;
  // For size 100 at offset 3608, SEEK_END with -10 goes to 3608 + 100 - 10 = 3698. SEEK_CUR needs
  // no translation.
  long size = get32(e + QNAMEFIELD), off = get32(e + QNAMEFIELD + 4);
  if (whence == SEEK_SET)
    return std::fseek(f, off + offset, SEEK_SET);
  if (whence == SEEK_END)
    return std::fseek(f, off + size + offset, SEEK_SET);
  return std::fseek(f, offset, SEEK_CUR);
}

// Lays the contents end to end behind the header: entries of 100 and 50 bytes get offsets 3608 and
// 3708, and the image is 3758 bytes. Nothing touches out until all entries pass, so a fault leaves
// it as it was.
bool qarchive_image(const std::vector<qentry>& entries, std::vector<std::uint8_t>& out,
                    std::string& error) {
  if (entries.empty() || entries.size() > (size_t)FILESZAM) {
    error = "archive needs 1 to " + std::to_string(FILESZAM) + " entries, not " +
            std::to_string(entries.size());
    return false;
  }
  unsigned char dir[QDIRSIZE] = {};
  std::uint64_t pos = QHEADERSIZE;
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string& n = entries[i].first;
    // The search for a null is needed because plain_name sees the name only up to the first one.
    if (n.empty() || n.size() > (size_t)QMAXNAME || n[0] == '.' || !plain_name(n.c_str()) ||
        n.find('\0') != std::string::npos) {
      error = "bad archive entry name: " + n;
      return false;
    }
    // find_entry returns the first match, so a second entry of the same name could never be
    // opened.
    for (size_t j = 0; j < i; ++j)
      if (same_nocase(entries[j].first.c_str(), n.c_str())) {
        error = "duplicate archive entry: " + n;
        return false;
      }
    // Sizes and offsets are stored as signed 32-bit values; the sum is kept in 64 bits so it
    // cannot wrap before this test.
    if (pos + entries[i].second.size() > 0x7fffffff) {
      error = "archive too large";
      return false;
    }
    unsigned char* e = dir + i * QENTRYSIZE;
    // The directory starts zeroed and names have at most 12 characters, so the 16-byte field stays
    // null-terminated.
    std::memcpy(e, n.data(), n.size());
    put32(e + QNAMEFIELD, (std::int32_t)entries[i].second.size());
    put32(e + QNAMEFIELD + 4, (std::int32_t)pos);
    pos += entries[i].second.size();
  }
  // Unused entries are scrambled as well, since the reader unscrambles the whole directory.
  titkosit(dir);
  out.assign(QHEADERSIZE, 0);
  put32(out.data(), (std::int32_t)entries.size());
  std::memcpy(out.data() + 4, dir, QDIRSIZE);
  put32(out.data() + 4 + QDIRSIZE, ARCHIVE_MAGICNUMBER);
  for (auto& e : entries)
    out.insert(out.end(), e.second.begin(), e.second.end());
  return true;
}
