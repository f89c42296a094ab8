// Fixtures for mapedit-git.
#include "mapgit_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace mapgit_test {

namespace {

// Right-aligns the number in five characters, so 7 gives four spaces and the digit, and -128 gives
// one space and four characters. The value must fit: from -9999 to 99999.
std::string Field(int value) {
    const std::string text = std::to_string(value);
    return std::string(5 - text.size(), ' ') + text;
}

}  // namespace

TestMap::TestMap(int width, int height) : Width(width), Height(height) {
    // The size is fixed here: At works out its index from Width, so Width must not change
    // afterwards.
    for (auto& layer : Layers) layer.assign(static_cast<std::size_t>(width * height), 0);
}

int& TestMap::At(int layer, int x, int y) {
    // Rows lie one after another: with Width 20, cell (3, 5) is at 4 * 20 + 2 = 82. Nothing checks
    // the range, so x, y and layer must lie inside the map.
    return Layers[static_cast<std::size_t>(layer)]
                 [static_cast<std::size_t>((y - 1) * Width + x - 1)];
}

int TestMap::At(int layer, int x, int y) const {
    return Layers[static_cast<std::size_t>(layer)]
                 [static_cast<std::size_t>((y - 1) * Width + x - 1)];
}

TestMap PatternMap(int width, int height) {
    TestMap map(width, height);
    for (int y = 1; y <= height; ++y) {
        for (int x = 1; x <= width; ++x) {
            // Cell (7, 3) gets tile 1 + 58 % 120 = 59, room 92 - 128 = -36 and trap 10 % 5 = 0.
            // Rooms run from -128 to 127, which also puts negative numbers in the written file.
            map.At(0, x, y) = 1 + (x * 7 + y * 3) % 120;
            map.At(1, x, y) = (x * 11 + y * 5) % 256 - 128;
            map.At(2, x, y) = (x + y) % 5;
        }
    }
    return map;
}

std::string MapText(const TestMap& map) {
    std::string text = std::to_string(map.Width) + " " + std::to_string(map.Height) + "\r\n";
    for (int layer = 0; layer < 3; ++layer) {
        for (int y = 1; y <= map.Height; ++y) {
            // The line end comes before each row, not after it. That makes the empty line after
            // the size, and with the extra one between layers it leaves the last row unended.
            text += "\r\n";
            for (int x = 1; x <= map.Width; ++x) text += Field(map.At(layer, x, y));
        }
        if (layer < 2) text += "\r\n";
    }
    return text;
}

void FillGrid(const TestMap& map, map::MapGrid& grid) {
    // Starting from a fresh record keeps an earlier, larger map's cells from staying outside the
    // new size.
    grid = map::MapGrid{};
    grid.MapWidth = static_cast<std::int16_t>(map.Width);
    grid.MapHeight = static_cast<std::int16_t>(map.Height);
    for (int y = 1; y <= map.Height; ++y) {
        for (int x = 1; x <= map.Width; ++x) {
            map::SetCell(grid.TileLayer, x, y, map.At(0, x, y));
            map::SetCell(grid.RoomLayer, x, y, map.At(1, x, y));
            map::SetCell(grid.TrapLayer, x, y, map.At(2, x, y));
        }
    }
}

void WriteMap(const std::filesystem::path& path, const TestMap& map) {
    // Binary mode keeps the CR LF pairs as written. The folder must already exist, since opening
    // the stream does not create it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << MapText(map);
    // A failed ASSERT returns from this function only; the calling test goes on.
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

testing_support::ProgramEnd RunGitTool(const std::filesystem::path& folder,
                                       const std::vector<std::string>& args,
                                       const std::vector<std::string>& env) {
    testing_support::ProgramEnd end =
        testing_support::RunProgram(MAPEDIT_GIT_PROGRAM, folder.string(), "", env, args);
    // Only an end by signal fails here; the exit code is left to the caller, as some tests expect
    // a failure.
    EXPECT_TRUE(end.Exited) << "mapedit-git ended by signal " << end.Signal;
    return end;
}

std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    // The <= lets an empty last entry count: for "/usr/bin:" the second pass starts at 9, the
    // text's size, and looks in the current folder, which is what an empty entry in PATH means.
    for (std::size_t at = 0; at <= folders.size();) {
        std::size_t end = folders.find(':', at);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = folders.substr(at, end - at);
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        at = end + 1;
    }
    return {};
}

}  // namespace mapgit_test
