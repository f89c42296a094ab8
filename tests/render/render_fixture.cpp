// Fixtures for the whole-map picture.
#include "render_fixture.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "map/map_grid.h"
#include "platform/picture/png_file.h"
#include "support/temp_folder.h"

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
    std::string list;
    for (int tile = -9; tile <= FixtureLastTile; ++tile) {
        const std::string name = "T" + std::to_string(tile + 9) + ".TIL";
        list += name + "\r\n";
        const TileSize size = FixtureTileSize(tile, mixedSizes);
        std::string bytes;
        bytes += static_cast<char>(size.Width);
        bytes += static_cast<char>(size.Height);
        bytes.append(static_cast<std::size_t>(size.Width * size.Height),
                     static_cast<char>(TileColor(tile)));
        WriteTextFile(folder / name, bytes);
    }
    WriteTextFile(folder / "GRAPHIC.GAM", list);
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

::testing::AssertionResult SamePicture(const Picture& actual, const Picture& expected) {
    if (actual.Width != expected.Width || actual.Height != expected.Height) {
        return ::testing::AssertionFailure()
               << "size " << actual.Width << " x " << actual.Height << ", expected "
               << expected.Width << " x " << expected.Height;
    }
    long differing = 0;
    std::size_t first = 0;
    for (std::size_t i = actual.Pixels.size(); i-- > 0;) {
        if (actual.Pixels[i] != expected.Pixels[i]) {
            ++differing;
            first = i;
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    const int x = static_cast<int>(first % actual.Width);
    const int y = static_cast<int>(first / actual.Width);
    return ::testing::AssertionFailure()
           << differing << " pixels differ, the first at (" << x << ", " << y << "): colour "
           << int{actual.Pixels[first]} << ", expected " << int{expected.Pixels[first]};
}

Picture RegionOf(const platform::Page& page, int x, int y, int width, int height) {
    Picture region{width, height, {}};
    for (int row = y; row < y + height; ++row) {
        const auto start = page.Pixels.begin() + row * platform::ScreenWidth + x;
        region.Pixels.insert(region.Pixels.end(), start, start + width);
    }
    return region;
}

Picture ReadPicture(const std::filesystem::path& path) {
    Picture picture;
    std::string error;
    EXPECT_TRUE(
        platform::ReadPng(path.string(), picture.Width, picture.Height, picture.Pixels, error))
        << path << ": " << error;
    return picture;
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
