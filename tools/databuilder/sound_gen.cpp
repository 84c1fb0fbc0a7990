// Adds the synthesised sounds to the archive.
#include "builder.h"
#include "sound_synth.h"

static void hangok(databuilder& b) {
  for (auto& [nev, minta] : hangszint::mind())
    b.add_entry(nev, hangszint::wavfajl(minta));
}

static datagen g("sounds", 40, hangok);
