// Fixtures for the whole-map picture.
#include "render_fixture.h"

#include <gtest/gtest.h>

#include <fstream>

#include "map/map_grid.h"
#include "support/program_run.h"
#include "support/tile_files.h"

namespace render_test {

namespace {

// A value right-aligned in five characters, as the map file holds it.
std::string Field(int value) {
    // At most five characters fit: -112 becomes " -112", while a longer text would wrap the
    // unsigned subtraction below.
    std::string text = std::to_string(value);
    return std::string(5 - text.size(), ' ') + text;
}

}  // namespace

// Tile -9 gives 1, tile 4 gives 14 and tile 5 starts again at 1, so tiles 14 apart share a colour.
// From -9 up the result is never 0.
int TileColor(int tile) { return 1 + (tile + 9) % 14; }

TileSize FixtureTileSize(int tile, bool mixedSizes) {
    if (mixedSizes && tile == 5) return {20, 15};
    if (mixedSizes && tile == 6) return {40, 32};
    return {30, 25};
}

void WriteFixtureTiles(const std::filesystem::path& folder, bool mixedSizes) {
    std::vector<std::string> names;
    for (int tile = -9; tile <= FixtureLastTile; ++tile) {
        // The offset of 9 makes tile -9 T0.TIL and tile 40 T49.TIL, listed in tile order.
        names.push_back("T" + std::to_string(tile + 9) + ".TIL");
        const TileSize size = FixtureTileSize(tile, mixedSizes);
        testing_support::WriteBytes(
            folder / names.back(),
            testing_support::SolidTile(size.Width, size.Height, std::uint8_t(TileColor(tile))));
    }
    testing_support::WriteBytes(folder / "GRAPHIC.GAM", testing_support::DosLines(names));
}

// The remainder runs from 0 to 49, so tiles span -9 to 40; cell (1, 1) gives 10 - 9 = 1.
int PatternTile(int x, int y) { return (x * 7 + y * 3) % (FixtureLastTile + 10) - 9; }

// Spans -128 to 127, the range of a signed byte.
int PatternRoom(int x, int y) { return (x * 11 + y * 5) % 256 - 128; }

// Spans -50 to 149.
int PatternTrap(int x, int y) { return (x * 3 + y * 13) % 200 - 50; }

std::string PatternMapText(int width, int height) {
    std::string text = std::to_string(width) + " " + std::to_string(height) + "\r\n";
    int (*const layers[])(int, int) = {PatternTile, PatternRoom, PatternTrap};
    for (int layer = 0; layer < 3; ++layer) {
        for (int y = 1; y <= height; ++y) {
            // The line end comes before each row, so the first row of a layer follows a blank line
            // and the file's last row has no line end.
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
    // A failed assertion returns from this function only; the calling test runs on.
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

void FillPatternGrid(int width, int height) {
    auto& grid = map::Grid;
    grid.MapWidth = static_cast<std::int16_t>(width);
    grid.MapHeight = static_cast<std::int16_t>(height);
    // Coordinates start at 1, as in PatternMapText, so both give the same map. Cells outside this
    // size keep their old values.
    for (int x = 1; x <= width; ++x) {
        for (int y = 1; y <= height; ++y) {
            map::SetCell(grid.TileLayer, x, y, PatternTile(x, y));
            map::SetCell(grid.RoomLayer, x, y, PatternRoom(x, y));
            map::SetCell(grid.TrapLayer, x, y, PatternTrap(x, y));
        }
    }
}

RunResult RunRender(const std::filesystem::path& folder, const std::vector<std::string>& args) {
    const testing_support::ProgramEnd end =
        testing_support::RunProgram(MAPEDIT_RENDER_PROGRAM, folder.string(), "", {}, args);
    EXPECT_TRUE(end.Exited) << "mapedit-render ended by signal " << end.Signal;
    // After a signal the code is -1, so a test expecting a real exit code fails too.
    return {end.Exited ? end.ExitCode : -1, end.Out, end.Err};
}

}  // namespace render_test
