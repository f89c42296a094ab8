// The whole map as one picture, drawn page by page through the map view.
#include "render/map_picture.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "editor/map_view.h"
#include "map/map_grid.h"
#include "tiles/tile_library.h"

namespace render {

namespace {

constexpr int PageWidth = editor::ViewColumns * tiles::CellWidth;  // 420 pixels
constexpr int PageHeight = editor::ViewRows * tiles::CellHeight;   // 300 pixels

}  // namespace

int PagesFor(int cells, int cellsPerPage) {
    return cells <= 0 ? 0 : (cells + cellsPerPage - 1) / cellsPerPage;
}

void CopyPageCells(const platform::Page& page, int pageX, int pageY, MapPicture& picture) {
    const int left = (pageX - 1) * PageWidth;
    const int top = (pageY - 1) * PageHeight;
    const int width = std::min(PageWidth, picture.Width - left);
    const int height = std::min(PageHeight, picture.Height - top);
    if (width <= 0 || height <= 0) return;
    for (int y = 0; y < height; ++y) {
        std::memcpy(&picture.Pixels[static_cast<std::size_t>(top + y) * picture.Width + left],
                    &page.Pixels[static_cast<std::size_t>(y) * platform::ScreenWidth],
                    static_cast<std::size_t>(width));
    }
}

int DrawViewPage(const map::MapGrid& grid, int pageX, int pageY, Labels labels,
                 const tiles::TileImageTable& table) {
    // Every page starts from a clear display page, as the editor's first view
    // does: a tile smaller than a cell then shows the background around it,
    // not what the page drawn before left there.
    const int hidden = 1 - platform::Graph.VisualPage;
    platform::SetActivePage(hidden);
    platform::ClearDevice();
    editor::DrawMapPage(grid, pageX, pageY, labels, table, hidden);
    return hidden;
}

MapPicture DrawMapPicture(const map::MapGrid& grid, Labels labels,
                          const tiles::TileImageTable& table) {
    auto& g = platform::Graph;
    assert(grid.MapWidth > 0 && grid.MapHeight > 0 && "an empty map has no picture");

    MapPicture picture;
    picture.Width = grid.MapWidth * tiles::CellWidth;
    picture.Height = grid.MapHeight * tiles::CellHeight;
    picture.Pixels.assign(static_cast<std::size_t>(picture.Width) * picture.Height, 0);

    const int pagesAcross = PagesFor(grid.MapWidth, editor::ViewColumns);
    const int pagesDown = PagesFor(grid.MapHeight, editor::ViewRows);
    for (int py = 1; py <= pagesDown; ++py) {
        for (int px = 1; px <= pagesAcross; ++px) {
            const int shown = DrawViewPage(grid, px, py, labels, table);
            CopyPageCells(g.Pages[shown], px, py, picture);
        }
    }
    return picture;
}

}  // namespace render
