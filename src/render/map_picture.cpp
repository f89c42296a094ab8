// The whole map as one picture, drawn page by page through the map view.
#include "render/map_picture.h"

#include <cassert>

#include "editor/map_view.h"
#include "map/map_grid.h"
#include "tiles/tile_library.h"

namespace render {

namespace {

constexpr int PageWidth = editor::ViewColumns * tiles::CellWidth;  // 420 pixels
constexpr int PageHeight = editor::ViewRows * tiles::CellHeight;   // 300 pixels

// View page (pageX, pageY) of `grid` drawn into its place in `picture`, which
// is clear there, as the editor's first view is drawn on a clear page: a tile
// smaller than a cell then shows the background around it.
void DrawViewPage(const map::MapGrid& grid, int pageX, int pageY, Labels labels,
                  const tiles::TileImageTable& table, MapPicture& picture) {
    const platform::Canvas page = platform::CanvasPart(
        CanvasOf(picture),
        {(pageX - 1) * PageWidth, (pageY - 1) * PageHeight, PageWidth, PageHeight});
    editor::DrawMapPage(page, grid, pageX, pageY, labels, table);
}

}  // namespace

platform::Canvas CanvasOf(MapPicture& picture) {
    return platform::Canvas(picture.Pixels.data(), picture.Width, picture.Height, picture.Width);
}

int PagesFor(int cells, int cellsPerPage) {
    return cells <= 0 ? 0 : (cells + cellsPerPage - 1) / cellsPerPage;
}

MapPicture DrawMapPicture(const map::MapGrid& grid, Labels labels,
                          const tiles::TileImageTable& table) {
    assert(grid.MapWidth > 0 && grid.MapHeight > 0 && "an empty map has no picture");

    MapPicture picture;
    picture.Width = grid.MapWidth * tiles::CellWidth;
    picture.Height = grid.MapHeight * tiles::CellHeight;
    picture.Pixels.assign(static_cast<std::size_t>(picture.Width) * picture.Height, 0);

    const int pagesAcross = PagesFor(grid.MapWidth, editor::ViewColumns);
    const int pagesDown = PagesFor(grid.MapHeight, editor::ViewRows);
    for (int py = 1; py <= pagesDown; ++py) {
        for (int px = 1; px <= pagesAcross; ++px)
            DrawViewPage(grid, px, py, labels, table, picture);
    }
    return picture;
}

}  // namespace render
