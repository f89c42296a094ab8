#pragma once
// What the export writes beside the TMX map: the two tilesets and their
// pictures, drawn through the editor's own view.
#include <string>
#include <string_view>

#include "render/map_picture.h"
#include "tiles/tile_library.h"

namespace tmx {

// The files of one export, all in the TMX map's folder: for OUT.tmx,
// OUT-tiles.tsx with OUT-tiles.png and OUT-numbers.tsx with OUT-numbers.png.
// The *Name fields are the bare file names the map and tilesets refer by.
struct ExportFiles {
    std::string Map;
    std::string TilesTsx, TilesTsxName;
    std::string TilesPng, TilesPngName;
    std::string NumbersTsx, NumbersTsxName;
    std::string NumbersPng, NumbersPngName;
};

ExportFiles ExportFilesFor(std::string_view mapPath);

// The colour the numbers' picture is clear in: the view's cleared ground.
constexpr int ClearColor = 0;

// The tileset pictures, TilesetColumns x TilesetRows cells, the cell of tile
// id i at column i % 16, row i / 16. `Tiles`: each value's tile picture as
// the view draws it from `table` on the cleared page (the built-in "no
// picture" cell for a value without an image), cut at the cell's edge.
// `Numbers`: each value as the view draws a cell's number, on the
// ClearColor. Drawn by the view on the pictures themselves, with no device.
struct TilesetPictures {
    render::MapPicture Tiles;
    render::MapPicture Numbers;
};

TilesetPictures DrawTilesetPictures(const tiles::TileImageTable& table);

}  // namespace tmx
