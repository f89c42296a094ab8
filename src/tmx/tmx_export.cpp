// The tileset pictures: a map of one cell per value drawn by the view, once
// with its tile pictures and no numbers, once with its numbers over tiles of
// the cleared ground.
#include "tmx/tmx_export.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "map/map_grid.h"
#include "platform/graph/graph.h"
#include "tmx/tmx_map.h"

namespace tmx {

ExportFiles ExportFilesFor(std::string_view mapPath) {
    const std::filesystem::path map{std::string(mapPath)};
    const std::string stem = map.stem().string();
    ExportFiles files;
    files.Map = map.string();
    const auto beside = [&map, &stem](const char* suffix, std::string& path, std::string& name) {
        name = stem + suffix;
        path = (map.parent_path() / name).string();
    };
    beside("-tiles.tsx", files.TilesTsx, files.TilesTsxName);
    beside("-tiles.png", files.TilesPng, files.TilesPngName);
    beside("-numbers.tsx", files.NumbersTsx, files.NumbersTsxName);
    beside("-numbers.png", files.NumbersPng, files.NumbersPngName);
    return files;
}

TilesetPictures DrawTilesetPictures(const tiles::TileImageTable& table) {
    // One cell per value, laid out as the tileset's picture: for the tiles
    // the value as the cell's tile number; for the numbers the value as the
    // cell's room number over tile 0, whose image is the cleared ground.
    map::MapGrid values;
    map::MapGrid numbers;
    values.MapWidth = numbers.MapWidth = TilesetColumns;
    values.MapHeight = numbers.MapHeight = TilesetRows;
    for (int id = 0; id < ValueCount; ++id) {
        const int x = id % TilesetColumns + 1;
        const int y = id / TilesetColumns + 1;
        map::SetCell(values.TileLayer, x, y, id + FirstValue);
        map::SetCell(numbers.RoomLayer, x, y, id + FirstValue);
    }

    std::vector<std::uint8_t> ground(
        sizeof(platform::ImageHeader) + tiles::CellWidth * tiles::CellHeight, ClearColor);
    const platform::ImageHeader header{tiles::CellWidth, tiles::CellHeight};
    std::copy_n(reinterpret_cast<const std::uint8_t*>(&header), sizeof header, ground.begin());
    tiles::TileImageTable groundTable;
    groundTable.Slots.fill(ground.data());

    TilesetPictures pictures;
    pictures.Tiles = render::DrawMapPicture(values, render::Labels::None, table);
    pictures.Numbers = render::DrawMapPicture(numbers, render::Labels::Room, groundTable);
    return pictures;
}

}  // namespace tmx
