// The map view: a new page of the map is drawn on the hidden display page and
// then shown; the cursor is moved by putting the cursor image with XORPut.
#include "editor/map_view.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "editor/editor_state.h"
#include "editor/messages.h"
#include "editor/selection.h"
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

namespace {

// The labels a view cell can show, made into ink once: the 256 numbers, text
// v + 128 for number v, and after them the empty label of a cell outside the map.
constexpr std::uint16_t NoLabel = 256;

const platform::LabelInks& ViewLabels() {
    static const platform::LabelInks inks = [] {
        std::array<std::string_view, NoLabel + 1> texts{};
        for (int v = -128; v <= 127; ++v)
            texts[static_cast<std::size_t>(v + 128)] = CellLabel(static_cast<std::int8_t>(v));
        return platform::MakeLabelInks(texts, LabelOffset);
    }();
    return inks;
}

}  // namespace

void DrawMapPage(const map::MapGrid& grid, int pageX, int pageY, LabelLayer labels,
                 const tiles::TileImageTable& table, int targetPage) {
    const map::Layer* numbers = LabelsOf(grid, labels);
    platform::SetActivePage(targetPage);
    // The cells column by column, each from the top, as the view has always
    // been drawn; PutCellGrid gives the page that order gives.
    std::array<const void*, ViewColumns * ViewRows> images{};
    std::array<std::uint16_t, ViewColumns * ViewRows> labelOf{};
    const void* const outside = tiles::OutsideImageIn(table);
    // A size beyond the layers' storage is refused where it is read; bounded
    // here all the same, so that no cell is read from past a layer.
    const int width = std::min<int>(grid.MapWidth, map::MaxMapSize);
    const int height = std::min<int>(grid.MapHeight, map::MaxMapSize);
    std::size_t cell = 0;
    for (int c = 1; c <= ViewColumns; ++c) {
        const int mx = (pageX - 1) * ViewColumns + c;
        const bool onMap = mx >= 1 && mx <= width;
        const auto column = static_cast<std::size_t>(onMap ? mx - 1 : 0);
        const std::int8_t* tileColumn = grid.TileLayer[column].data();
        const std::int8_t* numberColumn = numbers != nullptr ? (*numbers)[column].data() : nullptr;
        for (int r = 1; r <= ViewRows; ++r, ++cell) {
            const int my = (pageY - 1) * ViewRows + r;
            if (!onMap || my < 1 || my > height) {
                images[cell] = outside;  // and no number
                labelOf[cell] = NoLabel;
                continue;
            }
            const auto row = static_cast<std::size_t>(my - 1);
            images[cell] = tiles::TileImageIn(table, tileColumn[row]);
            if (numberColumn != nullptr)
                labelOf[cell] = static_cast<std::uint16_t>(numberColumn[row] + 128);
        }
    }
    platform::CellGrid cells;
    cells.CellWidth = tiles::CellWidth;
    cells.CellHeight = tiles::CellHeight;
    cells.Columns = ViewColumns;
    cells.Rows = ViewRows;
    cells.Images = images;
    if (numbers != nullptr) {
        cells.Labels = &ViewLabels();
        cells.LabelOf = labelOf;
    }
    cells.LabelY = LabelOffset;
    platform::PutCellGrid(cells);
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
    ShowSelectionOutline();
    ShowMessageBand();
}

}  // namespace editor
