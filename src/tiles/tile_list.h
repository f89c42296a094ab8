#pragma once
// The tile list's text ("GRAPHIC.GAM") as the tile library reads it, line by
// line, and the tile files' bytes as they are written: for the programs that
// change tiles (the painter, mapedit-tiles).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tiles/tile_library.h"

namespace tiles {

constexpr const char* TileListName = "GRAPHIC.GAM";
constexpr std::size_t TileNameLength = 15;  // characters of a list line that name the file
// The most of a tile file that its rules read: its size, then at most 255 x 255 pixels.
constexpr std::size_t TileFileReadMax = 2 + 255 * 255;
constexpr int TileSideMax = 255;

// One line of the tile list as the library reads it.
struct ListLine {
    int Tile = 0;           // the tile number it names a picture for (-9 to 123)
    int Line = 0;           // from 1
    std::string Name;       // the file, the first TileNameLength characters; "" for none
    std::string Text;       // the whole line as it stands, without its end
    std::size_t Start = 0;  // where the line starts in the list's bytes
    std::size_t End = 0;    // where the library's reading of it stopped (past its end)
};

struct TileList {
    std::vector<ListLine> Lines;            // one a tile number, in order, as far as the list goes
    std::vector<std::string> PastLastTile;  // the text of the lines after tile 123's, never read
    bool LineFeedEndsLine = false;          // the list's lines end at LF, not CR LF
};

// The lines of a tile list's bytes, read by the text rules of the library
// (map/text_reader.h): a line per tile number from -9, a name its first 15
// characters, the reading ending at the end of the data, byte 26, or tile 123.
TileList ReadTileList(std::span<const std::uint8_t> bytes);

// The list's bytes with `name` on the line of `tile`: that line's text
// replaced by it, or, for a list that ends before it, empty lines up to it
// and then the name; the rest kept byte for byte (a byte 26 stays last). Line
// ends as the list's own (CR LF, or LF for a list without CR).
std::vector<std::uint8_t> WithNameOnLine(std::span<const std::uint8_t> bytes, int tile,
                                         std::string_view name);

// The name of a new tile file for a tile number that has none: "TILE7.TIL",
// "TILE123.TIL", and "TILEM9.TIL" for -9 (a DOS name of 8 and 3 characters).
std::string NewTileFileName(int tile);

// A picture as a tile file's bytes: its width and height, a byte each, then
// its colour indices row by row (each 0 to 15). The picture is at most 255 x 255.
std::vector<std::uint8_t> EncodeTileFile(const TileImage& image);

}  // namespace tiles
