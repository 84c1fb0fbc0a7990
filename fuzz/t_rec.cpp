// Target: a REC file from rec/, one or two recordings, then played back frame by frame.
#include "fuzz.h"
#include "replay/recorder.h"

static void run(const std::uint8_t* data, std::size_t size) {
  put_file("rec/fuzz.rec", data, size);
  loadrec("fuzz.rec", false);
  rec_play(Preca);
  if (ketmotoros)
    rec_play(Precb);
}

const fuzztarget Fuzztarget{"rec", run, rec_seeds};
