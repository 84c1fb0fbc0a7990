// The ten tools of the editor, with their states, refusals and the shapes they toggle while they run.
#include "leveleditor/tools.h"

#include "base/error.h"
#include "gfx/lgr/lgrfile.h"
#include "level/topol.h"
#include "leveleditor/dialog.h"
#include "leveleditor/eddialogs.h"
#include "leveleditor/editor.h"
#include "leveleditor/edstate.h"
#include "leveleditor/leveldraw.h"
#include "leveleditor/view.h"
#include "platform/keyboard.h"
#include "play/load/loadlevel.h"
#include "play/load/picfit.h"

namespace {

// Indexed by tool number in tool_idle_help, so the order of the texts must follow the tool
// constants.
const char* const Idle[ED_TOOLROWS] = {
    "Move the cursor near a vertex or an object center you want to move, and click left button.",
    "Click the left button to place the first corner of zoom window.",
    "If you click left button near a vertex you will add to a polygon, else create a new polygon.",
    "Click the left button near the vertex you want to delete.",
    "Click the left button near any vertex of the polygon you want to delete.",
    "Click the left button to place a new Food object.",
    "Click the left button to place a new Killer object.",
    "Click the left button near the center of the object you want to delete.",
    "Click the left button to place a new Picture. Right button chooses picture.",
    "Click the left button near the left-up corner of the picture you want to delete. Right chooses."};

constexpr const char* PLACEPOINT = "Click the left button to place point. SPACE and ENTER swaps. ESC or right button cancels.";
constexpr const char* NOPICTURES = "There are not any pictures in the LGR file!";

topol& level() {
  if (!Ptop)
    belsohiba("tools: no level");
  return *Ptop;
}

// Common end of the edits that add or remove something in one step. Edits that were refused return
// before reaching it.
void finished_change() {
  Ed.changed = true;
  Ed.redraw_area = true;
}

// The nearest item of each kind with its distance. A distance, and index for the polygon, means
// something only when the pointer beside it is not null.
struct hits {
  gyuru* g = nullptr;
  int index = 0;
  double dv = 0;
  kerek* k = nullptr;
  double dk = 0;
  sp* s = nullptr;
  double ds = 0;
};

// Looks with one radius for every kind asked for and picks no winner; the callers settle that by
// comparing distances. The pointers lead to the level's own items, so they are dead once the item
// is deleted.
hits search(int x, int y, bool vertices, bool objects, bool pictures) {
  hits h;
  vekt2 p = screen2world(x, y);
  double r = hitradius();
  topol& t = level();
  if (vertices)
    h.g = t.nearest_vertex(p, r, Viewflags.polygons, Viewflags.grass, h.index, h.dv);
  if (objects)
    h.k = t.nearest_object(p, r, h.dk);
  if (pictures)
    h.s = t.nearest_picture(p, r, Viewflags.pictures, h.ds);
  return h;
}

// Finds the slot by pointer, not by content. Returns -1 after reporting if the polygon is not in
// the level.
int slot_of(const gyuru* g) {
  for (int i = 0; i < MAXGYURU; ++i)
    if (Ptop->polygons[i] == g)
      return i;
  belsohiba("tools: polygon not in its slots");
  return -1;
}

int polygon_count() {
  int n = 0;
  // The slots may have holes, so all of them are walked and each one in use adds 1.
  for (const gyuru* g : level().polygons)
    n += g != nullptr;
  return n;
}

void remove_polygon(gyuru* g) {
  int i = slot_of(g);
  if (i < 0)
    return;
  delete Ptop->polygons[i];
  // The slot is emptied and the others are not moved up, so create_vertex_left can use it again. A
  // caller that holds the polygon in Editing.Pgy must clear that itself.
  Ptop->polygons[i] = nullptr;
}

void cursor_to_world(vekt2 w, bool system_cursor) {
  int x = world2screenx(w.x), y = world2screeny(w.y);
  // With system_cursor set the mouse itself is moved as well, so the next movement starts from
  // this point and not from where the user clicked.
  if (system_cursor)
    mk_setmouse(x, y);
  movecursor(x, y);
}

// The two edges that meet at vertex k.
void toggle_edges(const gyuru& g, int k) {
  // Drawing works by toggling: the same call with unchanged coordinates takes the edges off again.
  // Each change of the vertex must therefore stand between two such calls.
  kirajz(g, k, true, false);
  kirajz(g, k, false, false);
}

// The rubber rectangle of Zoom In: each side's pixels, the corners twice.
void zoomoutline() {
  int x1 = Editing.zoomx1, y1 = Editing.zoomy1, x2 = Editing.zoomx2, y2 = Editing.zoomy2;
  // The second corner may lie left of or above the first, so the ends are sorted before the loops.
  // When both corners are the same point, its pixel is toggled four times and nothing shows, which
  // fits the state right after the first click.
  int lx = x1 < x2 ? x1 : x2, hx = x1 < x2 ? x2 : x1, ly = y1 < y2 ? y1 : y2, hy = y1 < y2 ? y2 : y1;
  for (int x = lx; x <= hx; ++x) {
    togglepixel(x, y1);
    togglepixel(x, y2);
  }
  for (int y = ly; y <= hy; ++y) {
    togglepixel(x1, y);
    togglepixel(x2, y);
  }
}

// Move --------------------------------------------------------------------

void t_move_nyomva(int x, int y) {
  // Picks up the nearest item under the cursor. On equal distances the later test wins, because of
  // the <=: with a vertex and an object both at 0.3 and a picture at 0.4, the object is taken.
  hits h = search(x, y, true, true, true);
  enum { none, vertex, object, picture } won = none;
  double best = 0;
  if (h.g) {
    won = vertex;
    best = h.dv;
  }
  if (h.k && (won == none || h.dk <= best)) {
    won = object;
    best = h.dk;
  }
  if (h.s && (won == none || h.ds <= best))
    won = picture;
  switch (won) {
  // Nothing within reach leaves Editing untouched, so the tool stays idle and the next left click
  // searches again.
  case none: return;
  case vertex:
    // Exactly one of Pgy, Pker and Psp is set by a pick. tool_left and tool_right read them to
    // tell a running move from an idle tool, and move_origin is what a cancel goes back to.
    Editing.Pgy = h.g;
    Editing.edit_vertex = h.index;
    Editing.move_origin = h.g->vertices[h.index];
    toolhelp("Move the vertex and press the left button to place it. Press ESC or right button to cancel.");
    break;
  case object:
    Editing.Pker = h.k;
    Editing.move_origin = h.k->r;
    toolhelp("Move the object and press the left button to place it. Press ESC or right button to cancel.");
    break;
  case picture:
    Editing.Psp = h.s;
    Editing.move_origin = h.s->r;
    toolhelp("Move the picture and press the left button to place it. Press ESC or right button to cancel.");
    break;
  }
  // The click is rarely exact. Putting the cursor on the item's own position keeps the item from
  // jumping by that offset at the first movement.
  cursor_to_world(Editing.move_origin, true);
}

void check_one_moving() {
  if (int(Editing.Pgy != nullptr) + int(Editing.Pker != nullptr) + int(Editing.Psp != nullptr) > 1)
    belsohiba("move: two references");
}

// Shared by dragging, placing and cancelling. It needs the reference still set, so move_end calls
// it before clearing the three pointers.
void set_moved(vekt2 w) {
  if (Editing.Pgy)
    Editing.Pgy->ujkoord(Editing.edit_vertex, w.x, w.y);
  else if (Editing.Pker)
    Editing.Pker->r = w;
  else if (Editing.Psp)
    Editing.Psp->r = w;
}

void t_move_mmove(int x, int y) {
  check_one_moving();
  if (!Editing.Pgy && !Editing.Pker && !Editing.Psp) {
    belsohiba("t_move_mmove: nothing moves");
    return;
  }
  push();
  {
    edlock lock;
    vekt2 w = screen2world(x, y);
    if (Editing.Pgy) {
      // The order is fixed: toggle at the old place to erase, write the new place, toggle again to
      // draw. Moving first would leave the old shape on the screen and draw a second one. The
      // other two branches follow the same pattern.
      toggle_edges(*Editing.Pgy, Editing.edit_vertex);
      set_moved(w);
      toggle_edges(*Editing.Pgy, Editing.edit_vertex);
    } else if (Editing.Pker) {
      kerekrajz(*Editing.Pker);
      set_moved(w);
      kerekrajz(*Editing.Pker);
    } else {
      sprajz(*Editing.Psp);
      set_moved(w);
      sprajz(*Editing.Psp);
    }
  }
  Ed.cursorx = x;
  Ed.cursory = y;
  pop();
}

void move_end(bool place, int x, int y) {
  check_one_moving();
  // On a cancel x and y are not used and the item goes back to where it was picked up. Only a
  // placed item marks the level as changed.
  set_moved(place ? screen2world(x, y) : Editing.move_origin);
  Editing.Pgy = nullptr;
  Editing.Pker = nullptr;
  Editing.Psp = nullptr;
  if (place)
    Ed.changed = true;
  idle_toolhelp();
  Ed.redraw_area = true;
}

void move_properties(int x, int y) {
  hits h = search(x, y, true, true, true);
  enum { none, vertex, object, picture } won = none;
  double best = 0;
  // The order differs from t_move_nyomva: the picture is first and the tests are strict, so a tie
  // goes to picture, then vertex, then object. With a vertex and an object both at 0.3 this opens
  // the polygon's dialog, while a left click would pick up the object.
  if (h.s) {
    won = picture;
    best = h.ds;
  }
  if (h.g && (won == none || h.dv < best)) {
    won = vertex;
    best = h.dv;
  }
  if (h.k && (won == none || h.dk < best))
    won = object;
  bool changed = false;
  // A picture without a loaded set, or an object that is not food, matches no branch and opens
  // nothing.
  if (won == picture && Plgr)
    changed = pictureproperties(*h.s, *Plgr);
  else if (won == vertex)
    changed = polygonproperties(*h.g);
  else if (won == object && h.k->tipus == KEREK_FOOD)
    changed = foodsubtype("Select food subtype!", *h.k);
  if (changed)
    Ed.changed = true;
}

// Zoom In ----------------------------------------------------------------

void zoom_left(int x, int y) {
  // The first click only stores the corner, with both ends on the same point so that the outline
  // starts empty. The second click zooms.
  if (!Editing.zoom_first_corner) {
    toolhelp("Click left button to place the second corner of zoom window. ESC or right button cancels.");
    Editing.zoomx1 = Editing.zoomx2 = x;
    Editing.zoomy1 = Editing.zoomy2 = y;
    Editing.zoom_first_corner = true;
    return;
  }
  idle_toolhelp();
  zoomwindow(Editing.zoomx1, Editing.zoomy1, x, y);
  Editing.zoom_first_corner = false;
  // Redrawing the area also removes the outline, so it is not toggled off separately here or in
  // zoom_cancel.
  Ed.redraw_area = true;
}

void zoom_cancel() {
  if (!Editing.zoom_first_corner)
    return;
  idle_toolhelp();
  Editing.zoom_first_corner = false;
  Ed.redraw_area = true;
}

void zoom_move(int x, int y) {
  push();
  // Before the first corner is set there is no outline, and only the cursor position is recorded.
  if (Editing.zoom_first_corner) {
    edlock lock;
    zoomoutline();
    // zoomoutline reads the corners from Editing, so the first call must see the old end to erase
    // it and the second the new one.
    Editing.zoomx2 = x;
    Editing.zoomy2 = y;
    zoomoutline();
  }
  Ed.cursorx = x;
  Ed.cursory = y;
  pop();
}

// Create Vertex ----------------------------------------------------------

void place_point(bool chosen_now) {
  // Fixes the floating vertex where it is and inserts another one to go on with. Editing.Pgy must
  // be set.
  gyuru& g = *Editing.Pgy;
  if (g.pontszam >= MAXPONT) {
    say("You cannot create a new vertex, because you have",
           "already reached the maximum number of vertices in this polygon (1000)!");
    // A full polygon that was only just picked is let go again, so the tool is idle. In a running
    // edit the polygon stays held, and the user can still cancel.
    if (chosen_now) {
      Editing.Pgy = nullptr;
      idle_toolhelp();
    }
    return;
  }
  toolhelp(PLACEPOINT);
  g.beszur(Editing.edit_vertex);
  Ed.redraw_area = true;
  // edit_vertex must name the vertex that follows the cursor. Going forward that is the next
  // index; going backward the index stays the same.
  if (Editing.forward)
    Editing.edit_vertex++;
}

void create_vertex_left(int x, int y) {
  Ed.changed = true;
  // The tool has three states: idle, one point placed (Egypont), and a polygon held with one
  // floating vertex (Pgy). An idle click near a vertex joins that polygon, any other starts a new
  // one.
  if (!Editing.Pgy && !Editing.Egypont) {
    hits h = search(x, y, true, false, false);
    if (h.g) {
      Editing.Pgy = h.g;
      Editing.edit_vertex = h.index;
      toolhelp(PLACEPOINT);
      cursor_to_world(h.g->vertices[h.index], false);
      place_point(true);
      return;
    }
    // Checked at the first click, before anything is begun, so the second click can count on a
    // free slot.
    if (polygon_count() >= MAXGYURU) {
      say("You cannot create a new polygon",
             "because you have already reached the maximum number of polygons (300)!");
      return;
    }
    toolhelp("Click the left button to place the second point. ESC or right button cancels.");
    // No polygon exists yet. The first point is kept only as screen coordinates, so a cancel at
    // this stage has nothing to delete.
    Editing.Egypont = true;
    Editing.firstx = Editing.rubberx = x;
    Editing.firsty = Editing.rubbery = y;
    return;
  }
  if (Editing.Egypont) {
    toolhelp(PLACEPOINT);
    topol& t = level();
    int slot = -1;
    for (int i = 0; i < MAXGYURU && slot < 0; ++i)
      if (!t.polygons[i])
        slot = i;
    if (slot < 0) {
      belsohiba("create vertex: no free polygon slot");
      return;
    }
    gyuru* g = new (std::nothrow) gyuru(3);
    if (!g) {
      hiba("Sorry, out of memory!");
      return;
    }
    vekt2 a = screen2world(Editing.firstx, Editing.firsty), b = screen2world(x, y);
    g->vertices[0] = a;
    g->vertices[1] = b;
    // Two clicks give two points but a polygon is made with three, so the third starts on top of
    // the second. It is the floating one, index 2, and follows the cursor until the next click.
    g->vertices[2] = b;
    t.polygons[slot] = g;
    Editing.Pgy = g;
    Editing.edit_vertex = 2;
    Editing.forward = true;
    Editing.Egypont = false;
    Ed.redraw_area = true;
    return;
  }
  place_point(false);
}

void t_create_vert_nyomva_esc() {
  if (!Editing.Pgy && !Editing.Egypont)
    return;
  idle_toolhelp();
  if (Editing.Pgy) {
    // After two clicks the polygon has 3 points, one of them floating, so a cancel removes it
    // whole. After a third click it has 4, and only the floating one goes. For an existing polygon
    // this takes out the vertex place_point inserted.
    if (Editing.Pgy->pontszam <= MINPONT) {
      // The level must keep at least one polygon, so the last one is not removed here.
      if (polygon_count() <= 1) {
        belsohiba("create vertex: last polygon");
        return;
      }
      remove_polygon(Editing.Pgy);
    } else {
      Editing.Pgy->torol(Editing.edit_vertex);
    }
    Editing.Pgy = nullptr;
    Editing.edit_vertex = 0;
  } else {
    Editing.Egypont = false;
  }
  Ed.redraw_area = true;
}

void create_vertex_move(int x, int y) {
  if (!Editing.Pgy && !Editing.Egypont) {
    belsohiba("create vertex move: nothing runs");
    return;
  }
  push();
  {
    edlock lock;
    if (Editing.Pgy) {
      gyuru& g = *Editing.Pgy;
      // The edge on the side being built and the one on the other side are drawn with a different
      // last argument. Erasing and drawing must use the same pair of calls, or the toggling does
      // not cancel out.
      kirajz(g, Editing.edit_vertex, Editing.forward, true);
      kirajz(g, Editing.edit_vertex, !Editing.forward, false);
      vekt2 w = screen2world(x, y);
      g.ujkoord(Editing.edit_vertex, w.x, w.y);
      kirajz(g, Editing.edit_vertex, Editing.forward, true);
      kirajz(g, Editing.edit_vertex, !Editing.forward, false);
    } else {
      // The fixed end is worked out from the stored screen point at every movement. Only the
      // rubber end changes between the two toggles.
      vekt2 a = screen2world(Editing.firstx, Editing.firsty);
      vonal(a, screen2world(Editing.rubberx, Editing.rubbery));
      Editing.rubberx = x;
      Editing.rubbery = y;
      vonal(a, screen2world(Editing.rubberx, Editing.rubbery));
    }
  }
  Ed.cursorx = x;
  Ed.cursory = y;
  pop();
}

void swap() {
  if (!Editing.Pgy || Editing.Egypont)
    return;
  gyuru& g = *Editing.Pgy;
  int k = Editing.edit_vertex, n = g.pontszam;
  // Takes the neighbour the building came from, wrapping round the ends. With 4 points, k 3 and
  // forward, b is 2: vertex 3 takes the place of vertex 2, vertex 2 becomes the floating one, and
  // building goes on backward. Going backward from the last index, b is 0.
  int b = Editing.forward ? (k == 0 ? n - 1 : k - 1) : (k == n - 1 ? 0 : k + 1);
  g.ujkoord(k, g.vertices[b].x, g.vertices[b].y);
  Editing.edit_vertex = b;
  // The mouse goes along, otherwise the next movement would pull the new floating vertex back to
  // the old cursor position.
  cursor_to_world(g.vertices[b], true);
  Editing.forward = !Editing.forward;
  Ed.redraw_area = true;
}

// The others ---------------------------------------------------------------

void delete_vertex(int x, int y) {
  if (operation_in_progress()) {
    belsohiba("delete vertex: a move runs");
    return;
  }
  hits h = search(x, y, true, false, false);
  if (!h.g)
    return;
  // Fewer than the minimum means a broken polygon and is an internal error. Exactly the minimum is
  // an ordinary case, and the user is pointed to the other tool.
  if (h.g->pontszam < MINPONT) {
    belsohiba("delete vertex: fewer than three");
    return;
  }
  if (h.g->pontszam == MINPONT) {
    say("You cannot delete this vertex, because every polygon must",
           "have at least three vertices! If you want to delete the",
           "whole polygon, please select the DEL POLYGON tool!");
    return;
  }
  h.g->torol(h.index);
  finished_change();
}

void delete_polygon(int x, int y) {
  hits h = search(x, y, true, false, false);
  if (!h.g)
    return;
  // Counted before the removal, so that a level always keeps one polygon. As a polygon was just
  // found, a count of 0 can only be an internal error.
  int n = polygon_count();
  if (n <= 0) {
    belsohiba("delete polygon: no polygons");
    return;
  }
  if (n == 1) {
    say("This is the only polygon, so you cannot delete it.");
    return;
  }
  remove_polygon(h.g);
  finished_change();
}

void create_object(int x, int y, int tipus) {
  topol& t = level();
  int slot = -1;
  // The loop ends at the first empty slot, so places freed by delete_object are filled again
  // before later ones.
  for (int i = 0; i < MAXKEREK && slot < 0; ++i)
    if (!t.objects[i])
      slot = i;
  if (slot < 0) {
    say("You have already reached the maximum number of objects (50)!");
    return;
  }
  vekt2 w = screen2world(x, y);
  kerek* k = new (std::nothrow) kerek(w.x, w.y, tipus);
  if (!k) {
    hiba("Sorry, out of memory!");
    return;
  }
  t.objects[slot] = k;
  finished_change();
}

void delete_object(int x, int y) {
  hits h = search(x, y, false, true, false);
  if (!h.k)
    return;
  // Exit and Start are refused before the slots are searched; objects of other types can be
  // deleted.
  if (h.k->tipus == KEREK_EXIT) {
    say("You cannot delete the Exit object!");
    return;
  }
  if (h.k->tipus == KEREK_START) {
    say("You cannot delete the Start object!");
    return;
  }
  // The loop variable is a reference to the slot's pointer. With a plain copy the object would be
  // deleted but the slot would still point to it.
  for (kerek*& k : level().objects)
    if (k == h.k) {
      delete k;
      k = nullptr;
      finished_change();
      return;
    }
  belsohiba("delete object: not in its slots");
}

lgrfile& graphics_set() {
  if (!Plgr)
    belsohiba("tools: no graphics set");
  return *Plgr;
}

void create_picture(int x, int y) {
  lgrfile& l = graphics_set();
  // A set without pictures is refused first, then a full level. Having nothing chosen yet is
  // passed over without a message.
  if (l.picturecount <= 0) {
    say(NOPICTURES);
    return;
  }
  topol& t = level();
  int slot = -1;
  for (int i = 0; i < MAXSPRITE && slot < 0; ++i)
    if (!t.pictures[i])
      slot = i;
  if (slot < 0) {
    say("You have already reached the maximum number of pictures (5000)!");
    return;
  }
  // Either a picture is enough, or a texture and a mask are needed together.
  if (!l.chosenpicture[0] && !(l.chosentexture[0] && l.chosenmask[0]))
    return;
  vekt2 w = screen2world(x, y);
  // A chosen picture wins: texture and mask are then passed empty even if they are chosen too.
  // This keeps an item one kind or the other, which pictureproperties relies on when it looks at
  // the picture name first.
  sp* s = new (std::nothrow) sp(w.x, w.y, l.chosenpicture, l.chosenpicture[0] ? "" : l.chosentexture,
                                l.chosenpicture[0] ? "" : l.chosenmask);
  if (!s) {
    hiba("Sorry, out of memory!");
    return;
  }
  // Its sizes come from the set at once, so that its frame and hit test are right.
  sp_fit(s, &l, 1.0 / Loadhooks->zoom());
  t.pictures[slot] = s;
  finished_change();
}

void delete_picture(int x, int y) {
  hits h = search(x, y, false, false, true);
  if (!h.s)
    return;
  // As in delete_object, the reference lets the slot itself be emptied. The loop returns at once,
  // since h.s points to freed memory after the delete.
  for (sp*& s : level().pictures)
    if (s == h.s) {
      delete s;
      s = nullptr;
      finished_change();
      return;
    }
  belsohiba("delete picture: not in its slots");
}

} // namespace

// Never returns null: an unknown tool number is reported and gives an empty text.
const char* tool_idle_help(int tool) {
  if (tool < 0 || tool >= ED_TOOLROWS) {
    belsohiba("tool_idle_help: no such tool");
    return "";
  }
  return Idle[tool];
}

void tool_left(int x, int y) {
  switch (Editing.current_tool) {
  case TOOL_MOVE:
    // The same button starts and ends a move: with something held the click places it, otherwise
    // it picks up.
    if (Editing.Pgy || Editing.Pker || Editing.Psp)
      move_end(true, x, y);
    else
      t_move_nyomva(x, y);
    break;
  case TOOL_ZOOMIN: zoom_left(x, y); break;
  case TOOL_CREATEVERTEX: create_vertex_left(x, y); break;
  case TOOL_DELETEVERTEX: delete_vertex(x, y); break;
  case TOOL_DELETEPOLYGON: delete_polygon(x, y); break;
  case TOOL_CREATEFOOD: create_object(x, y, KEREK_FOOD); break;
  case TOOL_CREATEKILLER: create_object(x, y, KEREK_KILLER); break;
  case TOOL_DELETEOBJECT: delete_object(x, y); break;
  case TOOL_CREATEPICTURE: create_picture(x, y); break;
  case TOOL_DELETEPICTURE: delete_picture(x, y); break;
  default: break;
  }
}

void tool_right(int x, int y) {
  switch (Editing.current_tool) {
  case TOOL_MOVE:
    // While something is held the right button cancels the move; with nothing held it opens the
    // properties of the nearest item.
    if (Editing.Pgy || Editing.Pker || Editing.Psp)
      move_end(false, x, y);
    else
      move_properties(x, y);
    break;
  case TOOL_ZOOMIN: zoom_cancel(); break;
  case TOOL_CREATEVERTEX: t_create_vert_nyomva_esc(); break;
  case TOOL_CREATEPICTURE:
    // The set is tested first, so the chooser is not opened with no picture to show.
    if (graphics_set().picturecount > 0)
      tolt_pickasprite(graphics_set());
    else
      say(NOPICTURES);
    break;
  default: break;
  }
}

void tool_move(int x, int y) {
  switch (Editing.current_tool) {
  // Move and Create Vertex report an internal error when nothing is running, so they may be called
  // only during an operation. Zoom In also accepts movement while idle.
  case TOOL_MOVE: t_move_mmove(x, y); break;
  case TOOL_ZOOMIN: zoom_move(x, y); break;
  case TOOL_CREATEVERTEX: create_vertex_move(x, y); break;
  default: break;
  }
}

void tool_escape() {
  switch (Editing.current_tool) {
  case TOOL_MOVE:
    // The zeros are not used, because a cancel goes back to move_origin. Unlike the right button,
    // ESC with nothing held does nothing here.
    if (Editing.Pgy || Editing.Pker || Editing.Psp)
      move_end(false, 0, 0);
    break;
  case TOOL_ZOOMIN: zoom_cancel(); break;
  case TOOL_CREATEVERTEX: t_create_vert_nyomva_esc(); break;
  default: break;
  }
}

void tool_space() {
  // swap itself does nothing unless a polygon is held, so the key may come at any time.
  if (Editing.current_tool == TOOL_CREATEVERTEX)
    swap();
}

void tool_enter() {
  if (Editing.current_tool != TOOL_CREATEVERTEX)
    return;
  // Turns the building direction round but leaves the floating vertex where it is, unlike swap. It
  // also works while idle, and the direction then applies to the next existing polygon picked; a
  // new polygon sets it to forward.
  Editing.forward = !Editing.forward;
  // The two edges at the floating vertex are drawn differently depending on the direction, so a
  // held polygon has to be redrawn.
  if (Editing.Pgy && !Editing.Egypont)
    Ed.redraw_area = true;
}
