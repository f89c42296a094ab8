#pragma once
// Copy, cut, paste and move of a rectangle of cells, all three layers. The
// clipboard is the system's (platform/display.h), and what goes on it is text
// in the map file's own format (map/map_file.h), the rectangle as a map of
// its size: so cells go between maps, runs and a text editor and back. Each
// change to the map is one undo step.
#include <string>
#include <string_view>
#include <vector>

#include "editor/selection.h"
#include "map/map_grid.h"

namespace editor {

// The cells of `cells` of the global map as a map file of their size.
std::vector<std::uint8_t> CellsAsMapFile(CellRect cells);

// Reads clipboard text as a map file: false, and `why` in words, for text
// that is no map (no numbers, a size of 0 or above 100, too few numbers for
// its size, a word that is no number).
bool MapFileCells(std::string_view text, map::MapGrid& cells, std::string& why);

void CopySelection();  // Ctrl+C: the selection, or the cursor's cell
void CutSelection();   // Ctrl+X: copied, then tile 0, room 0, trap 0
void PasteAtCursor();  // Ctrl+V: the top left at the cursor; past the map's edge left out

// The cells of `from` moved by (dx, dy): the place they leave gets tile 0,
// room 0, trap 0, and those that land past the map's edge are left out.
void MoveCells(CellRect from, int dx, int dy);

}  // namespace editor
