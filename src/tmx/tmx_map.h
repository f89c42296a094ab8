#pragma once
// The map as a Tiled TMX map and back. Three tile layers of the map's size:
// "tiles" holds each cell's tile number as a tile of the tileset "tiles";
// "rooms" and "traps" hold each cell's number as a tile of the tileset
// "numbers". Both tilesets have one tile per cell value: tile id = value + 128.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "map/map_grid.h"

namespace tmx {

constexpr int ValueCount = 256;  // cell values -128 to 127, one tile each
constexpr int TilesetColumns = 16;
constexpr int TilesetRows = ValueCount / TilesetColumns;
constexpr int FirstValue = -128;

constexpr std::string_view TilesLayerName = "tiles";
constexpr std::string_view RoomsLayerName = "rooms";
constexpr std::string_view TrapsLayerName = "traps";
constexpr std::string_view TilesTilesetName = "tiles";
constexpr std::string_view NumbersTilesetName = "numbers";

// Where the export puts the tilesets in the map's global tile ids.
constexpr std::uint32_t TilesFirstGid = 1;
constexpr std::uint32_t NumbersFirstGid = TilesFirstGid + ValueCount;

// The tile id of a cell value in either tileset.
constexpr int TileIdOf(int value) { return value - FirstValue; }

// The TMX text of `grid`: orthogonal, MapWidth x MapHeight cells of 30 x 25
// pixels, CSV layer data, the two tilesets by the file names given (relative
// to the map's folder), "traps" hidden. A negative size, which the map file
// allows, is kept in a map property beside the size 0.
std::string FormatTmxMap(const map::MapGrid& grid, std::string_view tilesTsx,
                         std::string_view numbersTsx);

// The TSX text of one tileset of ValueCount cells in TilesetColumns columns,
// its picture in `imageFile` (relative to the tileset's folder).
std::string FormatTileset(std::string_view name, std::string_view imageFile);

// Reads a TMX map as Tiled writes it into `grid`. `folder` is where the map
// file lies, for its external tilesets, which are read through the file
// service. On anything the map file cannot hold returns false with a
// one-line reason that names the cell, layer or setting.
bool ParseTmxMap(std::span<const std::uint8_t> bytes, std::string_view folder, map::MapGrid& grid,
                 std::string& error);

}  // namespace tmx
