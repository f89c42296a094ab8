// The map view: a new page of the map is drawn on the hidden display page and
// then shown; the cursor is moved by putting the cursor image with XORPut.
#include "editor/map_view.h"

#include <array>

#include "editor/editor_state.h"
#include "map/map_grid.h"
#include "platform/graph/graph.h"
#include "tiles/tile_library.h"

namespace editor {

namespace {

const map::Layer* LabelsOf(const map::MapGrid& grid, LabelLayer labels) {
    switch (labels) {
    case LabelLayer::Room: return &grid.RoomLayer;
    case LabelLayer::Trap: return &grid.TrapLayer;
    case LabelLayer::None: break;
    }
    return nullptr;
}

}  // namespace

ScreenPoint CellPosition(int x, int y, int drawnPageX, int drawnPageY) {
    return {((x - 1) - (drawnPageX - 1) * ViewColumns) * tiles::CellWidth,
            ((y - 1) - (drawnPageY - 1) * ViewRows) * tiles::CellHeight};
}

std::string NumberText(int value) { return std::to_string(value); }

const std::string& CellLabel(std::int8_t value) {
    static const std::array<std::string, 256> labels = [] {
        std::array<std::string, 256> all;
        for (int v = -128; v <= 127; ++v) all[static_cast<std::size_t>(v + 128)] = NumberText(v);
        return all;
    }();
    return labels[static_cast<std::size_t>(value + 128)];
}

void DrawMapPage(const map::MapGrid& grid, int pageX, int pageY, LabelLayer labels,
                 const tiles::TileImageTable& table, int targetPage) {
    const map::Layer* numbers = LabelsOf(grid, labels);
    platform::SetActivePage(targetPage);
    for (int c = 1; c <= ViewColumns; ++c) {
        for (int r = 1; r <= ViewRows; ++r) {
            const int mx = (pageX - 1) * ViewColumns + c;
            const int my = (pageY - 1) * ViewRows + r;
            const int sx = (c - 1) * tiles::CellWidth;
            const int sy = (r - 1) * tiles::CellHeight;
            if (mx > grid.MapWidth || my > grid.MapHeight) {
                platform::PutImage(sx, sy, tiles::OutsideImageIn(table), platform::CopyPut);
                continue;
            }
            platform::PutImage(sx, sy,
                               tiles::TileImageIn(table, map::GetCell(grid.TileLayer, mx, my)),
                               platform::CopyPut);
            if (numbers != nullptr) {
                platform::OutTextXY(sx + LabelOffset, sy + LabelOffset,
                                    CellLabel(map::GetCell(*numbers, mx, my)));
            }
        }
    }
}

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
        DrawMapPage(map::Grid, st.ViewPageX, st.ViewPageY,
                    st.EditMode == RoomMode ? LabelLayer::Room : LabelLayer::Trap, tiles::Table,
                    st.CurrentPage);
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
