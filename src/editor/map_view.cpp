// The map view: a new page of the map is drawn on the hidden display page and
// then shown; the cursor is moved by putting the cursor image with XORPut.
#include "editor/map_view.h"

#include "editor/editor_state.h"
#include "map/map_grid.h"
#include "platform/graph/graph.h"
#include "tiles/tile_library.h"

namespace editor {

namespace {

// The cell's tile with its room or trap number over it.
void DrawMapCell(int sx, int sy, int mx, int my) {
    const auto& st = State;
    const auto& grid = map::Grid;
    platform::PutImage(sx, sy, tiles::TileImageOf(map::GetCell(grid.TileLayer, mx, my)),
                       platform::CopyPut);
    const int label = st.EditMode == RoomMode ? map::GetCell(grid.RoomLayer, mx, my)
                                              : map::GetCell(grid.TrapLayer, mx, my);
    platform::OutTextXY(sx + LabelOffset, sy + LabelOffset, NumberText(label));
}

// Draws the whole view page `ViewPage` of the map on the active page.
void DrawViewPage() {
    const auto& st = State;
    const auto& grid = map::Grid;
    for (int c = 1; c <= ViewColumns; ++c) {
        for (int r = 1; r <= ViewRows; ++r) {
            const int mx = (st.ViewPageX - 1) * ViewColumns + c;
            const int my = (st.ViewPageY - 1) * ViewRows + r;
            const int sx = (c - 1) * tiles::CellWidth;
            const int sy = (r - 1) * tiles::CellHeight;
            if (mx > grid.MapWidth || my > grid.MapHeight) {
                platform::PutImage(sx, sy, tiles::OutsideImage(), platform::CopyPut);
            } else {
                DrawMapCell(sx, sy, mx, my);
            }
        }
    }
}

}  // namespace

ScreenPoint CellPosition(int x, int y, int drawnPageX, int drawnPageY) {
    return {((x - 1) - (drawnPageX - 1) * ViewColumns) * tiles::CellWidth,
            ((y - 1) - (drawnPageY - 1) * ViewRows) * tiles::CellHeight};
}

std::string NumberText(int value) { return std::to_string(value); }

void RefreshView() {
    auto& st = State;
    bool redrawn = false;
    // A new page (or a request by DrawnPageX = 1000) is drawn on the hidden
    // display page and then shown whole; that page carries no cursor yet.
    if (st.DrawnPageX != st.ViewPageX || st.DrawnPageY != st.ViewPageY) {
        st.CurrentPage = st.CurrentPage == 0 ? 1 : 0;
        platform::SetActivePage(st.CurrentPage);
        redrawn = true;
        st.DrawnPageX = st.ViewPageX;
        st.DrawnPageY = st.ViewPageY;
        DrawViewPage();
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
