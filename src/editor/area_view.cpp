// The view drawn again in place.
#include "editor/area_view.h"

#include "editor/editor_state.h"
#include "editor/map_view.h"
#include "map/map_grid.h"
#include "platform/graph/graph.h"
#include "tiles/tile_library.h"

namespace editor {

void RedrawShownView() {
    auto& st = State;
    // A new page is still to come: RefreshView draws it whole.
    if (st.DrawnPageX != st.ViewPageX || st.DrawnPageY != st.ViewPageY) return;
    platform::SetActivePage(st.CurrentPage);
    DrawMapPage(platform::ActiveCanvas(), map::Grid, st.DrawnPageX, st.DrawnPageY,
                st.EditMode == RoomMode ? LabelLayer::Room : LabelLayer::Trap, tiles::Table);
    const ScreenPoint at =
        CellPosition(st.PreviousCursorX, st.PreviousCursorY, st.DrawnPageX, st.DrawnPageY);
    platform::PutImage(at.X, at.Y, tiles::CursorImage(), platform::XORPut);
}

}  // namespace editor
