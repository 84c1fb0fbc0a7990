// Target: lgr/lgrlist.txt, the graphics sets of the internal levels.
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/files.h"
#include "fuzz.h"
#include "play/load/loadlevel.h"

static void run(const std::uint8_t* data, std::size_t size) {
  put_file("lgr/lgrlist.txt", data, size);
  for (int n = 1; n <= INTERNALLEVELS; ++n) {
    const char* s = internallgr(n);
    // The name becomes part of a path: it must stay short and plain whatever the file says.
    if (std::strlen(s) < 1 || std::strlen(s) > CURLGRLENGTH || !plain_name(s))
      std::abort();
  }
}

static bytes text(const std::string& s) { return bytes(s.begin(), s.end()); }

static void seeds(std::vector<bytes>& out) {
  out.push_back(text("1 default.lgr\n2 Forest.LGR\r\n55 x.lgr\n"));
  std::string all;
  for (int n = 1; n <= INTERNALLEVELS; ++n)
    all += std::to_string(n) + (n % 2 ? " set" : "\tSET") + std::to_string(n % 7) + ".lgr\n";
  out.push_back(text(all));
  out.push_back(text("3 averyveryverylongnamethatgoesonandon.lgr and more after it\n4 ok.lgr\n0 bad.lgr\n56 bad.lgr\n"));
}

const fuzztarget Fuzztarget{"lgrlist", run, seeds};
