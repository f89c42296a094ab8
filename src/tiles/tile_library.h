#pragma once
// Tile pictures: each tile file decoded from its bytes into an image, plain
// data in the layout the primitives put whole (platform/graph/page.h).
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tiles {

constexpr int FirstTile = -9;
constexpr int LastTile = 123;
constexpr int SlotCount = LastTile - FirstTile + 1;  // 133
constexpr int OutsideTile = 0;                       // drawn beyond the map's edge
constexpr int CursorTile = 35;                       // the edit cursor, put with XORPut
constexpr int CellWidth = 30;
constexpr int CellHeight = 25;

// Ends the run with the report of a tile picture that cannot be had:
// run-time error 203 at the tile library's own site, and its size in words.
[[noreturn]] void NoMemoryForPicture(std::size_t bytes);

// Memory for tile pictures, from malloc: a failure is told as the tile
// picture's own report, not by the allocator's handler for the rest of the
// program's memory.
template <typename T>
struct PictureMemory {
    using value_type = T;
    PictureMemory() = default;
    template <typename U>
    PictureMemory(const PictureMemory<U>&) {}
    T* allocate(std::size_t n) {
        void* memory = std::malloc(n * sizeof(T));
        if (memory == nullptr) NoMemoryForPicture(n * sizeof(T));
        return static_cast<T*>(memory);
    }
    void deallocate(T* memory, std::size_t) { std::free(memory); }
    friend bool operator==(const PictureMemory&, const PictureMemory&) { return true; }
};

// A tile's picture: a platform::ImageHeader, then Width x Height colour
// indices row by row (platform::ImagePixels). Plain bytes, to be changed and
// put anywhere.
using TileImage = std::vector<std::uint8_t, PictureMemory<std::uint8_t>>;

// A tile file's bytes as its picture: the width and the height, a byte
// each, then width x height colour indices row by row, each kept as its low
// 4 bits. A byte past the end of the file reads as 26 (so colour 10), as the
// game's reads gave it; bytes after the picture are not read. A width or
// height of 0 is an image of no pixels, with the other side as the file gives it.
TileImage DecodeTileImage(std::span<const std::uint8_t> bytes);

// The tile library: what is drawn for each tile number from -9 to 123.
// Slots holds the image the view puts (null where the tile list gave none);
// for a loaded tile it is the start of Images, the picture decoded from its
// file, which may be changed in place (a copy of the table keeps pointing at
// the original's images).
struct TileImageTable {
    std::array<const std::uint8_t*, SlotCount> Slots{};
    std::array<TileImage, SlotCount> Images{};
    std::array<std::string, SlotCount> Names{};  // the file each slot's line of the list names
};

extern TileImageTable Table;

// Fills the table from "GRAPHIC.GAM" in the current folder.
void LoadTileLibrary();

// The bytes of "GRAPHIC.GAM" in the current folder, as LoadTileLibrary reads
// them; a list that cannot be read ends the run with the editor's report.
// `more` tells whether the file goes on past the part read.
std::vector<std::uint8_t> ReadTileListBytes(bool& more);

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
