// A full map with every cell of its three layers set at random from a seed,
// the same map for the same seed: for tests of the map file and its saves.
#pragma once

#include <cstdint>
#include <random>

#include "map/map_grid.h"

namespace testing_support {

inline map::MapGrid RandomMap(int width, int height, unsigned seed) {
    map::MapGrid grid;
    grid.MapWidth = static_cast<std::int16_t>(width);
    grid.MapHeight = static_cast<std::int16_t>(height);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> cell(-128, 127);
    for (map::Layer* layer : {&grid.TileLayer, &grid.RoomLayer, &grid.TrapLayer})
        for (int x = 1; x <= width; ++x)
            for (int y = 1; y <= height; ++y) map::SetCell(*layer, x, y, cell(random));
    return grid;
}

}  // namespace testing_support
