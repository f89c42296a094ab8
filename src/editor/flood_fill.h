#pragma once
// Flood fill: the region of a cell's tile is the cell and every cell of the
// same tile reached from it through their edges (not their corners), over
// the whole map. Found with a list of cells to visit, never by recursion.
#include <vector>

#include "editor/pointer.h"
#include "map/map_grid.h"

namespace editor {

// The region of cell (x, y) of `grid`, the start first; empty for a cell
// off the map.
std::vector<MapCell> TileRegion(const map::MapGrid& grid, int x, int y);

// Ctrl+F: the current tile in every cell of the cursor cell's region.
void FloodFillTile();
// Ctrl+Shift+F: the counter (room or trap number, by mode) in every cell of
// the cursor cell's region.
void FloodFillCounter();

}  // namespace editor
