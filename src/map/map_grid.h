#pragma once
// The one map the program edits: its size and three layers of signed bytes.
#include <array>
#include <cstdint>

namespace map {

constexpr int MaxMapSize = 100;  // columns and rows of layer storage

// A layer: 100 columns of 100 cells, indexed [x - 1][y - 1]; column 1 first.
using Layer = std::array<std::array<std::int8_t, MaxMapSize>, MaxMapSize>;

struct MapGrid {
    std::int16_t MapWidth = 0;   // columns 1 to MapWidth
    std::int16_t MapHeight = 0;  // rows 1 to MapHeight, row 1 at the top
    Layer TileLayer{};
    Layer RoomLayer{};
    Layer TrapLayer{};
};

extern MapGrid Grid;

// One cell of a layer at (x, y), both from 1 to 100.
std::int8_t GetCell(const Layer& layer, int x, int y);
// Stores the low 8 bits of `value`, read as a signed byte.
void SetCell(Layer& layer, int x, int y, int value);

// The low 8 bits of a value as a signed byte (200 gives -56).
std::int8_t LowByte(int value);

// Sets every cell of the map rectangle in all three layers to 0.
void ClearMap(MapGrid& grid);

}  // namespace map
