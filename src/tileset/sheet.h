#pragma once
// The tile sheet: every tile number's picture in one picture, 14 cells a
// row from tile -9 (the order of the palette window), each picture at the
// top left of its cell, and what is no picture in a colour that is none of
// the 16, so that a sheet read back tells an empty cell from a black one.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/picture/png_file.h"
#include "tiles/tile_library.h"
#include "tileset/quantize.h"

namespace tileset {

constexpr int SheetColumns = 14;
constexpr int SheetRows = (tiles::SlotCount + SheetColumns - 1) / SheetColumns;  // 10
// Where no picture is: index 16 of the sheet's palette, magenta, the colour
// sprite sheets keep for nothing (the EGA's light magenta is #FF55FF).
constexpr std::uint8_t EmptyIndex = 16;
constexpr std::uint32_t EmptyColor = 0xFFFF00FF;

// The sheet's palette: the 16 EGA colours, then EmptyColor.
std::array<std::uint32_t, 17> SheetPalette();

// A sheet: Width x Height indices 0 to 16 into SheetPalette.
struct Sheet {
    int Width = 0;
    int Height = 0;
    int CellWidth = 0;
    int CellHeight = 0;
    std::vector<std::uint8_t> Pixels;
};

// The sheet of a table: cells of 30 x 25 pixels, or as large as its largest picture.
Sheet MakeSheet(const tiles::TileImageTable& table);

// What a sheet's cell holds: no picture, or one (its size the extent of
// the pixels that are not EmptyColor, from the cell's top left).
struct SheetCell {
    bool Empty = true;
    tiles::TileImage Image;
};

// The cells of a sheet read from a PNG, one a tile number from -9. A pixel
// of EmptyColor or see-through is no picture (one inside a picture's extent
// is `clearColor`); colours that are not EGA colours are brought to them
// with `dither`. False and a reason for a picture that is no sheet of 14 x 10 cells.
bool ReadSheetCells(const platform::PngPixels& png, Dither dither, std::uint8_t clearColor,
                    std::vector<SheetCell>& cells, std::string& error);

// One change an import makes.
struct TileChange {
    int Tile = 0;            // the first tile number whose cell changed it
    std::string File;        // the tile file, as the list names it (or the new name)
    bool NewFile = false;    // a cell of a tile with no file: a new file, named on the list
    tiles::TileImage Image;  // the new picture
    std::string What;        // "12 pixels changed", "30 x 25 became 32 x 32", "new picture"
};

// What a sheet's cells change in the table's tiles: only the tiles whose
// pixels differ; every cell of one file must agree (else a line in `errors`).
std::vector<TileChange> PlanImport(const std::vector<SheetCell>& cells,
                                   const tiles::TileImageTable& table,
                                   std::vector<std::string>& errors);

}  // namespace tileset
