#pragma once
// The selection: a rectangle of cells spanned from the cursor by Shift+arrow
// keys or by a right-button drag, shown by an outline put by exclusive or
// over the view. A right click without a drag still takes the cell's tile
// (with Ctrl: its room or trap number, by mode); a left-button drag that
// starts inside the selection moves its cells. Any old key, and a click
// outside it, gives it up; it outlives the new actions (copy, cut, paste).
#include "platform/display.h"

namespace editor {

// A rectangle of map cells, corners included.
struct CellRect {
    int Left = 1;
    int Top = 1;
    int Right = 1;
    int Bottom = 1;
    int Width() const { return Right - Left + 1; }
    int Height() const { return Bottom - Top + 1; }
};

bool HasSelection();

// The selection's cells that are on the map; without a selection, the
// cursor's cell. Never empty on a map of at least one cell.
CellRect SelectedCells();

// Makes `cells` the selection, its anchor at the top left.
void SelectCells(CellRect cells);
void GiveUpSelection();

// Shift+arrow (its scan code): the cursor moves as the arrow moves it, and
// the selection spans from where the first of them found it to the cursor.
void ExtendSelection(int scanCode);

// The outline is on the view between one input and the next: put at the end
// of RefreshView (not over an overlay), taken away before the next input is
// carried out, so that nothing drawn meanwhile meets it.
void ShowSelectionOutline();
void HideSelectionOutline();

// The mouse's part in the selection: true when the input was the
// selection's (a right button's press, move and release; a left press
// inside the selection and that drag's moves and release), and then the
// pointer's own procedures are not called.
bool SelectionPointerDown(const platform::InputEvent& input);
bool SelectionPointerMove(const platform::InputEvent& input);
bool SelectionPointerUp(const platform::InputEvent& input);

// Any other input ends a drag of the selection first: a span keeps what it
// spanned, a move not yet released is given up.
void EndSelectionDrag();

}  // namespace editor
