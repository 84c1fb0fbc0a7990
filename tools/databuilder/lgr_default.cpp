// Registers the default graphics set lgr/default.lgr with the data builder.
#include "builder.h"
#include "lgr_default.h"

static void make_default(databuilder& b) { b.write_game_file("lgr/default.lgr", lgr_default_image()); }

static datagen g("lgr_default", 50, make_default);
