// The map model: one global MapGrid and the cell access that every reader and
// writer of the layers goes through.
#include "map/map_grid.h"

#include <algorithm>
#include <cassert>

namespace map {

MapGrid Grid;

std::int8_t LowByte(int value) {
    // Two's complement wrap: 200 -> -56, 300 -> 44, -129 -> 127.
    return static_cast<std::int8_t>(
        static_cast<std::uint8_t>(static_cast<unsigned>(value) & 0xFFu));
}

std::int8_t GetCell(const Layer& layer, int x, int y) {
    assert(x >= 1 && x <= MaxMapSize && y >= 1 && y <= MaxMapSize && "cell outside layer storage");
    return layer[x - 1][y - 1];
}

void SetCell(Layer& layer, int x, int y, int value) {
    assert(x >= 1 && x <= MaxMapSize && y >= 1 && y <= MaxMapSize && "cell outside layer storage");
    layer[x - 1][y - 1] = LowByte(value);
}

void ClearMap(MapGrid& grid) {
    // Sizes above the storage are refused where they are typed or read; the
    // bound here only keeps a stray size from writing past the layers.
    const int width = std::min<int>(grid.MapWidth, MaxMapSize);
    const int height = std::min<int>(grid.MapHeight, MaxMapSize);
    for (int y = 1; y <= height; ++y) {
        for (int x = 1; x <= width; ++x) {
            SetCell(grid.TileLayer, x, y, 0);
            SetCell(grid.RoomLayer, x, y, 0);
            SetCell(grid.TrapLayer, x, y, 0);
        }
    }
}

}  // namespace map
