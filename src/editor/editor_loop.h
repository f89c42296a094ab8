#pragma once
// The graphic part of a run: open graphics, load tiles, edit until "E".
#include <string_view>

#include "editor/editor_state.h"

namespace editor {

// Edits the global map, the open map (map/open_map.h): its path is the file
// Ctrl+S saves to, as the closing save does, and is shown in the title. Notes
// in the open map when editing begins and how it ended.
void RunEditor();

// Everything RunEditor does before its loop: graphics opened, the tiles loaded
// on the hidden page, the start state, the sidebar on both display pages.
void StartEditor();

// Reads one key or window action (platform::ReadInput) and carries it out:
// a key by comparing its character, as the editor always has; an arrow key,
// a function key, a Ctrl chord or the mouse by their own commands.
void HandleKey();

// Ctrl+S: the map saved under its name as the closing save saves it; a
// failure is shown in the title and on standard error, and editing goes on.
void SaveNow();

}  // namespace editor
