#pragma once
// The map view: 14 x 12 cells of the map, one whole page at a time, drawn
// on the page it is given: the editor's display page, or a picture of a
// companion program's own. The drawing needs no editor state and no device
// (its own library, mapedit_view); RefreshView is the editor's.
//
// RefreshView draws a new view page on the hidden display page when ViewPage
// differs from DrawnPage, through DrawMapPage on platform::ActiveCanvas(),
// which hands the 14 x 12 cells to platform::PutCellGridOn at once, each
// label an index into the view's 257 labels made into ink once; it shows
// that page and moves the cursor by XORPut. Every drawing on the visual page
// notes its rectangle in the device; SetVisualPage to the other page asks for
// the whole page (graph.h, TakeShownChanges).
#include <cstdint>
#include <string>

#include "map/map_grid.h"
#include "platform/graph/page.h"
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

// The map cells that view page (pageX, pageY) shows, counted from 1 as the
// map's are: columns Left to Right, rows Top to Bottom (some may lie past the
// map's edge).
struct ViewCells {
    int Left;
    int Top;
    int Right;
    int Bottom;
};
ViewCells ViewPageCells(int pageX, int pageY);

// The view page that shows map cell (x, y), for a cell from (1, 1) on.
struct ViewPage {
    int X;
    int Y;
};
ViewPage ViewPageOf(int x, int y);

// Where map cell (x, y) stands on screen while the display shows `DrawnPage`.
ScreenPoint CellPosition(int x, int y, int drawnPageX, int drawnPageY);

// The decimal form of a number, minus sign when negative, no leading spaces.
std::string NumberText(int value);

// NumberText of a cell's number, made once for each of the 256 values.
const std::string& CellLabel(std::int8_t value);

// The colour and text size of the cells' numbers; every text the editor
// draws is of that size, each drawing setting it where it draws.
constexpr int LabelInk = 15;
constexpr int LabelTextSize = 3;

// Draws view page (pageX, pageY) of `grid` with its top-left cell at (0, 0)
// of `page`: each of the 14 x 12 cells gets its tile's image from `table`,
// then its number from `labels` at LabelOffset; a cell beyond the map's edge
// gets the outside image and no number. No cursor is drawn. What lies beyond
// the page is left out.
void DrawMapPage(platform::Canvas page, const map::MapGrid& grid, int pageX, int pageY,
                 LabelLayer labels, const tiles::TileImageTable& table);

// One cell as the view draws it, its top-left pixel at (x, y) of `page`:
// `image`, and over it `number` as the cell's label.
void DrawViewCell(platform::Canvas page, int x, int y, const void* image);
void DrawViewCell(platform::Canvas page, int x, int y, const void* image, std::int8_t number);

// Brings the screen up to date with ViewPage, EditMode and the cursor.
void RefreshView();

}  // namespace editor
