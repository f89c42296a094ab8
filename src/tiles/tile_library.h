#pragma once
// Tile pictures from their files into images the graphics device puts whole.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tiles {

constexpr int FirstTile = -9;
constexpr int LastTile = 123;
constexpr int SlotCount = LastTile - FirstTile + 1;  // 133
constexpr int OutsideTile = 0;                       // drawn beyond the map's edge
constexpr int CursorTile = 35;                       // the edit cursor, put with XORPut
constexpr int CellWidth = 30;
constexpr int CellHeight = 25;

// One captured image per tile number from -9 to 123; null where the tile list
// gave none. Images are allocated once and kept for the whole run.
struct TileImageTable {
    std::array<const std::uint8_t*, SlotCount> Slots{};
    std::array<std::string, SlotCount> Names{};  // the file each slot's line of the list names
};

extern TileImageTable Table;

// Fills the table from "GRAPHIC.GAM". The caller has made page 0 active.
void LoadTileLibrary();

// Loads one tile graphic file into one slot (a tile number, -9 to 123).
void LoadTileImage(std::string_view name, int slot);

// Frees every image and empties the table. The editor keeps its images for the
// whole run; this is for a process that loads tile sets more than once.
void ReleaseTileLibrary();

// The image to put for a tile number: its slot's image, or a fixed built-in
// picture of a cell's size when it has none (or lies outside -9 to 123).
const void* TileImageOf(int tileNumber);
const void* OutsideImage();  // kept for the tests; the view takes OutsideImageIn
// The same for a table given, for drawing that takes its data.
const void* TileImageIn(const TileImageTable& table, int tileNumber);
const void* OutsideImageIn(const TileImageTable& table);
// The file name the tile list gives a tile number; "" for none.
std::string_view TileNameOf(int tileNumber);
// Slot 35's image, or a built-in one-pixel frame of a cell's size in colour 15.
const void* CursorImage();

}  // namespace tiles
