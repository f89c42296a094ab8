#pragma once
// What the editor draws over the map view for a moment: the tile palette
// (F2), the overview of the whole map (F4) and the help (F1). The view's
// pixels are kept when one opens and put back when it closes, so the view is
// then as it was.
#include <cstdint>

#include "platform/display.h"

namespace editor {

// The palette's grid: every slot of the tile library in a cell of its own.
constexpr int PaletteColumns = 14;
constexpr int PaletteRows = 10;

// Draws the overlay over the view on the shown page (PaletteOverlay,
// OverviewOverlay or HelpOverlay); one open before is closed first.
void OpenOverlay(std::uint8_t overlay);

// Puts the view back as it was before the overlay opened.
void CloseOverlay();

// The input while an overlay is open. A click on the palette's tile chooses
// it; a click on the overview's cell moves the cursor and the view there; any
// key (and a click on the help) closes the overlay without being carried out.
void HandleOverlayInput(const platform::InputEvent& input);

// The pointer over the open palette, no button held: the line under its
// help names the tile under the pointer, its number and its file in the
// tile list, and says nothing while the pointer is on no tile.
void NamePaletteTile(int x, int y);

// The tile of the palette's cell under screen pixel (x, y); false for a
// pixel on no slot.
bool PaletteTileAt(int x, int y, int& tile);

// The overview's size of a map cell: whole pixels, the largest that show the
// whole map in the view, at most a cell's own size.
struct OverviewScale {
    int CellWidth;
    int CellHeight;
};
OverviewScale OverviewScaleFor(int mapWidth, int mapHeight);

}  // namespace editor
