// The level editor's frame: the loop's own state, the screen with its button column and status lines.
#pragma once

#include <string>
#include <vector>

#include "geom/vekt2.h"
#include "leveleditor/dialog.h"

class gyuru;
struct kerek;
struct sp;
class paletta;

constexpr int ED_COMMANDROWS = 13;
constexpr int ED_TOOLROWS = 10;
constexpr int ED_ROWS = ED_COMMANDROWS + ED_TOOLROWS;
constexpr int ED_ROWHEIGHT = 19;
constexpr int ED_TOOLHELPSIZE = 100; // characters of the tool help line
constexpr unsigned char ED_MARK = 247; // colour of the shortcut marks

// Tools, numbered as their rows below the commands.
enum tooltype {
  TOOL_MOVE, TOOL_ZOOMIN, TOOL_CREATEVERTEX, TOOL_DELETEVERTEX, TOOL_DELETEPOLYGON,
  TOOL_CREATEFOOD, TOOL_CREATEKILLER, TOOL_DELETEOBJECT, TOOL_CREATEPICTURE, TOOL_DELETEPICTURE
};

// What the main loop and its tools keep beside the shared state Ed (leveleditor/edstate.h).
struct editorloop {
  int current_tool = TOOL_MOVE;
  gyuru* Pgy = nullptr;     // polygon whose vertex is being moved or created
  int edit_vertex = 0;
  bool forward = true;      // new vertices go after edit_vertex; the side of the dashed edge
  kerek* Pker = nullptr;    // object being moved
  sp* Psp = nullptr;        // picture being moved
  bool Egypont = false;     // egy pont: the first point of a new polygon is placed
  bool zoom_first_corner = false;
  vekt2 move_origin;
  int firstx = 0, firsty = 0;   // first point of a new polygon (screen)
  int rubberx = 0, rubbery = 0; // end of its rubber line
  int zoomx1 = 0, zoomy1 = 0, zoomx2 = 0, zoomy2 = 0;
  char toolhelptext[ED_TOOLHELPSIZE + 1] = {};
  char infocache[3][10] = {}; // picture, texture and mask names now in the info box
};
extern editorloop Editing;

// Runs the editor until the user leaves it; the caller sets Editorrunning around it.
void editor();
// Start-up: builds the editor palette, sends the messages to the dialog box, hooks the menu's Editor row.
void editor_install();
extern paletta* Peditorpal;
// The editor palette's 768 bytes of 6-bit components.
void editor_palette_table(unsigned char* pal6);

bool operation_in_progress();
// Rebuilds the working area and top bar; full also the button column.
void redraw(bool full);
// Stores a text of at most ED_TOOLHELPSIZE characters (null keeps the old one) and shows the line.
void toolhelp(const char* text);
void idle_toolhelp(); // the idle help line of the current tool
void object_info(int tipus, int gravity, int animation);
void picture_info(const char* picture, const char* texture, const char* mask, int distance, int clipping);
// The level's completed levels gate: true when the current player may use the editor.
int completed_levels();
void screenshot();
// The cursor moved to (x, y) with nothing in progress: the target cross and the info box.
void look_under_cursor(int x, int y);
void infobox_reset();

// What the editor put before the user, in order (tests read it): each box of its own
// as its lines joined by '|', "saveas" or "saveas|locked", "ride|" and the file name.
extern std::vector<std::string> Editorlog;
void editorlog(const char* const* lines, int count);

// The dialog box, noted in the log first.
template <class... T>
int say(const char* first, T... rest) {
  const char* lines[] = {first, rest...};
  int n = 0;
  while (n < int(sizeof lines / sizeof lines[0]) && lines[n])
    n++;
  editorlog(lines, n);
  return dialog(lines, n);
}

// Back to the state of program start (tests).
void editor_reset();
