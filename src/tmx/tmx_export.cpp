// The tileset pictures: each value drawn by the view as one cell, once as
// the cell's tile with no number, once as its number over the cleared ground.
#include "tmx/tmx_export.h"

#include <cstdint>
#include <filesystem>
#include <vector>

#include "editor/map_view.h"
#include "platform/files/utf8_path.h"
#include "platform/graph/page.h"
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

render::MapPicture EmptyTilesetPicture() {
    render::MapPicture picture;
    picture.Width = TilesetColumns * tiles::CellWidth;
    picture.Height = TilesetRows * tiles::CellHeight;
    picture.Pixels.assign(static_cast<std::size_t>(picture.Width) * picture.Height, 0);
    return picture;
}

}  // namespace

TilesetPictures DrawTilesetPictures(const tiles::TileImageTable& table) {
    // For the numbers, each value's number over a cell of the cleared ground,
    // so that only the number is drawn on it.
    const std::vector<std::uint8_t> ground =
        platform::NewImage(tiles::CellWidth, tiles::CellHeight, ClearColor);
    // Each value drawn once as the view draws a cell, on its cell of the
    // cleared picture and cut at the cell's edge, so that a picture larger
    // than a cell never shows in a neighbour's tile.
    TilesetPictures pictures{EmptyTilesetPicture(), EmptyTilesetPicture()};
    for (int id = 0; id < ValueCount; ++id) {
        const platform::PageRect cell{id % TilesetColumns * tiles::CellWidth,
                                      id / TilesetColumns * tiles::CellHeight, tiles::CellWidth,
                                      tiles::CellHeight};
        const int value = id + FirstValue;
        editor::DrawViewCell(platform::CanvasPart(render::CanvasOf(pictures.Tiles), cell), 0, 0,
                             tiles::TileImageIn(table, value));
        editor::DrawViewCell(platform::CanvasPart(render::CanvasOf(pictures.Numbers), cell), 0, 0,
                             ground.data(), static_cast<std::int8_t>(value));
    }
    return pictures;
}

}  // namespace tmx
