#pragma once
// The map view: 14 x 12 cells of the map, one whole page at a time.
#include <cstdint>
#include <string>

#include "map/map_grid.h"
#include "tiles/tile_library.h"

namespace editor {

constexpr int ViewColumns = 14;
constexpr int ViewRows = 12;
constexpr int LabelOffset = 10;  // pixels from a cell's corner to its number

struct ScreenPoint {
    int X;
    int Y;
};

// Which number a cell shows over its tile.
enum class LabelLayer {
    Room,  // room numbers, as in RoomMode
    Trap,  // trap numbers, as in TrapMode
    None,  // no number: the tile pictures alone
};

// Where map cell (x, y) stands on screen while the display shows `DrawnPage`.
ScreenPoint CellPosition(int x, int y, int drawnPageX, int drawnPageY);

// The decimal form of a number, minus sign when negative, no leading spaces.
std::string NumberText(int value);

// NumberText of a cell's number, made once for each of the 256 values.
const std::string& CellLabel(std::int8_t value);

// Draws view page (pageX, pageY) of `grid` on display page `targetPage`, which
// it leaves active: each of the 14 x 12 cells gets its tile's image from
// `table`, then its number from `labels` at LabelOffset; a cell beyond the
// map's edge gets the outside image and no number. No cursor is drawn.
void DrawMapPage(const map::MapGrid& grid, int pageX, int pageY, LabelLayer labels,
                 const tiles::TileImageTable& table, int targetPage);

// Brings the screen up to date with ViewPage, EditMode and the cursor.
void RefreshView();

}  // namespace editor
