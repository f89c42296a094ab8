// The benchmarks' 100 x 100 map: tiles, rooms and traps of 1 to 4 characters
// each, as a long-labelled map has them.
#pragma once

#include <memory>

#include "map/map_grid.h"

namespace bench {

constexpr int PatternMapSize = 100;

inline std::unique_ptr<map::MapGrid> PatternMap() {
    auto grid = std::make_unique<map::MapGrid>();
    grid->MapWidth = PatternMapSize;
    grid->MapHeight = PatternMapSize;
    for (int x = 1; x <= PatternMapSize; ++x) {
        for (int y = 1; y <= PatternMapSize; ++y) {
            map::SetCell(grid->TileLayer, x, y, (x * 7 + y * 3) % 133 - 9);
            map::SetCell(grid->RoomLayer, x, y, (x * 13 + y * 29) % 256 - 128);
            map::SetCell(grid->TrapLayer, x, y, (x + y) % 10);
        }
    }
    return grid;
}

}  // namespace bench
