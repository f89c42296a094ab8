#pragma once
// Fixtures for the whole-map picture: tile folders, map files, the built
// mapedit-render run as a child process, and the editor's screen to compare with.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/graph/graph.h"
#include "support/picture.h"
#include "support/temp_folder.h"

namespace render_test {

// The tile pictures of the fixture: tile numbers -9 to 40, one file each,
// every pixel in the tile's own colour (1 to 14). Tile 35, the cursor, is
// solid too, so a cursor left on the picture changes a whole cell.
constexpr int FixtureLastTile = 40;
int TileColor(int tile);

struct TileSize {
    int Width;
    int Height;
};
// 30 x 25 for every tile, or with `mixedSizes` a small tile 5 (20 x 15) and a
// large tile 6 (40 x 32) that spills over its neighbours.
TileSize FixtureTileSize(int tile, bool mixedSizes);

// Writes "GRAPHIC.GAM" (CR LF lines, one name each) and the tile files.
void WriteFixtureTiles(const std::filesystem::path& folder, bool mixedSizes);

// Layer values that differ from cell to cell; the tiles stay within the fixture's.
int PatternTile(int x, int y);
int PatternRoom(int x, int y);
int PatternTrap(int x, int y);

// The map file of a width x height map filled with the patterns, in the
// editor's file layout.
std::string PatternMapText(int width, int height);
void WriteTextFile(const std::filesystem::path& path, const std::string& text);

// Fills the global map with the patterns.
void FillPatternGrid(int width, int height);

using testing_support::Picture;
using testing_support::RegionOf;
using testing_support::SamePicture;
// A PNG file's picture; fails the test if unreadable.
inline Picture ReadPicture(const std::filesystem::path& path) {
    return testing_support::ReadPngPicture(path);
}

// The child process's result.
struct RunResult {
    int ExitCode = -1;
    std::string Out;  // standard output
    std::string Err;  // standard error
};

// Runs the built mapedit-render in `folder` with `args`, no standard input.
RunResult RunRender(const std::filesystem::path& folder, const std::vector<std::string>& args);

// The files of a folder, by name, sorted.
using testing_support::Entries;

}  // namespace render_test
