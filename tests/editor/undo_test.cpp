// Undo and redo: twenty edits taken back one by one and done again give the saved files back.
#include <gtest/gtest.h>

#include "editor/editorfix.h"
#include "level/topol.h"
#include "leveleditor/editor.h"
#include "leveleditor/undo.h"
#include "support/testsupport.h"
