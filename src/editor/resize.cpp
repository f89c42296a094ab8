// The map made a new size.
#include "editor/resize.h"

#include <algorithm>
#include <string>

#include "editor/editor_state.h"
#include "editor/map_view.h"
#include "editor/messages.h"
#include "editor/undo.h"
#include "map/map_grid.h"

namespace editor {

// Rebuilds the cell storage from a copy of the old map: the cell at (x, y) takes what stood at (x
// - right, y - down), or 0 where that lies outside the old map or (x, y) outside the new size.
// Sizes are held to 1..MaxMapSize first. Cell changes and both sizes go into the open undo step,
// which is committed only once the size, cursor and view page are set.
void ResizeMap(int width, int height, int right, int down) {
    auto& st = State;
    auto& grid = map::Grid;
    width = std::clamp(width, 1, map::MaxMapSize);
    height = std::clamp(height, 1, map::MaxMapSize);
    const map::MapGrid old = grid;
    const map::Layer* from[3] = {&old.TileLayer, &old.RoomLayer, &old.TrapLayer};
    // Every cell of the storage, so that the cells past the new size are 0
    // and a later, larger size finds them new.
    for (int x = 1; x <= map::MaxMapSize; ++x) {
        for (int y = 1; y <= map::MaxMapSize; ++y) {
            const int ox = x - right;
            const int oy = y - down;
            const bool kept = x <= width && y <= height && ox >= 1 && oy >= 1 &&
                              ox <= old.MapWidth && oy <= old.MapHeight;
            // The layer number indexes `from`, so that array must keep the order of TileCells to
            // TrapCells. With right = 2, new column 5 reads old column 3, and columns 1 and 2
            // become 0.
            for (std::uint8_t layer = TileCells; layer <= TrapCells; ++layer) {
                ChangeCell(layer, x, y, kept ? map::GetCell(*from[layer], ox, oy) : 0);
            }
        }
    }
    auto& open = st.History.Open;
    open.Resized = width != old.MapWidth || height != old.MapHeight;
    open.WidthBefore = old.MapWidth;
    open.HeightBefore = old.MapHeight;
    open.WidthAfter = std::int16_t(width);
    open.HeightAfter = std::int16_t(height);
    grid.MapWidth = std::int16_t(width);
    grid.MapHeight = std::int16_t(height);
    // The cursor isn't shifted with the cells, only pulled back to the new edge: from column 40 to
    // 30 on a map 30 wide.
    st.CursorX = std::int16_t(std::min<int>(st.CursorX, width));
    st.CursorY = std::int16_t(std::min<int>(st.CursorY, height));
    const ViewPage page = ViewPageOf(st.CursorX, st.CursorY);
    st.ViewPageX = std::int16_t(page.X);
    st.ViewPageY = std::int16_t(page.Y);
    CommitStep();
    st.DrawnPageX = RedrawRequest;
    Say("the map is now " + std::to_string(width) + " x " + std::to_string(height) +
        ", the old cells moved " + std::to_string(right) + " right and " + std::to_string(down) +
        " down");
}

}  // namespace editor
