// User files: case-blind name matching, pattern listings, plain names, safe whole-file writes.
#include "base/files.h"

#include "base/datadir.h"
#include "base/platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

static void split(const char* path, std::string& dir, std::string& base);

struct memfile {
  std::string dir, base;
  std::vector<unsigned char> data;
  int fd = -1; // made at the first open, reopened for each next one
};
static std::vector<memfile> Memfiles;

static void memory_drop(memfile& m) {
  if (m.fd >= 0)
    ::close(m.fd);
  m.fd = -1;
}

void memory_file(const std::string& path, const void* data, std::size_t size) {
  memfile m;
  split(path.c_str(), m.dir, m.base);
  const unsigned char* p = static_cast<const unsigned char*>(data);
  m.data.assign(p, p + size);
  for (memfile& o : Memfiles)
    if (o.dir == m.dir && strcasecmp(o.base.c_str(), m.base.c_str()) == 0) {
      memory_drop(o);
      o = std::move(m);
      return;
    }
  Memfiles.push_back(std::move(m));
}

void memory_files_clear() {
  for (memfile& m : Memfiles)
    memory_drop(m);
  Memfiles.clear();
}

// As a name on the disk is matched: the directory as given, the name in any case.
static memfile* memory_find(const char* path) {
  if (Memfiles.empty() || !path)
    return nullptr;
  std::string dir, base;
  split(path, dir, base);
  for (memfile& m : Memfiles)
    if (m.dir == dir && strcasecmp(m.base.c_str(), base.c_str()) == 0)
      return &m;
  return nullptr;
}

static bool write_fd(int fd, const std::vector<unsigned char>& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n <= 0)
      return false;
    done += (std::size_t)n;
  }
  return ::lseek(fd, 0, SEEK_SET) == 0;
}

// A real descriptor, so that the readers' own checks (fstat, seeks) see a regular file;
// each open has a position of its own, as two opens of one file on the disk have.
static int memory_open(memfile& m) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  if (m.fd < 0) {
    m.fd = ::memfd_create("moflmem", MFD_CLOEXEC);
    if (m.fd >= 0 && !write_fd(m.fd, m.data))
      memory_drop(m);
    if (m.fd < 0)
      return -1;
  }
  return ::open(("/proc/self/fd/" + std::to_string(m.fd)).c_str(), O_RDONLY | O_CLOEXEC);
#else
  // Elsewhere an unnamed temporary file for each open.
  std::FILE* t = std::tmpfile();
  int fd = t ? ::dup(::fileno(t)) : -1;
  if (t)
    std::fclose(t);
  if (fd >= 0 && !write_fd(fd, m.data)) {
    ::close(fd);
    fd = -1;
  }
  return fd;
#endif
}

static std::FILE* memory_fopen(memfile& m) {
  int fd = memory_open(m);
  std::FILE* f = fd < 0 ? nullptr : ::fdopen(fd, "rb");
  if (!f && fd >= 0)
    ::close(fd);
  return f;
}

static bool is_file(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

static void split(const char* path, std::string& dir, std::string& base) {
  const char* slash = std::strrchr(path, '/');
  if (slash) {
    dir.assign(path, slash - path + 1);
    base = slash + 1;
  } else {
    dir.clear();
    base = path;
  }
}

static std::string resolve_disk(const char* path) {
  if (!path || !*path)
    return "";
  if (is_file(path))
    return path;
  std::string dir, base;
  split(path, dir, base);
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d)
    return "";
  std::string found;
  while (dirent* e = ::readdir(d)) {
    if (strcasecmp(e->d_name, base.c_str()) == 0 && is_file(dir + e->d_name)) {
      found = dir + e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

std::string resolve_ci(const char* path) {
  if (const memfile* m = memory_find(path))
    return m->dir + m->base;
  return resolve_disk(path);
}

std::FILE* fopen_ci(const char* path, const char* mode) {
  // A file that is being created keeps the name it was given.
  if (mode && (mode[0] == 'w' || mode[0] == 'a')) {
    std::string r = resolve_disk(path);
    return std::fopen(r.empty() ? path : r.c_str(), mode);
  }
  // Only a read may fall back to the installed data: an update must never reach it.
  bool update = mode && std::strchr(mode, '+');
  std::string r = update ? resolve_disk(path) : read_path(path);
  if (memfile* m = update ? nullptr : memory_find(r.c_str()))
    return memory_fopen(*m);
  return r.empty() ? nullptr : std::fopen(r.c_str(), mode);
}

bool file_exists_ci(const char* path) { return !read_path(path).empty(); }

static const char* kind_of(mode_t m) {
  if (S_ISDIR(m))
    return "a directory";
  if (S_ISCHR(m) || S_ISBLK(m))
    return "a device";
  if (S_ISFIFO(m))
    return "a pipe";
  if (S_ISSOCK(m))
    return "a socket";
  return "not a regular file";
}

std::FILE* open_regular(const char* path, std::size_t maxsize, std::string& why) {
  std::string p = path ? path : "";
  struct stat st;
  if (p.empty() || ::stat(p.c_str(), &st) != 0 || S_ISREG(st.st_mode)) {
    std::string r = resolve_ci(p.c_str());
    if (r.empty()) {
      why = "no such file";
      return nullptr;
    }
    p = r;
  }
  memfile* m = memory_find(p.c_str());
  // Non-blocking, so that a pipe with no writer is refused rather than waited on.
  int fd = m ? memory_open(*m) : ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = std::strerror(errno);
    return nullptr;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = kind_of(st.st_mode);
    ::close(fd);
    return nullptr;
  }
  if ((unsigned long long)st.st_size > maxsize) {
    why = "longer than " + std::to_string(maxsize) + " bytes";
    ::close(fd);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* f = ::fdopen(fd, "rb");
  if (!f) {
    why = std::strerror(errno);
    ::close(fd);
  }
  return f;
}

bool read_whole_file(const char* path, std::size_t maxsize, std::vector<unsigned char>& out, std::string& why) {
  out.clear();
  std::FILE* f = open_regular(path, maxsize, why);
  if (!f)
    return false;
  unsigned char buf[65536];
  std::size_t n;
  bool ok = true;
  while (ok && (n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    ok = out.size() + n <= maxsize;
    if (ok)
      out.insert(out.end(), buf, buf + n);
  }
  if (!ok)
    why = "longer than " + std::to_string(maxsize) + " bytes";
  else if (std::ferror(f)) {
    why = "read error";
    ok = false;
  }
  std::fclose(f);
  if (!ok)
    out.clear();
  return ok;
}

static bool match(const char* p, const char* s) {
  for (; *p; ++p, ++s) {
    if (*p == '*') {
      for (const char* t = s;; ++t) {
        if (match(p + 1, t))
          return true;
        if (!*t)
          return false;
      }
    }
    if (!*s)
      return false;
    if (*p != '?' && std::tolower((unsigned char)*p) != std::tolower((unsigned char)*s))
      return false;
  }
  return !*s;
}

static void list_into(const std::string& dir, const char* pattern, std::vector<std::string>& out) {
  std::string prefix = dir.empty() ? "" : dir + "/";
  for (const memfile& m : Memfiles)
    if (m.dir == prefix && m.base[0] != '.' && match(pattern, m.base.c_str()))
      out.push_back(m.base);
  // Files in memory hide the disk's as the player's hide the installed ones.
  std::size_t own = out.size();
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d)
    return;
  while (dirent* e = ::readdir(d)) {
    if (e->d_name[0] == '.' || !match(pattern, e->d_name) || !is_file(prefix + e->d_name))
      continue;
    // The player's file hides an installed one of the same name, as the reads do.
    bool hidden = false;
    for (std::size_t i = 0; i < own && !hidden; ++i)
      hidden = strcasecmp(out[i].c_str(), e->d_name) == 0;
    if (!hidden)
      out.push_back(e->d_name);
  }
  ::closedir(d);
}

std::vector<std::string> list_dir(const char* dir, const char* pattern) {
  std::vector<std::string> out;
  std::string d = dir ? dir : "";
  list_into(d, pattern, out);
  if (!shared_datadir().empty() && (d.empty() || d[0] != '/'))
    list_into(shared_datadir() + (d.empty() ? "" : "/" + d), pattern, out);
  std::sort(out.begin(), out.end());
  return out;
}

bool plain_name(const char* name) {
  if (!name || !*name)
    return false;
  if (std::strchr(name, '/') || std::strchr(name, '\\'))
    return false;
  return std::strstr(name, "..") == nullptr;
}

savefaults Savefaults;

static const char TMPMARK[] = ".mofl-";  // then six characters from mkstemp

bool save_temporary_name(const char* name) {
  std::size_t n = std::strlen(name), m = sizeof TMPMARK - 1;
  if (n < 1 + 1 + m + 6 || name[0] != '.' || std::strncmp(name + n - 6 - m, TMPMARK, m) != 0)
    return false;
  for (std::size_t i = n - 6; i < n; ++i)
    if (!std::isalnum((unsigned char)name[i]))
      return false;
  return true;
}

int remove_stale_temporaries(const char* dir) {
  std::string prefix = dir && *dir ? std::string(dir) + "/" : "";
  DIR* d = ::opendir(dir && *dir ? dir : ".");
  if (!d)
    return 0;
  std::vector<std::string> stale;
  while (dirent* e = ::readdir(d))
    if (save_temporary_name(e->d_name))
      stale.push_back(prefix + e->d_name);
  ::closedir(d);
  int removed = 0;
  for (const std::string& p : stale) {
    struct stat st;
    // Only what a save could have left: a regular file, never what a link points at.
    if (::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(p.c_str()) == 0)
      ++removed;
  }
  return removed;
}

// The path a save really replaces: links followed to the file they name, which may
// not exist yet. Empty for a loop of links.
static std::string follow_links(std::string p) {
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
      return p;
    std::vector<char> buf((std::size_t)std::max<off_t>(st.st_size, 255) + 1);
    ssize_t n = ::readlink(p.c_str(), buf.data(), buf.size() - 1);
    if (n < 0)
      return "";
    std::string to(buf.data(), (std::size_t)n);
    if (to.empty())
      return "";
    if (to[0] != '/') {
      std::string dir, base;
      split(p.c_str(), dir, base);
      to = dir + to;
    }
    p = to;
  }
  return "";
}

static bool write_all(int fd, const unsigned char* p, std::size_t size, const savefaults& fault) {
  std::size_t done = 0;
  while (done < size) {
    std::size_t chunk = size - done;
    if (fault.write_at != std::size_t(-1)) {
      if (done >= fault.write_at)
        return false;
      chunk = std::min(chunk, fault.write_at - done);
    }
    ssize_t n = ::write(fd, p + done, chunk);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    done += (std::size_t)n;
  }
  return true;
}

// The owner always keeps reading and writing what the game saved for them: a umask that
// takes those away (the browser build's C library reports 0777) would lock the game out.
static mode_t new_file_mode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return (0666 & ~mask) | 0600;
}

bool write_file_atomic(const char* path, const void* data, std::size_t size, bool* opened) {
  if (opened)
    *opened = false;
  std::string target = resolve_ci(path);
  if (target.empty())
    target = path;
  target = follow_links(target);
  struct stat old;
  bool exists = !target.empty() && ::stat(target.c_str(), &old) == 0;
  if (target.empty() || (exists && !S_ISREG(old.st_mode))) {
    // Replacing a device, directory or pipe would destroy it: a write error, nothing changed.
    if (opened)
      *opened = true;
    return false;
  }
  std::string dir, base;
  split(path, dir, base);
  const savefaults fault = !Savefaults.name || strcasecmp(Savefaults.name, base.c_str()) == 0 ? Savefaults : savefaults{};
  split(target.c_str(), dir, base);
  if (base.size() > 200)
    base.resize(200);
  std::string tmp = dir + "." + base + TMPMARK + "XXXXXX";
  int fd = fault.create ? -1 : ::mkstemp(tmp.data());
  if (fd < 0)
    return false;
  if (opened)
    *opened = true;
  bool ok = write_all(fd, static_cast<const unsigned char*>(data), size, fault);
  // A program file must stay executable after it is rewritten, a read-only one read-only.
  ok = ::fchmod(fd, exists ? old.st_mode & 07777 : new_file_mode()) == 0 && ok;
  if (exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid()))
    (void)!::fchown(fd, old.st_uid, old.st_gid);  // possible only for root; else the saver owns it
  ok = !fault.flush && ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (!ok || fault.rename || std::rename(tmp.c_str(), target.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  // The rename itself must survive a power cut.
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  if (Platform)
    Platform->file_saved(target.c_str());
  return true;
}
