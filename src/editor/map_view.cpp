// The map view's drawing: the cells of a view page handed to the grid of
// cells at once, on the page given.
#include "editor/map_view.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "map/map_grid.h"
#include "platform/graph/page.h"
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

ViewCells ViewPageCells(int pageX, int pageY) {
    return {(pageX - 1) * ViewColumns + 1, (pageY - 1) * ViewRows + 1, pageX * ViewColumns,
            pageY * ViewRows};
}

ViewPage ViewPageOf(int x, int y) { return {(x - 1) / ViewColumns + 1, (y - 1) / ViewRows + 1}; }

ScreenPoint CellPosition(int x, int y, int drawnPageX, int drawnPageY) {
    const ViewCells cells = ViewPageCells(drawnPageX, drawnPageY);
    return {(x - cells.Left) * tiles::CellWidth, (y - cells.Top) * tiles::CellHeight};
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

void DrawMapPage(platform::Canvas page, const map::MapGrid& grid, int pageX, int pageY,
                 LabelLayer labels, const tiles::TileImageTable& table) {
    const map::Layer* numbers = LabelsOf(grid, labels);
    const ViewCells shown = ViewPageCells(pageX, pageY);
    // The cells column by column, each from the top, as the view has always
    // been drawn; PutCellGridOn gives the page that order gives.
    std::array<const void*, ViewColumns * ViewRows> images{};
    std::array<std::uint16_t, ViewColumns * ViewRows> labelOf{};
    const void* const outside = tiles::OutsideImageIn(table);
    // A size beyond the layers' storage is refused where it is read; bounded
    // here all the same, so that no cell is read from past a layer.
    const int width = std::min<int>(grid.MapWidth, map::MaxMapSize);
    const int height = std::min<int>(grid.MapHeight, map::MaxMapSize);
    std::size_t cell = 0;
    for (int mx = shown.Left; mx <= shown.Right; ++mx) {
        const bool onMap = mx >= 1 && mx <= width;
        const auto column = static_cast<std::size_t>(onMap ? mx - 1 : 0);
        const std::int8_t* tileColumn = grid.TileLayer[column].data();
        const std::int8_t* numberColumn = numbers != nullptr ? (*numbers)[column].data() : nullptr;
        for (int my = shown.Top; my <= shown.Bottom; ++my, ++cell) {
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
    platform::PutCellGridOn(page, cells, LabelInk, LabelTextSize);
}

namespace {

void DrawCell(platform::Canvas page, int x, int y, const void* image, const std::uint16_t* label) {
    const void* const images[] = {image};
    platform::CellGrid cell;
    cell.X = x;
    cell.Y = y;
    cell.CellWidth = tiles::CellWidth;
    cell.CellHeight = tiles::CellHeight;
    cell.Columns = 1;
    cell.Rows = 1;
    cell.Images = images;
    if (label != nullptr) {
        cell.Labels = &ViewLabels();
        cell.LabelOf = std::span<const std::uint16_t>(label, 1);
    }
    cell.LabelY = LabelOffset;
    platform::PutCellGridOn(page, cell, LabelInk, LabelTextSize);
}

}  // namespace

void DrawViewCell(platform::Canvas page, int x, int y, const void* image) {
    DrawCell(page, x, y, image, nullptr);
}

void DrawViewCell(platform::Canvas page, int x, int y, const void* image, std::int8_t number) {
    const auto label = static_cast<std::uint16_t>(number + 128);
    DrawCell(page, x, y, image, &label);
}

}  // namespace editor
