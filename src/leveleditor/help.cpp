// The texts of the editor's help pages and the boxes that show them.
#include "leveleditor/help.h"

#include "leveleditor/dialog.h"

namespace {

// Pages are plain arrays of literals, one string for each line of the box; blank strings count as
// lines too, and each page ends with at least one. Nothing ties the wording to the commands it
// describes, so a key, factor or button that changes elsewhere has to be changed here by hand. The
// order of the arrays has no effect, since Pages alone decides which row shows which text: this
// one comes first here but belongs to row 11.
const char* const General[] = {
    "GENERAL HELP",
    "",
    "The column of buttons on the left is split in two halves. The upper half holds",
    "the commands, which act as soon as you click them. The lower half holds the tools:",
    "click one to select it, then use it with the mouse in the big area on the right.",
    "The line at the top of the screen tells in a few words what the current tool",
    "expects from you next.",
    "Click any button with the right mouse button to read its help page.",
    "Every change of the level can be undone with Ctrl+Z and redone with Ctrl+Y,",
    "step by step, even after the level was saved.",
    "",
    "Load the tutor1.lev file to take a first look on a level design.",
    "",
};
const char* const Exit[] = {
    "With the Exit button you can exit the editor.",
    "If the level has changes that are not saved yet, the editor asks first",
    "whether you really want to leave them behind.",
    "",
};
// The factor of one and a half is spelled out in words, so it has to follow the zoom step of the
// command.
const char* const Zoomout[] = {
    "With the Zoom Out button you can make larger the view window of the editor.",
    "Each click shows one and a half times as much of the level as before.",
    "The key Z does the same.",
    "",
};
// The name is typed without extension because the code keeps level names that way: betolt() adds
// ".lev" itself, and LEVELNAMEMAX counts the characters before it.
const char* const Save[] = {
    "With the Save button you can save the content of the editor to a level file.",
    "If the level has no file name yet, the Save As dialog asks for one.",
    "Type the name without extension and path: the editor adds .LEV to it",
    "and puts the file into the current level directory.",
    "Saving also checks the topology of the level.",
    "The key S does the same.",
    "",
};
// Row 3 of Pages, while Save is row 4: on the button column the two stand the other way round than
// in this file.
const char* const Saveas[] = {
    "With the Save As button you can save the content of the editor to a level file",
    "under a new name. Type the name without extension and path: the editor adds",
    ".LEV to it and puts the file into the current level directory.",
    "If a file of that name exists already, the editor asks before it overwrites it.",
    "With the SAVE LOCKED button the file is saved locked: it can be played,",
    "but it can never be opened in the editor again. Keep an unlocked copy",
    "of your level if you want to change it later. The editor goes on",
    "with the name it had before.",
    "Read the EDITOR.TXT file for more about locked files.",
    "",
};
// The list described here is the one read_file_list() fills, with at most MAXFILELIST names.
const char* const Open[] = {
    "With the Open button you can open a level file in the editor.",
    "A list of the level files appears. Click the name of the file you want,",
    "or choose it with the Up and Down keys and press Enter.",
    "The long buttons above and below the list, and the keys PageUp and PageDown,",
    "move through the list by a whole page. Esc closes the list without opening a file.",
    "To start a new file with a name of your own, click New and then Save As,",
    "and type the name there.",
    "The key O does the same as this button.",
    "",
};
const char* const New[] = {
    "With the New button you can start to edit a new level file in the editor.",
    "",
};
const char* const Saveplay[] = {
    "With the Save and Play button you can try out the level that you are currently editing.",
    "The level is saved first; if it has topology errors you cannot ride it.",
    "After the ride you are back in the editor. The key P does the same.",
    "",
};
const char* const Zoomfill[] = {
    "With the Zoom Fill button you can make the view window fit the entire content of",
    "the level, so that every polygon, object and picture is in sight.",
    "",
};
const char* const Checktopology[] = {
    "With the Check Topology button you can check the level you are editing for any",
    "errors: crossing lines, objects outside the level and a start object in the ground.",
    "The first error found is explained in a box, and then the view zooms onto it.",
    "A level with errors can be saved, but it cannot be played.",
    "Saving checks the topology too.",
    "",
};
const char* const Properties[] = {
    "With the Properties button you can set four level properties:",
    "the background texture (the sky) and the foreground texture (the ground),",
    "the name of the level, where you can also name yourself as its designer,",
    "and the name of the LGR file that holds the pictures and textures of the level.",
    "Click a field to change it.",
    "",
};
// The promise that hidden things cannot be picked depends on the searches being given the
// Viewflags, as look_under_cursor() does when it calls nearest_vertex() and nearest_picture().
// Objects have no such flag, so they are not named here.
const char* const Viewoptions[] = {
    "With the View Options button you can chooses what type of things should be displayed",
    "in the editor: polygons, grass polygons and pictures. What is hidden cannot be picked.",
    "",
};
// The three things to grab match the three searches look_under_cursor() makes for this tool:
// vertex, object and picture. Two blank strings close the page, and both count, which makes it 10
// lines long.
const char* const Move[] = {
    "With the Move tool you can move vertices, objects and pictures",
    "of the level. Click the left button near a vertex, the centre of an object",
    "or the left-up corner of a picture to grab it, move the mouse, and click",
    "the left button again to put it down. Esc or the right button cancels the move",
    "and puts the grabbed thing back where it was.",
    "Click the right button near a polygon's vertex, a food object or a picture",
    "to set its properties. Start, exit and killer objects have no properties.",
    "A move can be undone with Ctrl+Z and redone with Ctrl+Y.",
    "",
    "",
};
const char* const Zoomin[] = {
    "With the Zoom In tool you can zoom the view window into any part of the window",
    "Click the left button at one corner of the part you want to see,",
    "then at the opposite corner. Esc or the right button cancels the first corner.",
    "The whole part you marked will then fill the view window.",
    "",
};
// With its blank strings this page has 19 lines, exactly HELPMAXLINES. One more line stops the
// build at the static_assert in P, so new text here needs a cut elsewhere on the page, or a higher
// limit once the dialog box is known to hold it.
const char* const Createvertex[] = {
    "With the Create Vertex tool you can create new vertices. If you click the left",
    "button near a vertex, you add new vertices to that polygon: a new vertex follows",
    "the mouse, and every click of the left button places it and starts the next one.",
    "One of the two lines next to the moving vertex is dashed: that is the side",
    "where the next vertex will be added. Space and Enter change that side.",
    "",
    "If you click away from every vertex, you start a new polygon: click its second",
    "point, then add the others the same way.",
    "Esc or the right button finishes: the moving vertex is deleted. A new polygon",
    "that has only two points by then is removed.",
    "",
    "Grass polygons: make a polygon a grass polygon in its properties (right button",
    "with the Move tool). A grass polygon is not ground: its longest line is inactive,",
    "and its other lines give the lower border of the grass that grows over the",
    "ground. Draw it so that it runs along the ground where you want grass.",
    "",
    "A level whose lines cross each other cannot be played: use the",
    "Check Topology button to find such errors.",
    "",
};
// The minimum of three vertices is also a rule of the drawing code: osszrajz() stops with an
// internal error on a polygon with fewer than MINPONT.
const char* const Deletevertex[] = {
    "With the Delete Vertex tool you can delete vertices. Just click the left mouse",
    "button near the vertex you want to delete.",
    "Every polygon keeps at least three vertices: to delete a whole polygon,",
    "use the Delete Polygon tool.",
    "",
};
const char* const Deletepolygon[] = {
    "With the Delete Polygon tool you can delete polygons. Just click the left mouse",
    "button near any vertex of the polygon you want to delete.",
    "The last polygon of a level cannot be deleted.",
    "",
};
// The letters have to match the glyphs that kerekrajz() draws from its stroke tables.
const char* const Createfood[] = {
    "With the Create Food tool you can create new food objects. Just click the left",
    "button where you want the new food. In the editor every object shows a letter:",
    "F for food, K for killer, S for start and E for exit.",
    "A food object can also change the gravity when it is eaten: set it with",
    "the right button of the Move tool.",
    "",
};
const char* const Createkiller[] = {
    "With the Create Killer tool you can create new killer objects. Just click the left",
    "button where you want the new killer. Killers show the letter K.",
    "",
};
const char* const Deleteobject[] = {
    "With the Delete Object tool you can delete food and killer objects. Just click the left",
    "button near the centre of the object you want to delete.",
    "The start object (S) and the exit object (E) cannot be deleted:",
    "move them with the Move tool instead.",
    "",
};
// S, G and U are the letters clipletter() puts into the info box, so both places must use the same
// ones. The choice between a normal picture and a texture with a mask is kept by
// tolt_pickasprite(), which empties the fields of one kind when the other is filled. At 16 lines
// the page has room for three more.
const char* const Createpicture[] = {
    "With the Create Picture tool you can create new pictures. Just click the left",
    "button where the left-up corner of the new picture should be.",
    "Click the right button to choose what to place: a normal picture of the LGR file,",
    "or a texture seen through a mask.",
    "",
    "Every picture has two properties, which you set with the right button",
    "of the Move tool:",
    "The distance (1-999) tells which pictures hide others: a picture with a smaller",
    "distance is drawn in front of one with a larger distance.",
    "The clipping tells where the picture can be seen:",
    "S-Sky: only over the sky,",
    "G-Ground: only over the ground,",
    "U-Unclipped: everywhere.",
    "The LGR file gives every picture its default distance and clipping.",
    "Pictures have no effect on the ride: they only decorate.",
    "",
};
const char* const Deletepicture[] = {
    "With the Delete Picture tool you can delete pictures. Just click the left",
    "button near the left-up corner of the picture you want to delete.",
    "",
};

// A view of one page that owns nothing: lines points into one of the static arrays above, so it
// stays valid for the whole run and must not be freed.
struct page {
  const char* const* lines;
  int count;
};
// N is deduced from the array, so the count in Pages follows the text without being kept by hand;
// Exit, for example, gives 4. Passing a plain pointer instead of an array would not compile.
template <int N>
constexpr page P(const char* const (&l)[N]) {
  // Tested at compile time for each array given to P. A page put into Pages as a bare pair, as the
  // blank row is, does not pass through this test.
  static_assert(N <= HELPMAXLINES, "a help page fits one box");
  return {l, N};
}

// By the row of the button column: commands 0..11, the blank row 12, tools 13..22.
const page Pages[23] = {P(Exit),       P(New),          P(Open),          P(Saveas),        P(Save),
                        P(Saveplay),   P(Checktopology), P(Properties),   P(Zoomout),       P(Zoomfill),
                        P(Viewoptions), P(General),     {nullptr, 0},     P(Move),          P(Zoomin),
                        P(Createvertex), P(Deletevertex), P(Deletepolygon), P(Createfood),  P(Createkiller),
                        P(Deleteobject), P(Createpicture), P(Deletepicture)};

} // namespace

// Hands out the page without copying it. A null result always comes with lines set to 0, for a row
// outside the table as well as for the blank row 12, whose entry is {nullptr, 0}.
const char* const* helppage(int row, int& lines) {
  // Set before the range test so that the caller's variable has a value on the early return too;
  // showhelp() passes one it has not initialised.
  lines = 0;
  // 22 is the last index of Pages. A new row needs this bound, the array size and the row numbers
  // after it changed together, and the 11 in generalhelp() too if the general page moves.
  if (row < 0 || row > 22)
    return nullptr;
  lines = Pages[row].count;
  return Pages[row].lines;
}

// A row without a page is passed over silently, so the caller may hand in the blank row between
// commands and tools without testing for it.
void showhelp(int row) {
  int n;
  const char* const* l = helppage(row, n);
  if (l)
    dialog(l, n);
}

// 11 is the position of General in Pages.
void generalhelp() { showhelp(11); }
