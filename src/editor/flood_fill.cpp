// Flood fill by the tile layer's regions, one undo step each.
#include "editor/flood_fill.h"

#include <cstdint>
#include <string>

#include "editor/area_view.h"
#include "editor/editor_state.h"
#include "editor/messages.h"
#include "editor/undo.h"

namespace editor {

// Collects the connected cells of one tile breadth first and writes a tile, room or trap number
// into them. The search finishes before the first cell is changed, so a tile fill cannot disturb
// the comparison that shapes its own region.
std::vector<MapCell> TileRegion(const map::MapGrid& grid, int x, int y) {
    std::vector<MapCell> region;
    if (x < 1 || y < 1 || x > grid.MapWidth || y > grid.MapHeight) return region;
    const std::int8_t tile = map::GetCell(grid.TileLayer, x, y);
    std::vector<bool> seen(std::size_t(map::MaxMapSize * map::MaxMapSize), false);
    const auto mark = [&](int cx, int cy) {
        if (cx < 1 || cy < 1 || cx > grid.MapWidth || cy > grid.MapHeight) return;
        // One slot per cell, column by column: cell (2, 3) gets MaxMapSize + 2.
        const std::size_t at = std::size_t((cx - 1) * map::MaxMapSize + (cy - 1));
        if (seen[at] || map::GetCell(grid.TileLayer, cx, cy) != tile) return;
        // Marked when listed, not when visited, so a cell reached from several neighbours enters
        // once and the loop ends.
        seen[at] = true;
        region.push_back({cx, cy});
    };
    mark(x, y);
    // The region is its own list of cells to visit: each cell's neighbours
    // are marked as it comes, until no new cell is added.
    for (std::size_t next = 0; next < region.size(); ++next) {
        // A copy, since mark may grow the vector and leave a reference into it dangling.
        const MapCell c = region[next];
        mark(c.X - 1, c.Y);
        mark(c.X + 1, c.Y);
        mark(c.X, c.Y - 1);
        mark(c.X, c.Y + 1);
    }
    return region;
}

namespace {

void FillRegion(std::uint8_t layer, int value, const char* what) {
    auto& st = State;
    const std::vector<MapCell> region = TileRegion(map::Grid, st.CursorX, st.CursorY);
    if (region.empty()) return;
    for (const MapCell& c : region) ChangeCell(layer, c.X, c.Y, value);
    CommitStep();
    RedrawShownView();
    Say("filled " + std::to_string(region.size()) + (region.size() == 1 ? " cell" : " cells") +
        " with " + what + " " + std::to_string(map::LowByte(value)));
}

}  // namespace

void FloodFillTile() { FillRegion(TileCells, State.CurrentTile, "tile"); }

// The region still follows equal tiles; differing room or trap numbers inside it don't stop the
// fill and are overwritten.
void FloodFillCounter() {
    auto& st = State;
    if (st.EditMode == RoomMode) {
        FillRegion(RoomCells, st.CurrentRoom, "room");
    } else {
        FillRegion(TrapCells, st.CurrentTrap, "trap");
    }
}

}  // namespace editor
