// The parts the editor's own dialogs are drawn from, and their OK/Cancel answer.
#pragma once

#include <cstddef>
#include <functional>

#include "leveleditor/dialog.h"

struct edpoll;

// Text of the small font; nothing without the font, as under a test without fonts.
void dialogtext(pic8* p, int x, int y, const char* s);
void dialogcentered(pic8* p, int cx, int y, const char* s);
void dialogbutton(pic8* p, const boxrect& b, const char* label);
// A white value field with its text centred, or from the left for a name.
void dialogfield(pic8* p, const boxrect& b, const char* s, bool fromleft = false);
// The OK and CANCEL buttons of a dialog.
void dialogbuttons(pic8* p, const boxrect& ok, const boxrect& cancel);
// Shows the rectangle of the editor screen.
void dialogshow(const boxrect& b);

// What one pass said: Escape or CANCEL wins over Enter or OK.
enum class dialoganswer { none, ok, cancel };
dialoganswer dialoganswerof(const edpoll& e, const boxrect& ok, const boxrect& cancel);
// Runs a dialog until OK or CANCEL: draw() first, again after a click that click(x, y)
// took, and after accept() kept the dialog open (a refusal it told). False on cancel.
bool rundialog(const boxrect& ok, const boxrect& cancel, const std::function<void()>& draw,
            const std::function<bool(int x, int y)>& click, const std::function<bool()>& accept = nullptr);

// Copies src into dst of size bytes, cut to fit and always ended.
void copyname(char* dst, std::size_t size, const char* src);
