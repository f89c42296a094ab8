#pragma once
// The graphic part of a run: open graphics, load tiles, edit until "E".
#include <string_view>

#include "editor/editor_state.h"

namespace editor {

// `mapPath` is the path of the file the map is saved to by Ctrl+S, as by the
// closing save (used whole), and is shown in the title.
void RunEditor(std::string_view mapPath = "");

// Everything RunEditor does before its loop: graphics opened, the tiles loaded
// on the hidden page, the start state, the sidebar on both display pages.
void StartEditor(std::string_view mapPath = "");

// Reads one key or window action (platform::ReadInput) and carries it out:
// a key by comparing its character, as the editor always has; an arrow key,
// a function key, a Ctrl chord or the mouse by their own commands.
void HandleKey();

// Ctrl+S: the map saved under its name as the closing save saves it; a
// failure is shown in the title and on standard error, and editing goes on.
void SaveNow();

}  // namespace editor
