// The configuration tool's image of the game program file: size and digest checks, load and save.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "config/settings.h"

// Every box the tool shows carries this title.
inline constexpr char TOOLTITLE[] = "Motoflux 1.11hb configuration";
inline constexpr char TOOLCAPTION[] = "Motoflux 1.11h beta config  ";
// The game program the tool edits, in its working directory.
inline constexpr char GAMEPROGRAM[] = "mofl";

// CRC-16 with polynomial 0x8005, no reflection, no final XOR ("123456789" gives 0xFEE8).
std::uint16_t digest16(const std::uint8_t* data, std::size_t size, std::uint16_t crc = 0);

// Where the build puts the block: the record's fields right before the pack
// table, the table as the file's last bytes.
constexpr std::size_t BLOCKTAIL = SETTINGSFIELDS + PACKTABLESIZE;

struct programimage {
  std::vector<std::uint8_t> bytes;

  std::size_t recordat() const { return bytes.size() - BLOCKTAIL; }
  std::size_t tableat() const { return bytes.size() - PACKTABLESIZE; }
  settingsrec settings() const;
  void setsettings(const settingsrec& s);
  // The pack table inside the image; packrow is all bytes, so any address will do.
  packrow* rows() { return reinterpret_cast<packrow*>(bytes.data() + tableat()); }
  const packrow* rows() const { return reinterpret_cast<const packrow*>(bytes.data() + tableat()); }
};

// The digest of a program file: everything before the pack table, with the
// record's fields counted as zero bytes, so the tool's own edits keep it.
// Needs size >= BLOCKTAIL.
std::uint16_t image_digest(const std::uint8_t* bytes, std::size_t size);

enum class loadresult { ok, cannotopen, wrongsize, readerror, wrongdigest };
// Reads path into out when it is exactly `size` bytes long with digest `digest`.
loadresult load_image(const char* path, std::size_t size, std::uint16_t digest, programimage& out);
// The error box's text for a refused file; null for ok.
const char* load_message(loadresult r);

enum class saveresult { ok, cannotwrite, writeerror };
// Writes the whole image beside path and renames it over, keeping its permissions.
saveresult save_image(const char* path, const programimage& image);
const char* save_message(saveresult r);

// The program the tool edits: mofl in the working directory (a game directory), else
// the mofl installed beside the tool's own file self.
std::string program_to_edit(const std::string& self);
// Whether a save could replace path: the file and its directory writable by this user.
bool program_writable(const std::string& path);
// The box that tells why the settings of path cannot be saved by this user.
std::string readonly_message(const std::string& path);

// The build the tool was made for (generated after the game program is linked).
extern const std::size_t Buildsize;
extern const std::uint16_t Builddigest;
