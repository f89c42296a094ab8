#pragma once
// The mouse on the map view and the sidebar: a click moves the cursor, a drag
// places the current tile in every cell it passes (Ctrl: stores the room or
// trap number by mode), Shift+drag fills the rectangle from press to release,
// the right button takes a cell's tile, the wheel steps the tile (Shift: the
// counter), and a click on the tile preview opens the palette. Cells beyond
// the map's edge take nothing.
#include "platform/display.h"

namespace editor {

// The map cell under screen pixel (x, y) while DrawnPage is shown, counted
// on past the view's edges (the view's cells are those of DrawnPage).
struct MapCell {
    int X;
    int Y;
};
MapCell MapCellAt(int x, int y);

// True when the cell is one of the map's and on the page the view shows.
bool OnShownMap(MapCell cell);

// The cell of view page (pageX, pageY) on the map nearest to `cell`.
MapCell NearestOnPage(MapCell cell, int pageX, int pageY);

void PointerDown(const platform::InputEvent& input);
void PointerMove(const platform::InputEvent& input);
void PointerUp(const platform::InputEvent& input);
void WheelTurned(const platform::InputEvent& input);

// Takes a rectangle's outline off the view (before the view moves a page).
void HideDragFrame();

// Ends a drag before any other input is carried out: the cells a path drag
// changed stay, as one undo step; a rectangle not yet released is given up.
void EndDrag();

}  // namespace editor
