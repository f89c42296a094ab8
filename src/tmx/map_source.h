#pragma once
// What a Tiled map file says, as one record whatever it was saved as: a TMX
// map (XML) or a Tiled JSON map (.tmj), with its tilesets as TSX or .tsj.
// The readers fill it without judging the map; ParseTmxMap checks it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tmx {

// The longest map and tileset files read. A 100 x 100 map in Tiled's XML
// layer form is under a megabyte; a longer file is refused, never cut.
constexpr std::size_t MapReadMax = 16 * 1024 * 1024;
constexpr std::size_t TilesetReadMax = 4 * 1024 * 1024;

// How deep a JSON file may nest its arrays and objects (groups in groups,
// properties of a class). Tiled's own maps stay far below it.
constexpr int JsonDepthMax = 100;

struct SourceTileset {
    std::uint32_t FirstGid = 0;
    std::string Source;  // the tileset's file, relative to the map's folder; empty when embedded
    std::string Name;    // the embedded tileset's name
};

enum class LayerKind { Tiles, Objects, Image, Other };

struct SourceLayer {
    LayerKind Kind = LayerKind::Other;
    std::string Type;  // as the file names the kind: "objectgroup", "imagelayer", ...
    std::string Name;
    // Tile layers: the size, and the data either as gids (XML <tile>
    // children, a JSON array) or as text to decode.
    std::int64_t Width = 0;
    std::int64_t Height = 0;
    bool HasGids = false;
    std::vector<std::uint32_t> Gids;
    std::string Encoding;
    std::string Compression;
    std::string Text;
    std::string DataError;  // the data could not be taken as gids at all
    std::size_t ObjectCount = 0;
    std::string Image;
};

struct SourceMap {
    bool Infinite = false;
    std::int64_t Width = 0;
    std::int64_t Height = 0;
    // The map properties that keep a negative size (the map's size is then 0).
    std::optional<std::int64_t> KeptWidth;
    std::optional<std::int64_t> KeptHeight;
    std::vector<SourceTileset> Tilesets;
    std::vector<SourceLayer> Layers;  // every layer, groups' contents in place of their group
};

// Whether the bytes are JSON: the first character after white space is '{'.
bool LooksLikeJson(std::span<const std::uint8_t> bytes);

// A map file's bytes, XML or JSON, into `map`. False with a one-line reason
// for a file that is not a Tiled map at all or holds a setting in a form no
// map has (a size that is no whole number).
bool ReadSourceMap(std::span<const std::uint8_t> bytes, SourceMap& map, std::string& error);

// The name of a tileset file's tileset, XML or JSON; false with the reason.
bool ReadTilesetName(std::span<const std::uint8_t> bytes, std::string& name, std::string& error);

// The number of tiles a tileset file says it holds (0 when it says none).
bool ReadTilesetCount(std::span<const std::uint8_t> bytes, std::uint32_t& count,
                      std::string& error);

// Whether the JSON text nests deeper than JsonDepthMax; strings are skipped.
bool JsonTooDeep(std::string_view text);

// A whole number in full range, as a size or id is written; false for
// anything else (blanks, a fraction, a number past 64 bits).
bool ParseWholeNumber(std::string_view text, std::int64_t& value);

}  // namespace tmx
