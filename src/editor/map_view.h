#pragma once
// The map view: 14 x 12 cells of the map, one whole page at a time.
#include <string>

namespace editor {

constexpr int ViewColumns = 14;
constexpr int ViewRows = 12;
constexpr int LabelOffset = 10;  // pixels from a cell's corner to its number

struct ScreenPoint {
    int X;
    int Y;
};

// Where map cell (x, y) stands on screen while the display shows `DrawnPage`.
ScreenPoint CellPosition(int x, int y, int drawnPageX, int drawnPageY);

// The decimal form of a number, minus sign when negative, no leading spaces.
std::string NumberText(int value);

// Brings the screen up to date with ViewPage, EditMode and the cursor.
void RefreshView();

}  // namespace editor
