// The tileset pictures: each value drawn by the view as a map of one cell,
// once as the cell's tile with no number, once as its number over a tile of
// the cleared ground.
#include "tmx/tmx_export.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "map/map_grid.h"
#include "platform/files/utf8_path.h"
#include "platform/graph/graph.h"
#include "tmx/tmx_map.h"

namespace tmx {

ExportFiles ExportFilesFor(std::string_view mapPath) {
    const std::filesystem::path map = platform::PathFromUtf8(mapPath);
    const std::string stem = platform::Utf8FromPath(map.stem());
    ExportFiles files;
    files.Map = platform::Utf8FromPath(map);
    const auto beside = [&map, &stem](const char* suffix, std::string& path, std::string& name) {
        name = stem + suffix;
        path = platform::Utf8FromPath(map.parent_path() / platform::PathFromUtf8(name));
    };
    beside("-tiles.tsx", files.TilesTsx, files.TilesTsxName);
    beside("-tiles.png", files.TilesPng, files.TilesPngName);
    beside("-numbers.tsx", files.NumbersTsx, files.NumbersTsxName);
    beside("-numbers.png", files.NumbersPng, files.NumbersPngName);
    return files;
}

namespace {

// The picture of one cell, (id % 16, id / 16), of a tileset picture.
void CopyCell(const render::MapPicture& cell, int id, render::MapPicture& picture) {
    const int left = id % TilesetColumns * tiles::CellWidth;
    const int top = id / TilesetColumns * tiles::CellHeight;
    for (int y = 0; y < tiles::CellHeight; ++y) {
        std::copy_n(&cell.Pixels[static_cast<std::size_t>(y) * tiles::CellWidth], tiles::CellWidth,
                    &picture.Pixels[static_cast<std::size_t>(top + y) * picture.Width + left]);
    }
}

render::MapPicture EmptyTilesetPicture() {
    render::MapPicture picture;
    picture.Width = TilesetColumns * tiles::CellWidth;
    picture.Height = TilesetRows * tiles::CellHeight;
    picture.Pixels.assign(static_cast<std::size_t>(picture.Width) * picture.Height, 0);
    return picture;
}

}  // namespace

TilesetPictures DrawTilesetPictures(const tiles::TileImageTable& table) {
    // For the numbers, every tile number (and the outside of the map) shows a
    // cell of the cleared ground, so that only the number is drawn on it.
    std::vector<std::uint8_t> ground(
        sizeof(platform::ImageHeader) + tiles::CellWidth * tiles::CellHeight, ClearColor);
    const platform::ImageHeader header{tiles::CellWidth, tiles::CellHeight};
    std::copy_n(reinterpret_cast<const std::uint8_t*>(&header), sizeof header, ground.begin());
    tiles::TileImageTable groundTable;
    groundTable.Slots.fill(ground.data());

    // Each value as the view draws a map of that one cell: its tile on the
    // cleared page, or its number over the ground, cut at the cell's edge by
    // the outside cells drawn after it, so that a picture larger or smaller
    // than a cell never shows in a neighbour's tile.
    TilesetPictures pictures{EmptyTilesetPicture(), EmptyTilesetPicture()};
    map::MapGrid cell;
    cell.MapWidth = 1;
    cell.MapHeight = 1;
    for (int id = 0; id < ValueCount; ++id) {
        map::SetCell(cell.TileLayer, 1, 1, id + FirstValue);
        map::SetCell(cell.RoomLayer, 1, 1, 0);
        CopyCell(render::DrawMapPicture(cell, render::Labels::None, table), id, pictures.Tiles);
        map::SetCell(cell.TileLayer, 1, 1, 0);
        map::SetCell(cell.RoomLayer, 1, 1, id + FirstValue);
        CopyCell(render::DrawMapPicture(cell, render::Labels::Room, groundTable), id,
                 pictures.Numbers);
    }
    return pictures;
}

}  // namespace tmx
