// The internal-error stop, the error stop and the report writer behind both.
#include "base/error.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/files.h"
#include "base/frame.h"
#include "base/platform.h"

bool hibavolt = false;
void (*Errorscreen)(const char*, const char*, const char*) = nullptr;
bool (*Displayquery)() = nullptr;
void (*Errorline)(const char*) = nullptr;

void belsohiba(const char* text, const char* detail, const char* detail2) {
  if (Errorline) // a tool's user wants the fault itself, not the apology
    hibajelentes(text, detail, detail2, nullptr);
  else if (marker_exists("message.inf"))
    hibajelentes("<<message.inf accessed>>", text, detail, detail2);
  hibajelentes("Sorry, internal error.", nullptr, nullptr, nullptr);
}

void hiba(const char* text, const char* detail, const char* detail2) {
  if (text && std::strstr(text, "memory") && !std::strstr(text, "about")) {
    if (!Errorline && marker_exists("message.inf"))
      hibajelentes("message.inf accessed\n", text, detail, detail2);
    hibajelentes("Sorry, out of memory!", nullptr, nullptr, nullptr);
  }
  hibajelentes(text, detail, detail2, nullptr);
}

// A report is made when memory may have run out: it is built without allocating.
struct report {
  char text[2048];
  std::size_t len = 0;
};

static void writeline(report& f, const char* s) {
  // Explicit CR LF: the report keeps its line ends everywhere.
  int n = std::snprintf(f.text + f.len, sizeof f.text - f.len, "%s\r\n", s);
  if (n > 0)
    f.len = std::min(sizeof f.text - 1, f.len + (std::size_t)n);
}

// The texts on one line, one blank between them.
static void sorba(const char* text, const char* d1, const char* d2, const char* d3) {
  std::string sor;
  for (const char* d : {text, d1, d2, d3}) {
    std::string s = d ? d : "";
    for (char& c : s)
      if ((unsigned char)c < 32)
        c = ' ';
    std::size_t a = s.find_first_not_of(' ');
    if (a != std::string::npos)
      sor += (sor.empty() ? "" : " ") + s.substr(a, s.find_last_not_of(' ') + 1 - a);
  }
  Errorline(sor.c_str());
}

void hibajelentes(const char* text, const char* d1, const char* d2, const char* d3) {
  if (!text)
    text = "";
  bool second = hibavolt;
  if (Errorline) {
    // The first fault is the one to tell; what follows from it is noise.
    if (second)
      return;
    hibavolt = true;
    sorba(text, d1, d2, d3);
    leallitas();
  }
  // Through a temporary file: on a full disk the old report stays rather than an empty one.
  static report f;
  f.len = 0;
  writeline(f, text);
  for (const char* d : {d1, d2, d3})
    if (d)
      writeline(f, d);
  if (second)
    writeline(f, "Two errors while processing!");
  write_file_atomic(second ? "error_b.txt" : "error.txt", f.text, f.len);
  if (second)
    return;
  hibavolt = true;

  if (Displayquery && Displayquery() && Errorscreen) {
    static char join[500];
    const char* a = d2 ? d2 : "";
    std::size_t la = d3 ? std::strlen(a) : 0, lb = d3 ? std::strlen(d3) : 0;
    if (d3 && la + lb < 490) {
      std::memcpy(join, a, la);
      join[la] = ' ';
      std::memcpy(join + la + 1, d3, lb + 1);
      d2 = join;
    }
    Errorscreen(text, d1, d2);
  } else {
    char box[200];
    int n = std::snprintf(box, sizeof box, "%s", text);
    for (const char* d : {d1, d2, d3}) {
      if (d && n >= 0 && n < (int)sizeof box - 1)
        n += std::snprintf(box + n, sizeof box - n, "   %s", d);
    }
    Platform->message_box("Message", box);
  }
  leallitas();
}
