// The map file's bytes: the writer's layout, the reader's rules, and that
// every file written reads back to the same map.
#include "map/map_file.h"
#include "map/text_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<int>>;  // [y - 1][x - 1]

std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// A string_view carries its length, so byte 26 and whatever follows it reach the parser like other
// characters.
std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// The size is stored unchecked, so tests can ask for 0 or negative sizes. Cells that a test does
// not set are expected to read as 0: the writer tests leave whole layers untouched and look for
// zeros there.
std::unique_ptr<map::MapGrid> NewGrid(int width, int height) {
    auto grid = std::make_unique<map::MapGrid>();
    grid->MapWidth = static_cast<std::int16_t>(width);
    grid->MapHeight = static_cast<std::int16_t>(height);
    return grid;
}

// Every cell of every layer set to `marker`, to show which cells a read touched.
void FillStorage(map::MapGrid& grid, int marker) {
    // The loops run to MaxMapSize, not to the grid's own size, so a cell outside the map also
    // holds the marker.
    for (map::Layer* layer : {&grid.TileLayer, &grid.RoomLayer, &grid.TrapLayer})
        for (int x = 1; x <= map::MaxMapSize; ++x)
            for (int y = 1; y <= map::MaxMapSize; ++y) map::SetCell(*layer, x, y, marker);
}

// Turns rows counted from 0 into cells counted from 1, and swaps the order of the indexes:
// rows[1][2] goes to x = 3, y = 2. The grid's size is not touched, so the caller must have set one
// that covers the rows.
void SetRows(map::Layer& layer, const Rows& rows) {
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            map::SetCell(layer, static_cast<int>(x) + 1, static_cast<int>(y) + 1, rows[y][x]);
}

// Width and height must not be negative: the casts would turn -4 into a huge vector size. Zero is
// fine: height 0 gives no rows, and width 0 with height 2 gives two empty rows, which is not equal
// to an empty Rows.
Rows GetRows(const map::Layer& layer, int width, int height) {
    Rows rows(static_cast<std::size_t>(height), std::vector<int>(static_cast<std::size_t>(width)));
    for (int y = 1; y <= height; ++y)
        for (int x = 1; x <= width; ++x) rows[y - 1][x - 1] = map::GetCell(layer, x, y);
    return rows;
}

TEST(FormatMapFile, WritesTheThreeByTwoExampleByteForByte) {
    auto grid = NewGrid(3, 2);
    SetRows(grid->TileLayer, {{1, 2, 3}, {4, 5, -9}});
    SetRows(grid->RoomLayer, {{0, 0, 12}, {0, 0, 0}});
    const std::string expected =
        "3 2\r\n"
        "\r\n"
        "    1    2    3\r\n"
        "    4    5   -9\r\n"
        "\r\n"
        "    0    0   12\r\n"
        "    0    0    0\r\n"
        "\r\n"
        "    0    0    0\r\n"
        "    0    0    0";
    EXPECT_EQ(Text(map::FormatMapFile(*grid)), expected);
}

// The counts in the names come on top of the header's own line end. For 0 x 2 that is 3 x 2 + 2 =
// 8 more: six empty rows and the two further blank lines, with no line end after the last row.
TEST(FormatMapFile, EmptyAndExtremeMaps) {
    struct Case {
        const char* name;
        int width, height;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"height 0: header and two line ends", 5, 0, "5 0\r\n\r\n\r\n"},
        {"width 0: 3 x H + 2 line ends", 0, 2, "0 2\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"},
        {"negative sizes are written as they are", -3, -1, "-3 -1\r\n\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto grid = NewGrid(c.width, c.height);
        // Storage full of 7s makes a cell written by mistake visible; an empty map must print none
        // of them.
        FillStorage(*grid, 7);
        EXPECT_EQ(Text(map::FormatMapFile(*grid)), c.expected);
    }

    auto grid = NewGrid(2, 1);
    // The two ends of a cell's range. Even -128, at four characters, keeps one space before it in
    // its five columns, so neighbouring numbers cannot run together.
    SetRows(grid->TileLayer, {{-128, 127}});
    SetRows(grid->TrapLayer, {{-1, 100}});
    EXPECT_EQ(Text(map::FormatMapFile(*grid)),
              "2 1\r\n\r\n -128  127\r\n\r\n    0    0\r\n\r\n   -1  100");
}

// Random maps of many shapes: written, read into a grid full of other values,
// and written again, every byte the same and every cell of the map restored.
TEST(MapFile, EveryFileWrittenReadsBackAndIsWrittenAgainByteForByte) {
    // The fixed seed repeats the same sequence from run to run, so a failure can be reproduced.
    std::mt19937 random(20240601);
    // A cell keeps 8 signed bits; a value outside this range would come back changed and break the
    // comparison.
    std::uniform_int_distribution<int> cell(-128, 127);
    // Both limits, single rows and columns, and empty maps, including a negative width, which is
    // written as it is and must be read back as it is.
    const std::vector<std::pair<int, int>> sizes = {
        {3, 2}, {1, 1}, {100, 100}, {100, 1}, {1, 100}, {17, 63}, {0, 5}, {5, 0}, {0, 0}, {-4, 9},
    };
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        auto original = NewGrid(width, height);
        for (map::Layer* layer : {&original->TileLayer, &original->RoomLayer, &original->TrapLayer})
            for (int x = 1; x <= width; ++x)
                for (int y = 1; y <= height; ++y) map::SetCell(*layer, x, y, cell(random));
        const std::vector<std::uint8_t> bytes = map::FormatMapFile(*original);
        ASSERT_FALSE(bytes.empty());
        // back() needs at least one byte, which the assertion above makes certain.
        EXPECT_NE(bytes.back(), map::EndOfFileByte) << "no end-of-file byte after the data";

        // The copy starts with another size and with 99 in its cells, so a size or value the
        // parser failed to store would not pass as a match by luck.
        auto copy = NewGrid(55, 44);
        FillStorage(*copy, 99);
        const map::ParseResult result = map::ParseMapFile(bytes, *copy);
        ASSERT_EQ(result.ErrorNumber, 0);
        ASSERT_FALSE(result.TooLarge);
        EXPECT_EQ(copy->MapWidth, width);
        EXPECT_EQ(copy->MapHeight, height);
        // GetRows cannot take a negative size. For -4 x 9 both sides become nine empty rows, so
        // that case rests on the sizes and on the bytes written again.
        const int w = std::max(width, 0), h = std::max(height, 0);
        EXPECT_EQ(GetRows(copy->TileLayer, w, h), GetRows(original->TileLayer, w, h));
        EXPECT_EQ(GetRows(copy->RoomLayer, w, h), GetRows(original->RoomLayer, w, h));
        EXPECT_EQ(GetRows(copy->TrapLayer, w, h), GetRows(original->TrapLayer, w, h));
        // Comparing cells would miss a change in spacing or line ends; formatting the copy again
        // covers the layout too.
        EXPECT_EQ(map::FormatMapFile(*copy), bytes);
    }
}

// The shape of `tiles` sets the area compared in all three layers, so `rooms` and `traps` need the
// same shape. Empty rows compare no cells, which is how the 100 x 100 case avoids listing its
// zeros. Where the header cannot be read, the expected size is the 55 x 44 the grid began with.
struct ParseCase {
    const char* name;
    std::string file;
    int width, height;  // the grid's size afterwards
    Rows tiles, rooms, traps;
    int error = 0;
};

TEST(ParseMapFile, FollowsTheReadingRules) {
    const std::string example =
        "3 2\r\n\r\n    1    2    3\r\n    4    5   -9\r\n\r\n    0    0   12\r\n    0    0    "
        "0\r\n"
        "\r\n    0    0    0\r\n    0    0    0";
    // Low bits wrap with sign: 300 - 256 = 44, -129 + 256 = 127, $FF = -1; for sizes, 65538 -
    // 65536 = 2. In the missing-value case row one becomes 1 2 4, its line's 5 6 are dropped, row
    // two takes 7 8 9, and the line skipped between layers swallows 1 1 1. With one CR in the
    // file, no line end follows "1 2", so dropping the rest of that row drops the rest of the
    // file. The literal after \x1a is split because the 4 would otherwise join the escape.
    const std::vector<ParseCase> cases = {
        {"the example",
         example,
         3,
         2,
         {{1, 2, 3}, {4, 5, -9}},
         {{0, 0, 12}, {0, 0, 0}},
         {{0, 0, 0}, {0, 0, 0}}},
        {"values keep their low 8 bits",
         "4 1\r\n\r\n300 -129 -200 $FF\r\n\r\n$7F 128 -128 $FFFFFFFF\r\n\r\n1 2 3 65535",
         4,
         1,
         {{44, 127, 56, -1}},
         {{127, -128, -128, -1}},
         {{1, 2, 3, -1}}},
        {"sizes keep their low 16 bits",
         "65538 $10001\r\n\r\n7 8",
         2,
         1,
         {{7, 8}},
         {{0, 0}},
         {{0, 0}}},
        {"a missing value takes the next line's first value, the skip line drops the rest",
         "3 2\r\n\r\n1 2\r\n4 5 6\r\n\r\n7 8 9\r\n1 1 1\r\n\r\n2 2 2\r\n3 3 3",
         3,
         2,
         {{1, 2, 4}, {7, 8, 9}},
         {{2, 2, 2}, {3, 3, 3}},
         {{0, 0, 0}, {0, 0, 0}}},
        {"extra values at the end of a row are dropped",
         "2 1\r\n\r\n1 2 3 4\r\n\r\n5 6 7\r\n\r\n8 9 10",
         2,
         1,
         {{1, 2}},
         {{5, 6}},
         {{8, 9}}},
        {"byte 26 inside the data ends it",
         "2 2\r\n\r\n1 2\r\n3\x1a"
         "4\r\n\r\n5 6\r\n7 8\r\n\r\n9 9\r\n9 9",
         2,
         2,
         {{1, 2}, {3, 0}},
         {{0, 0}, {0, 0}},
         {{0, 0}, {0, 0}}},
        {"LF-only line ends read as the CR LF ones",
         "2 2\n\n1 2\n3 4\n\n5 6\n7 8\n\n9 9\n9 9",
         2,
         2,
         {{1, 2}, {3, 4}},
         {{5, 6}, {7, 8}},
         {{9, 9}, {9, 9}}},
        {"LF-only: extra values are dropped at the LF",
         "2 1\n\n1 2 77\n\n5 6\n\n9 8 66",
         2,
         1,
         {{1, 2}},
         {{5, 6}},
         {{9, 8}}},
        {"one CR anywhere keeps the DOS rules: a lone LF is no line end",
         "2 2\r\n\n1 2\n3 4\n\n5 6\n7 8\n\n9 9\n9 9",
         2,
         2,
         {{1, 2}, {0, 0}},
         {{0, 0}, {0, 0}},
         {{0, 0}, {0, 0}}},
        {"a CR after byte 26 does not count",
         "1 1\n\n4\n\n5\n\n6\x1a\r\n",
         1,
         1,
         {{4}},
         {{5}},
         {{6}}},
        {"an early end gives 0 for every missing value",
         "2 2\r\n\r\n1 2\r\n3",
         2,
         2,
         {{1, 2}, {3, 0}},
         {{0, 0}, {0, 0}},
         {{0, 0}, {0, 0}}},
        {"an empty file is a 0 x 0 map", "", 0, 0, {}, {}, {}},
        {"a lone CR is a line end",
         "2 1\r\r1 2 x\r\r3 4\r\r5 6",
         2,
         1,
         {{1, 2}},
         {{3, 4}},
         {{5, 6}}},
        {"the header on two lines: the rest of the height's line is dropped",
         "2\r\n1 99 98\r\n\r\n5 6\r\n\r\n7 8\r\n\r\n9 10",
         2,
         1,
         {{5, 6}},
         {{7, 8}},
         {{9, 10}}},
        {"a size of 0 or less is an empty map", "-5 3\r\n\r\n1 2 3", -5, 3, {}, {}, {}},
        {"a size of 100 is allowed", "100 $10064\r\n", 100, 100, {}, {}, {}},
        {"a bad cell stops before its value is stored",
         "3 1\r\n\r\n1 2x 3\r\n\r\n4 5 6",
         3,
         1,
         {{1, 99, 99}},
         {{99, 99, 99}},
         {{99, 99, 99}},
         106},
        {"a bad trap cell", "1 1\r\n\r\n1\r\n\r\n2\r\n\r\n-", 1, 1, {{1}}, {{2}}, {{99}}, 106},
        {"a bad width stores nothing", "x 2\r\n", 55, 44, {}, {}, {}, 106},
        {"a bad height stores only the width", "3 $\r\n", 3, 44, {}, {}, {}, 106},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto grid = NewGrid(55, 44);
        // The 99s separate two outcomes: a value missing at the end of the file is stored as 0,
        // while a cell after a parse error is not stored and stays 99.
        FillStorage(*grid, 99);
        const map::ParseResult result = map::ParseMapFile(Bytes(c.file), *grid);
        EXPECT_EQ(result.ErrorNumber, c.error);
        EXPECT_FALSE(result.TooLarge);
        EXPECT_EQ(grid->MapWidth, c.width);
        EXPECT_EQ(grid->MapHeight, c.height);
        // Rows are read from `tiles`, not from the grid's size, which may be negative or larger
        // than the part listed.
        const int w = c.tiles.empty() ? 0 : static_cast<int>(c.tiles[0].size());
        const int h = static_cast<int>(c.tiles.size());
        EXPECT_EQ(GetRows(grid->TileLayer, w, h), c.tiles);
        EXPECT_EQ(GetRows(grid->RoomLayer, w, h), c.rooms);
        EXPECT_EQ(GetRows(grid->TrapLayer, w, h), c.traps);
        // Cases with an error are left out, since their rows already state which cells were
        // stored.
        if ((c.width <= 0 || c.height <= 0) && c.error == 0) {
            // An empty map touches no cell at all.
            EXPECT_EQ(map::GetCell(grid->TileLayer, 1, 1), 99);
            EXPECT_EQ(map::GetCell(grid->TrapLayer, 1, 1), 99);
        }
    }
}

TEST(ParseMapFile, SizeAboveOneHundredIsRefusedBeforeTheGrid) {
    struct Case {
        const char* name;
        std::string file;
        int width, height;
    };
    // The limit applies after the cut to 16 bits: 65637 - 65536 = 101 is refused, while $10064 in
    // the test above becomes 100 and is accepted.
    const std::vector<Case> cases = {
        {"width", "101 5\r\n\r\n1 2 3", 101, 5},
        {"height", "5 101\r\n\r\n1 2 3", 5, 101},
        {"both, in hex", "$7FFF $200\r\n", 32767, 512},
        {"low 16 bits above 100", "65637 1\r\n", 101, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto grid = NewGrid(3, 2);
        FillStorage(*grid, 99);
        const map::ParseResult result = map::ParseMapFile(Bytes(c.file), *grid);
        EXPECT_TRUE(result.TooLarge);
        // Too large is an outcome of its own, apart from the numbered errors, so a caller must
        // look at TooLarge as well as ErrorNumber.
        EXPECT_EQ(result.ErrorNumber, 0);
        // The refused size is handed back in the result, as the grid does not hold it; a message
        // to the user can take its numbers from here.
        EXPECT_EQ(result.Width, c.width);
        EXPECT_EQ(result.Height, c.height);
        // The width is checked only against the limit: in the "5 101" case the 5 may already be
        // stored when the height is refused. The height must stay 2 in each case, even where it
        // was the width that was too large.
        EXPECT_LE(grid->MapWidth, map::MaxMapSize);
        EXPECT_LE(grid->MapHeight, map::MaxMapSize);
        EXPECT_EQ(grid->MapHeight, 2) << "the grid never takes the size that is too large";
        EXPECT_EQ(map::GetCell(grid->TileLayer, 1, 1), 99);
    }
}

}  // namespace
