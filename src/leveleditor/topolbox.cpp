// The verbose topology check: the fault boxes, the view moves and the redraw requests.
#include "leveleditor/topolbox.h"

#include <cstdio>

#include "base/error.h"
#include "leveleditor/dialog.h"
#include "leveleditor/edstate.h"
#include "leveleditor/view.h"

// Explains the outcome of the topology check in dialog boxes and brings the faulty place into
// view. check_topology passes a reporter of this type to topolcheck along with the current level,
// and returns topolcheck's own answer. Faults with a position also move the view there, and a
// fault ends by requesting a full redraw, while the fault-free outcome returns before that.
void edtopolreporter::jelent(const topolfault& h) {
  switch (h.fajta) {
  case topolfaultkind::nincs:
    dialog("Everything seems to be all right.");
    return;
  case topolfaultkind::manyvertices: {
    char sor[80];
    std::snprintf(sor, sizeof sor, "There are %d vertices now in the level.", h.vertexcount);
    dialog("Error: The number of vertices must be less than 5000!", sor,
           "Please delete some vertices or polygons from this level!");
    break;
  }
  case topolfaultkind::metszes:
    // The clamp turns the tiny width into the closest zoom.
    setview(h.hely.x, h.hely.y, 1e-7);
    dialog("Error: Two lines are intersecting each others!", "After this dialog you will see the intersection.",
           "Use Zoomout to see where it is located!");
    break;
  case topolfaultkind::kivul:
    // A width of 1.5 world units lies between the zoom limits 0.017 and 170, so setview keeps it;
    // it may still shift the centre towards the level.
    setview(h.hely.x, h.hely.y, 1.5);
    dialog("Error: An object is outside the level borders!", "After this dialog you will see the object.",
           "Use Zoomout to see where it is located!");
    break;
  case topolfaultkind::startinground:
    dialog("Error: The start object, which determines the place of the left wheel when you start to",
           "play on a particular level, is inside ground!",
           "If you cannot resolve this error message, you should try to move this object inside",
           "ground, because it is possible that you have mixed up which is the ground and", "which is the air.",
           "After this dialog you will see the object.", "Use Zoomout to see where it is located!");
    setview(h.hely.x, h.hely.y, 1.5);
    break;
  }
  Ed.redraw_all = true;
}

int check_topology() {
  // A missing level answers 1, because 0 would tell the caller that the check had found no fault.
  if (!Ptop) {
    belsohiba("check_topology: no level");
    return 1;
  }
  edtopolreporter r;
  return topolcheck(*Ptop, &r);
}
