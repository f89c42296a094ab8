#pragma once
// The editor's status in the window's title: the map's name, a mark for
// unsaved changes, a failed save, the cursor cell, the current tile with the
// file the tile list names for it, and the mode with its counter, e.g.
// "mapedit — LEVEL1.MAP * — (15, 3) — tile 12 WALL.TIL — room mode, room 3".
#include <string>

namespace editor {

std::string StatusText();

// Gives the display the status as its title when it has changed.
void ShowStatus();

}  // namespace editor
