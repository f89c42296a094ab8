#pragma once
// The tile painter (F6): the current tile's picture enlarged over the map
// view with the 16 colours beside it. A left click or drag paints pixels in
// the chosen colour, a right click takes a pixel's colour, Ctrl+Z and Ctrl+Y
// undo and redo inside the painter, Ctrl+S writes the tile file (its old
// version kept as NAME.BAK), F6 or Esc closes it. The picture is the tile
// library's own, changed in place, so the map shows it at once; changes not
// written stay in the run and are told in the title.
#include <string>
#include <vector>

#include "editor/key_actions.h"
#include "platform/display.h"

namespace editor {

// Where the painter draws, in screen pixels of the view.
struct PainterLayout {
    int Scale = 1;  // screen pixels a side of one tile pixel
    int PictureX = 4, PictureY = 4;
    int SwatchX = 0, SwatchY = 4;  // the 16 colours, one above the other
    int SwatchWidth = 30, SwatchHeight = 15, SwatchStep = 17;
};

// The layout for a picture of width x height.
PainterLayout PainterLayoutFor(int width, int height);

// Opens the painter over the view for the current tile.
void OpenPainter();

// The input while the painter is open.
void HandlePainterInput(const platform::InputEvent& input, const KeyMeaning& meaning);

// Closes it: the map view is drawn again with the pictures as they are now.
void ClosePainter();

// The parts the title gains: the tile being painted, and the tiles painted
// and not written.
std::vector<std::string> PainterTitleParts();

// At the end of a run: a line on standard error naming the tiles painted
// and never written, whose pictures the run's end loses; nothing when none.
void TellUnsavedPaint();

// Forgets every painter change (for a new run in the same process).
void ResetPainter();

}  // namespace editor
