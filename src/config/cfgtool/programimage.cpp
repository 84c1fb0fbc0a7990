// Loading, checking and saving the game program file the tool edits.
#include "config/cfgtool/programimage.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "base/files.h"

// Holds the whole program file in memory, checks that it is the expected build, and swaps the
// settings record inside it. The check is a 16-bit CRC, polynomial 0x8005, high bit first; passing
// the last result back in as crc continues it over a further block. load_image must succeed before
// settings are read or set, because a failed load leaves the image empty. save_image then writes
// all the bytes back.
std::uint16_t digest16(const std::uint8_t* data, std::size_t size, std::uint16_t crc) {
  for (std::size_t i = 0; i < size; i++) {
    crc ^= (std::uint16_t)(data[i] << 8);
    // From crc 0 the byte 0x01 gives 0x0100; seven shifts bring it to 0x8000 and the eighth drops
    // the top bit and leaves 0x8005.
    for (int b = 0; b < 8; b++)
      crc = (crc & 0x8000) ? (std::uint16_t)((crc << 1) ^ 0x8005) : (std::uint16_t)(crc << 1);
  }
  return crc;
}

settingsrec programimage::settings() const {
  settingsrec s;
  // Only the first SETTINGSFIELDS bytes are copied, here and in setsettings; the rest of the
  // record keeps its defaults.
  std::memcpy(&s, bytes.data() + recordat(), SETTINGSFIELDS);
  return s;
}

void programimage::setsettings(const settingsrec& s) { std::memcpy(bytes.data() + recordat(), &s, SETTINGSFIELDS); }

// Zeros stand in for the settings, so the digest stays the same whatever has been saved there. The
// size must be at least BLOCKTAIL, or the subtraction wraps.
std::uint16_t image_digest(const std::uint8_t* bytes, std::size_t size) {
  std::size_t rec = size - BLOCKTAIL;
  static const std::uint8_t zero[SETTINGSFIELDS] = {};
  std::uint16_t crc = digest16(bytes, rec);
  crc = digest16(zero, SETTINGSFIELDS, crc);
  return crc;
}

loadresult load_image(const char* path, std::size_t size, std::uint16_t digest, programimage& out) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f)
    return loadresult::cannotopen;
  out.bytes.assign(size, 0);
  std::size_t got = std::fread(out.bytes.data(), 1, size, f);
  loadresult r = loadresult::ok;
  // The file must have exactly size bytes. A short read is an error or a small file, and one more
  // byte means a larger one. fgetc gives EOF for a failed read too, hence the second ferror.
  if (got < size)
    r = std::ferror(f) ? loadresult::readerror : loadresult::wrongsize;
  else if (std::fgetc(f) != EOF)
    r = loadresult::wrongsize;
  else if (std::ferror(f))
    r = loadresult::readerror;
  std::fclose(f);
  // The size is tested first because image_digest relies on it.
  if (r == loadresult::ok && (size < BLOCKTAIL || image_digest(out.bytes.data(), size) != digest))
    r = loadresult::wrongdigest;
  if (r != loadresult::ok)
    out.bytes.clear();
  return r;
}

const char* load_message(loadresult r) {
  switch (r) {
  case loadresult::ok: return nullptr;
  case loadresult::cannotopen: return "Cannot open mofl.";
  case loadresult::wrongsize: return "Wrong file size.";
  case loadresult::readerror: return "An error occured when reading mofl.";
  case loadresult::wrongdigest: return "CRC error in mofl. It is not motoflux 1.11h.";
  }
  return nullptr;
}

saveresult save_image(const char* path, const programimage& image) {
  // A program the user made read-only stays untouched, as a plain overwrite would.
  if (::access(path, W_OK) != 0)
    return saveresult::cannotwrite;
  // Separates the two failures: if the write never reports the file as opened, the message is that
  // it cannot be written.
  bool opened = false;
  if (write_file_atomic(path, image.bytes.data(), image.bytes.size(), &opened))
    return saveresult::ok;
  return opened ? saveresult::writeerror : saveresult::cannotwrite;
}

const char* save_message(saveresult r) {
  switch (r) {
  case saveresult::ok: return nullptr;
  case saveresult::cannotwrite: return "Cannot write to mofl.";
  case saveresult::writeerror: return "An error occured when writing to mofl.";
  }
  return nullptr;
}

std::string program_to_edit(const std::string& self) {
  // A program in the working directory wins over the one beside the tool. If self is empty or has
  // no slash, the bare name is returned and loading reports the failure.
  if (::access(GAMEPROGRAM, F_OK) == 0)
    return GAMEPROGRAM;
  std::size_t slash = self.rfind('/');
  if (slash == std::string::npos)
    return GAMEPROGRAM;
  return self.substr(0, slash + 1) + GAMEPROGRAM;
}

bool program_writable(const std::string& path) {
  std::size_t slash = path.rfind('/');
  // No slash means the working directory. A slash at 0 needs its own case, as the part before it
  // would be empty; "/a/b" gives "/a".
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  // The save writes a new file beside the program and renames it over.
  return ::access(path.c_str(), W_OK) == 0 && ::access(dir.c_str(), W_OK) == 0;
}

std::string readonly_message(const std::string& path) {
  return "The settings are kept in the game program " + path +
         ", which you may not change. You can look at them, but saving is refused. "
         "To change them, run moflcfg as the owner of that file (for example with sudo).";
}
