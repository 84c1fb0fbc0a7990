// The editor's ten tools: what a click, a drag and the keys Escape, Space and Enter do in the working area.
#pragma once

// The line shown while the tool waits for its first click.
const char* tool_idle_help(int tool);

// The main loop hands the current tool its events; positions are screen pixels.
void tool_left(int x, int y);
void tool_right(int x, int y);
void tool_move(int x, int y);  // the cursor moved while the tool draws or drags
void tool_escape();
void tool_space();
void tool_enter();
