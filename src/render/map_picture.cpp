// The whole map as one picture, drawn page by page through the map view.
#include "render/map_picture.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "editor/editor_state.h"
#include "editor/map_view.h"
#include "map/map_grid.h"
#include "tiles/tile_library.h"

namespace render {

namespace {

constexpr int PageWidth = editor::ViewColumns * tiles::CellWidth;  // 420 pixels
constexpr int PageHeight = editor::ViewRows * tiles::CellHeight;   // 300 pixels

// The view's cell loop with the labels left out: the same images put in the
// same order, so that a tile larger than a cell is covered just as it is on
// the editor's screen.
void PutCellsWithoutLabels(int pageX, int pageY) {
    auto& grid = map::Grid;
    for (int c = 1; c <= editor::ViewColumns; ++c) {
        for (int r = 1; r <= editor::ViewRows; ++r) {
            const int mx = (pageX - 1) * editor::ViewColumns + c;
            const int my = (pageY - 1) * editor::ViewRows + r;
            const int sx = (c - 1) * tiles::CellWidth;
            const int sy = (r - 1) * tiles::CellHeight;
            if (mx > grid.MapWidth || my > grid.MapHeight) {
                platform::PutImage(sx, sy, tiles::OutsideImage(), platform::CopyPut);
            } else {
                platform::PutImage(sx, sy, tiles::TileImageOf(map::GetCell(grid.TileLayer, mx, my)),
                                   platform::CopyPut);
            }
        }
    }
}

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

int DrawViewPage(int pageX, int pageY, Labels labels) {
    auto& st = editor::State;
    // Every page starts from a clear display page, as the editor's first view
    // does: a tile smaller than a cell then shows the background around it,
    // not what the page drawn before left there.
    const int hidden = 1 - st.CurrentPage;
    platform::SetActivePage(hidden);
    platform::ClearDevice();
    if (labels == Labels::None) {
        PutCellsWithoutLabels(pageX, pageY);
        return hidden;
    }

    st.EditMode = labels == Labels::Trap ? editor::TrapMode : editor::RoomMode;
    st.ViewPageX = static_cast<std::int16_t>(pageX);
    st.ViewPageY = static_cast<std::int16_t>(pageY);
    st.DrawnPageX = 1000;  // a full redraw, onto the hidden page just cleared
    st.CursorX = static_cast<std::int16_t>((pageX - 1) * editor::ViewColumns + 1);
    st.CursorY = static_cast<std::int16_t>((pageY - 1) * editor::ViewRows + 1);
    st.PreviousCursorX = st.CursorX;
    st.PreviousCursorY = st.CursorY;
    editor::RefreshView();

    // RefreshView ends by putting the cursor with XORPut on the page it drew;
    // a second identical put at the same cell restores every pixel under it.
    const editor::ScreenPoint at =
        editor::CellPosition(st.CursorX, st.CursorY, st.DrawnPageX, st.DrawnPageY);
    platform::PutImage(at.X, at.Y, tiles::CursorImage(), platform::XORPut);
    return st.CurrentPage;
}

MapPicture DrawMapPicture(Labels labels) {
    auto& grid = map::Grid;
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
            const int shown = DrawViewPage(px, py, labels);
            CopyPageCells(g.Pages[shown], px, py, picture);
        }
    }
    return picture;
}

}  // namespace render
