// The topology check as the editor runs it: each fault explained in a box, the view moved onto it.
#pragma once

#include "level/topology.h"

// Explains the check's answer with the dialog box, moves the view to the fault and
// asks for a full redraw of the editor.
struct edtopolreporter : topolreporter {
  void jelent(const topolfault& h) override;
};

// Checks the current level (Ptop) in the verbose mode; 0 when it has no fault.
int check_topology();
