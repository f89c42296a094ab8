#pragma once
// The map as a Tiled TMX map and back. Three tile layers of the map's size:
// "tiles" holds each cell's tile number as a tile of the tileset "tiles";
// "rooms" and "traps" hold each cell's number as a tile of the tileset
// "numbers". Both tilesets have one tile per cell value: tile id = value + 128.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// The properties of each tile of both tilesets: its value, and for the
// tiles the tile file GRAPHIC.GAM names for it (also the tile's type).
constexpr const char* TileValueProperty = "value";
constexpr const char* TileFileProperty = "file";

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
// its picture in `imageFile` (relative to the tileset's folder). Each tile
// has its value as the property TileValueProperty; with `tileNames` (one per
// tile id, "" for none) tile id i also has tileNames[i] as its type and
// the property TileFileProperty.
std::string FormatTileset(std::string_view name, std::string_view imageFile,
                          std::span<const std::string> tileNames = {});

// An existing TSX tileset brought up to date as FormatTileset would write
// it, keeping everything else it holds (other properties, tiles' own
// properties, Wang sets). False with the reason when it is no TSX tileset.
bool UpdateTileset(std::span<const std::uint8_t> existing, std::string_view name,
                   std::string_view imageFile, std::span<const std::string> tileNames,
                   std::string& text, std::string& error);

// What an export names, relative to the map's folder.
struct ExportNames {
    std::string TilesTsx, NumbersTsx;        // the tilesets' files
    std::string TilesPng, NumbersPng;        // their pictures, for tilesets embedded in the map
    std::span<const std::string> TileNames;  // as for FormatTileset
};

// An existing TMX map brought up to date with `grid`: the map's size, the
// three layers (where they are, groups too; added at the end when missing)
// and the two tilesets (found by name, at the firstgid they have; added
// after the others when missing) as FormatTmxMap writes them, every other
// layer, object, property and tileset kept. `folder` is the map's, for the
// names of its external tilesets. False with the reason for a file that is
// no finite TMX map or whose tilesets cannot be read.
bool UpdateTmxMap(std::span<const std::uint8_t> existing, std::string_view folder,
                  const map::MapGrid& grid, const ExportNames& names, std::string& text,
                  std::string& error);

// Why the export's tileset `name` at `firstGid` cannot hold its ValueCount
// tiles: another of `firstGids` starts inside them; "" when none does.
std::string OverlapText(std::string_view name, std::uint32_t firstGid,
                        std::span<const std::uint32_t> firstGids);

// The gids of a layer of the map, row by row, for a tileset at `firstGid`.
std::vector<std::uint32_t> LayerGidsOf(const map::Layer& layer, int width, int height,
                                       std::uint32_t firstGid);

// Reads a Tiled map, TMX or JSON (told by its first character), into
// `grid`. `folder` is where the map file lies, for its external tilesets
// (TSX or JSON), which are read through the file service with the bound
// TilesetReadMax. On anything the map file cannot hold returns false with a
// one-line reason that names the cell (as the editor counts it and as
// Tiled's status bar shows it), layer or setting. What the map file cannot
// keep but is no reason to refuse the map goes into `notes`, one line each:
// every layer, object layer and image layer left out, with what it holds,
// and the empty cells of the three layers, which are taken as 0.
bool ParseTmxMap(std::span<const std::uint8_t> bytes, std::string_view folder, map::MapGrid& grid,
                 std::vector<std::string>& notes, std::string& error);

// The same, the notes dropped.
bool ParseTmxMap(std::span<const std::uint8_t> bytes, std::string_view folder, map::MapGrid& grid,
                 std::string& error);

// The name of the tileset in the file `source` (relative to `folder`), and
// its tile count when asked, read with the bound TilesetReadMax; false with
// the reason.
bool ReadTilesetFile(std::string_view folder, std::string_view source, std::string& name,
                     std::string& error, std::uint32_t* tileCount = nullptr);

}  // namespace tmx
