#pragma once
// Fixtures for mapedit-tmx: a tile folder, maps with every cell value, the
// built programs and Tiled run as child processes.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "map/map_grid.h"

namespace tmx_test {

// "GRAPHIC.GAM" and tile files for -9 to 40, each 30 x 25 with a pattern of
// its own (colour 0 included); the other slots stay empty. With `mixedSizes`
// tile 5 is 20 x 15 and tile 6 is 40 x 32.
void WriteTiles(const std::filesystem::path& folder, bool mixedSizes = false);

// A map of that size whose layers hold random values of a seed, and every
// one of the 256 values in each layer when it has room for them.
map::MapGrid RandomMap(int width, int height, unsigned seed);

// The map file the editor writes for `grid`, as text.
std::string MapText(const map::MapGrid& grid);

void PutText(const std::filesystem::path& path, const std::string& text);
std::string GetText(const std::filesystem::path& path);

struct ProgramRun {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

// Runs `program` with `args` in `folder`, with only `environment` (NAME=value
// entries) and PATH, no standard input.
ProgramRun RunProgram(const std::filesystem::path& folder, const std::string& program,
                      const std::vector<std::string>& args,
                      const std::vector<std::string>& environment);

// The built programs, in `folder`.
ProgramRun RunTmx(const std::filesystem::path& folder, const std::vector<std::string>& args);
ProgramRun RunRender(const std::filesystem::path& folder, const std::vector<std::string>& args);

// Tiled (or tmxrasterizer) on the test display, in TiledEnvironment(home),
// with the script formats "tmx-csv", "tmx-base64", "tmx-zlib", "tmx-gzip", "tmx-zstd",
// "tmx-xml" (the map saved again in that layer format), "tmx-swapped" (its
// tilesets in the other order, so other firstgids), "tmx-flipped" (room of
// cell (3, 2) flipped), "tmx-infinite" (the map made infinite) and
// "tmx-grown" (two columns and a row of empty cells added), and the
// same as Tiled JSON maps ("tmj-csv", ...).
// The environment of Tiled in a test: its home, settings, caches and
// runtime folder all inside `home`, whose extensions folder gets the
// shipped extension mapedit.js, run with the built mapedit-tmx
// (MAPEDIT_TMX) and its scratch folders in home/tmp (TMPDIR).
std::vector<std::string> TiledEnvironment(const std::filesystem::path& home);

ProgramRun RunTiled(const std::filesystem::path& folder, const std::filesystem::path& home,
                    const std::string& program, const std::vector<std::string>& args);

}  // namespace tmx_test
