// The map model: cell storage and clearing the map rectangle.
#include "map/map_grid.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Every cell of every layer set to a marker, so that clearing shows which cells it touched.
void Fill(map::MapGrid& grid, int marker) {
    // Fills the whole storage, not only the map's rectangle, so a cell cleared outside the
    // rectangle shows up as a missing marker.
    for (int x = 1; x <= map::MaxMapSize; ++x) {
        for (int y = 1; y <= map::MaxMapSize; ++y) {
            map::SetCell(grid.TileLayer, x, y, marker);
            map::SetCell(grid.RoomLayer, x, y, marker);
            map::SetCell(grid.TrapLayer, x, y, marker);
        }
    }
}

// Scans all 10000 cells whatever the map's size. Cells read back as signed bytes, so 200 has to be
// looked for as -56.
int CountValue(const map::Layer& layer, int value) {
    int n = 0;
    for (int x = 1; x <= map::MaxMapSize; ++x)
        for (int y = 1; y <= map::MaxMapSize; ++y) n += map::GetCell(layer, x, y) == value;
    return n;
}

TEST(MapGrid, LowByteWrapsToSigned) {
    // The low eight bits are read as a signed byte: 300 - 256 = 44, 200 - 256 = -56, and -129 +
    // 256 = 127.
    const std::vector<std::pair<int, int>> cases = {
        {200, -56}, {128, -128}, {127, 127}, {-128, -128}, {300, 44},   {-129, 127},
        {-200, 56}, {255, -1},   {256, 0},   {65535, -1},  {-32768, 0},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(map::LowByte(value), expected);
    }
}

TEST(MapGrid, CellsAreStoredByColumn) {
    auto grid = std::make_unique<map::MapGrid>();
    map::SetCell(grid->RoomLayer, 3, 7, 200);
    EXPECT_EQ(map::GetCell(grid->RoomLayer, 3, 7), -56);
    // Coordinates start at 1 and indexes at 0, so cell (3, 7) is [2][6].
    EXPECT_EQ(grid->RoomLayer[2][6], -56);
    // Column 1 comes first in storage: the 100 cells of a column are contiguous.
    map::SetCell(grid->TileLayer, 2, 1, 9);
    // One byte per cell puts (2, 1) at offset (2 - 1) * 100 + (1 - 1) = 100.
    EXPECT_EQ(reinterpret_cast<const std::int8_t*>(&grid->TileLayer)[map::MaxMapSize], 9);
    EXPECT_EQ(map::GetCell(grid->TileLayer, 3, 7), 0) << "layers are separate";
}

struct ClearCase {
    const char* name;
    int width, height;
    // Width times height, or 0 when either is zero or negative.
    int cleared;  // cells per layer set to 0
};

TEST(MapGrid, ClearMapTouchesOnlyTheRectangle) {
    const std::vector<ClearCase> cases = {
        {"3 x 2", 3, 2, 6},
        {"0 x 5", 0, 5, 0},
        {"5 x 0", 5, 0, 0},
        {"negative", -3, 4, 0},
        {"full storage", 100, 100, 10000},
        {"single column", 1, 100, 100},
    };
    for (const ClearCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto grid = std::make_unique<map::MapGrid>();
        Fill(*grid, 5);
        grid->MapWidth = static_cast<std::int16_t>(c.width);
        grid->MapHeight = static_cast<std::int16_t>(c.height);
        map::ClearMap(*grid);
        for (const map::Layer* layer : {&grid->TileLayer, &grid->RoomLayer, &grid->TrapLayer}) {
            EXPECT_EQ(CountValue(*layer, 0), c.cleared);
            // For 3 x 2, 6 zeros and 9994 fives make up all 10000 cells, so no cell holds a third
            // value.
            EXPECT_EQ(CountValue(*layer, 5), 10000 - c.cleared);
        }
        // The counts don't tell where the zeros are: clearing 2 x 3 instead of 3 x 2 would also
        // give 6.
        for (int x = 1; x <= c.width; ++x)
            for (int y = 1; y <= c.height; ++y) ASSERT_EQ(map::GetCell(grid->TrapLayer, x, y), 0);
    }
}

}  // namespace
