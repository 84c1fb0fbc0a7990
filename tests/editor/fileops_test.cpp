// The editor's file commands: the file list, Save As with its questions, Save Locked, Save and Play.
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/editorfix.h"
#include "level/topol.h"
#include "leveleditor/editor.h"
#include "leveleditor/fileops.h"
#include "state/state.h"
#include "support/testsupport.h"

namespace fs = std::filesystem;
