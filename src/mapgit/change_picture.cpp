// Two maps side by side with chosen cells framed.
#include "mapgit/change_picture.h"

#include <algorithm>
#include <cstring>

namespace mapgit {

namespace {

// Frames chosen cells of a drawn map and joins two such pictures into one. FramedMapPicture draws
// a map and hands the picture to FrameCells, which turns cell numbers into pixels and paints four
// strips a cell through FillRect; SideBySide then joins two finished pictures. FillRect takes
// inclusive corners and cuts them to the picture, so a frame that runs over an edge is painted
// only as far as the picture goes.
void FillRect(render::MapPicture& picture, int left, int top, int right, int bottom, int color) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, picture.Width - 1);
    bottom = std::min(bottom, picture.Height - 1);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            picture.Pixels[static_cast<std::size_t>(y) * picture.Width + x] =
                static_cast<std::uint8_t>(color);
}

}  // namespace

void FrameCells(render::MapPicture& picture, const std::vector<CellBlock>& blocks) {
    for (const CellBlock& block : blocks) {
        for (int y = block.Top; y <= block.Bottom; ++y) {
            for (int x = block.Left; x <= block.Right; ++x) {
                // Cells count from 1 and pixels from 0: with cells of 30 x 25 pixels, cell (3, 2)
                // covers 60..89 across and 25..49 down.
                const int left = (x - 1) * tiles::CellWidth;
                const int top = (y - 1) * tiles::CellHeight;
                if (left >= picture.Width || top >= picture.Height) continue;
                const int right = left + tiles::CellWidth - 1;
                const int bottom = top + tiles::CellHeight - 1;
                FillRect(picture, left, top, right, top + FrameWidth - 1, FrameColor);
                FillRect(picture, left, bottom - FrameWidth + 1, right, bottom, FrameColor);
                FillRect(picture, left, top, left + FrameWidth - 1, bottom, FrameColor);
                FillRect(picture, right - FrameWidth + 1, top, right, bottom, FrameColor);
            }
        }
    }
}

render::MapPicture SideBySide(const render::MapPicture& left, const render::MapPicture& right) {
    render::MapPicture both;
    // The gap stands only between two pictures that both have width; when one is empty, the other
    // starts at column 0 and takes the whole width.
    const bool gap = left.Width > 0 && right.Width > 0;
    both.Width = left.Width + (gap ? GapWidth : 0) + right.Width;
    both.Height = std::max(left.Height, right.Height);
    // Filling everything with the gap's colour first leaves only the maps' own rows to copy below.
    both.Pixels.assign(static_cast<std::size_t>(both.Width) * both.Height,
                       static_cast<std::uint8_t>(GapColor));
    const int rightLeft = left.Width + (gap ? GapWidth : 0);
    for (int y = 0; y < both.Height; ++y) {
        std::uint8_t* row = &both.Pixels[static_cast<std::size_t>(y) * both.Width];
        if (y < left.Height)
            std::memcpy(row, &left.Pixels[static_cast<std::size_t>(y) * left.Width],
                        static_cast<std::size_t>(left.Width));
        if (y < right.Height)
            std::memcpy(row + rightLeft, &right.Pixels[static_cast<std::size_t>(y) * right.Width],
                        static_cast<std::size_t>(right.Width));
    }
    return both;
}

render::MapPicture FramedMapPicture(const map::MapGrid& grid, const std::vector<CellBlock>& framed,
                                    render::Labels labels, const tiles::TileImageTable& table) {
    if (grid.MapWidth <= 0 || grid.MapHeight <= 0) return {};
    render::MapPicture picture = render::DrawMapPicture(grid, labels, table);
    FrameCells(picture, framed);
    return picture;
}

}  // namespace mapgit
