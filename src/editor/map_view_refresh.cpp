// The editor's map view on the display: a new page of the map is drawn on
// the hidden display page and then shown; the cursor is moved by putting the
// cursor image with XORPut.
#include "editor/editor_state.h"
#include "editor/map_view.h"
#include "map/map_grid.h"
#include "platform/graph/graph.h"
#include "tiles/tile_library.h"

namespace editor {

void RefreshView() {
    auto& st = State;
    bool redrawn = false;
    // A new page (or a request by DrawnPageX = 1000) is drawn on the hidden
    // display page and then shown whole; that page carries no cursor yet.
    if (st.DrawnPageX != st.ViewPageX || st.DrawnPageY != st.ViewPageY) {
        st.CurrentPage = st.CurrentPage == 0 ? 1 : 0;
        redrawn = true;
        st.DrawnPageX = st.ViewPageX;
        st.DrawnPageY = st.ViewPageY;
        platform::SetActivePage(st.CurrentPage);
        DrawMapPage(platform::ActiveCanvas(), map::Grid, st.ViewPageX, st.ViewPageY,
                    st.EditMode == RoomMode ? LabelLayer::Room : LabelLayer::Trap, tiles::Table);
        platform::SetVisualPage(st.CurrentPage);
    }
    // XORPut twice restores a cell, so the old cursor is taken away by putting
    // it again; a cursor that did not move is put back where it was.
    if (!redrawn) {
        const ScreenPoint old =
            CellPosition(st.PreviousCursorX, st.PreviousCursorY, st.DrawnPageX, st.DrawnPageY);
        platform::PutImage(old.X, old.Y, tiles::CursorImage(), platform::XORPut);
    }
    const ScreenPoint now = CellPosition(st.CursorX, st.CursorY, st.DrawnPageX, st.DrawnPageY);
    platform::PutImage(now.X, now.Y, tiles::CursorImage(), platform::XORPut);
}

}  // namespace editor
