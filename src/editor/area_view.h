#pragma once
// After an edit of a whole area (a paste, a cut, a move, a fill), the view is
// drawn anew in place on the shown page, with the cells as they now are: the
// window then sends only the view, not the whole page a flip would.
namespace editor {

// Draws the shown view page again on CurrentPage, the cursor put back where
// RefreshView will take it away from (PreviousCursor).
void RedrawShownView();

}  // namespace editor
