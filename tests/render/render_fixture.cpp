// Fixtures for the whole-map picture.
#include "render_fixture.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "map/map_grid.h"
#include "support/temp_folder.h"
#include "support/tile_files.h"

namespace render_test {

namespace {

std::string ReadTextFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A value right-aligned in five characters, as the map file holds it.
std::string Field(int value) {
    std::string text = std::to_string(value);
    return std::string(5 - text.size(), ' ') + text;
}

std::string ShellQuoted(const std::string& text) {
    EXPECT_EQ(text.find('\''), std::string::npos) << "fixture arguments carry no quotes";
    return "'" + text + "'";
}

}  // namespace

int TileColor(int tile) { return 1 + (tile + 9) % 14; }

TileSize FixtureTileSize(int tile, bool mixedSizes) {
    if (mixedSizes && tile == 5) return {20, 15};
    if (mixedSizes && tile == 6) return {40, 32};
    return {30, 25};
}

void WriteFixtureTiles(const std::filesystem::path& folder, bool mixedSizes) {
    std::vector<std::string> names;
    for (int tile = -9; tile <= FixtureLastTile; ++tile) {
        names.push_back("T" + std::to_string(tile + 9) + ".TIL");
        const TileSize size = FixtureTileSize(tile, mixedSizes);
        testing_support::WriteBytes(
            folder / names.back(),
            testing_support::SolidTile(size.Width, size.Height, std::uint8_t(TileColor(tile))));
    }
    testing_support::WriteBytes(folder / "GRAPHIC.GAM", testing_support::DosLines(names));
}

int PatternTile(int x, int y) { return (x * 7 + y * 3) % (FixtureLastTile + 10) - 9; }

int PatternRoom(int x, int y) { return (x * 11 + y * 5) % 256 - 128; }

int PatternTrap(int x, int y) { return (x * 3 + y * 13) % 200 - 50; }

std::string PatternMapText(int width, int height) {
    std::string text = std::to_string(width) + " " + std::to_string(height) + "\r\n";
    int (*const layers[])(int, int) = {PatternTile, PatternRoom, PatternTrap};
    for (int layer = 0; layer < 3; ++layer) {
        for (int y = 1; y <= height; ++y) {
            text += "\r\n";
            for (int x = 1; x <= width; ++x) text += Field(layers[layer](x, y));
        }
        if (layer < 2) text += "\r\n";
    }
    return text;
}

void WriteTextFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

void FillPatternGrid(int width, int height) {
    auto& grid = map::Grid;
    grid.MapWidth = static_cast<std::int16_t>(width);
    grid.MapHeight = static_cast<std::int16_t>(height);
    for (int x = 1; x <= width; ++x) {
        for (int y = 1; y <= height; ++y) {
            map::SetCell(grid.TileLayer, x, y, PatternTile(x, y));
            map::SetCell(grid.RoomLayer, x, y, PatternRoom(x, y));
            map::SetCell(grid.TrapLayer, x, y, PatternTrap(x, y));
        }
    }
}

RunResult RunRender(const std::filesystem::path& folder, const std::vector<std::string>& args) {
    const testing_support::TempFolder capture;
    const std::filesystem::path out = capture.Path / "out";
    const std::filesystem::path err = capture.Path / "err";
    std::string command =
        "cd " + ShellQuoted(folder.string()) + " && " + ShellQuoted(MAPEDIT_RENDER_PROGRAM);
    for (const std::string& arg : args) command += " " + ShellQuoted(arg);
    command += " >" + ShellQuoted(out.string()) + " 2>" + ShellQuoted(err.string()) + " </dev/null";

    RunResult result;
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status)) << command;
    result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.Out = ReadTextFile(out);
    result.Err = ReadTextFile(err);
    return result;
}

std::vector<std::string> FolderListing(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace render_test
