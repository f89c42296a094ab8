// The bundled sample under sample/: a tile set that the library loads whole,
// a map in the map file format, and both exactly what tools/make-sample draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "editor/map_view.h"
#include "map/map_file.h"
#include "map/map_grid.h"
#include "platform/graph/ega_palette.h"
#include "platform/graph/graph.h"
#include "platform/graph/small_font.h"
#include "support/program_run.h"
#include "support/temp_folder.h"
#include "tile_test_support.h"
#include "tiles/tile_library.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Picture;
using testing_support::PictureOfImage;
using tiles_test::OnEdge;
using tiles_test::ReadCursor;

const fs::path SampleFolder = fs::path(MAPEDIT_SOURCE_DIR) / "sample";

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines of a DOS text file; fails the test on a line end that is not CR LF.
std::vector<std::string> DosLinesOf(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "CR without LF at " << i;
            lines.push_back(line);
            line.clear();
            ++i;
        } else {
            EXPECT_NE(bytes[i], '\n') << "LF without CR at " << i;
            line.push_back(char(bytes[i]));
        }
    }
    EXPECT_TRUE(line.empty()) << "the last line has no line end";
    return lines;
}

// An upper-case DOS 8.3 name: up to 8 letters or digits, a dot, up to 3 more.
bool IsDosName(const std::string& name) {
    const auto dot = name.find('.');
    const auto plain = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    };
    return dot != std::string::npos && dot >= 1 && dot <= 8 && name.size() - dot - 1 >= 1 &&
           name.size() - dot - 1 <= 3 &&
           std::all_of(name.begin(), name.begin() + long(dot), plain) &&
           std::all_of(name.begin() + long(dot) + 1, name.end(), plain);
}

TEST(SampleData, TheTileListNamesDosFilesThatExist) {
    const std::vector<std::string> lines = DosLinesOf(ReadBytes(SampleFolder / "GRAPHIC.GAM"));
    ASSERT_GE(lines.size(), 45u) << "up to the cursor, slot 35";
    for (const std::string& name : lines) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(IsDosName(name));
        EXPECT_TRUE(fs::is_regular_file(SampleFolder / name));
    }
}

class SampleTiles : public tiles_test::TileFolder {
protected:
    void SetUp() override {
        TileFolder::SetUp();
        fs::copy(SampleFolder, folder_, fs::copy_options::recursive);
    }
};

TEST_F(SampleTiles, EveryListedTileIsACellOfItsOwn) {
    tiles::LoadTileLibrary();

    std::map<std::vector<std::uint8_t>, int> seen;
    for (int tile = tiles::FirstTile; tile <= tiles::CursorTile; ++tile) {
        SCOPED_TRACE("tile " + std::to_string(tile));
        ASSERT_NE(Slot(tile), nullptr);
        const Picture image = PictureOfImage(Slot(tile));
        EXPECT_EQ(image.Width, tiles::CellWidth);
        EXPECT_EQ(image.Height, tiles::CellHeight);
        EXPECT_TRUE(seen.emplace(image.Pixels, tile).second)
            << "looks the same as tile " << seen[image.Pixels];
    }
}

TEST_F(SampleTiles, TheCursorLeavesTheCellInsideUnchanged) {
    tiles::LoadTileLibrary();

    // XORPut with colour 0 changes nothing: the inside of the cell, where its
    // number stands, shows through; the edge is marked all round.
    Picture cursor;
    ASSERT_NO_FATAL_FAILURE(ReadCursor(cursor));
    for (int y = 0; y < cursor.Height; ++y) {
        for (int x = 0; x < cursor.Width; ++x) {
            const std::uint8_t c = cursor.Pixels[y * cursor.Width + x];
            const bool edge = OnEdge(cursor, x, y);
            const bool inside = x >= 5 && x < cursor.Width - 5 && y >= 5 && y < cursor.Height - 5;
            if (edge) {
                EXPECT_NE(c, 0) << x << "," << y;
            }
            if (inside) {
                EXPECT_EQ(c, 0) << x << "," << y;
            }
        }
    }
}

TEST_F(SampleTiles, TheOutsideIsDark) {
    tiles::LoadTileLibrary();

    const Picture outside = PictureOfImage(tiles::OutsideImage());
    const std::set<std::uint8_t> dark = {0, 1, 8};  // black, blue, dark grey
    const auto black = std::count(outside.Pixels.begin(), outside.Pixels.end(), 0);
    EXPECT_GT(black, long(outside.Pixels.size() / 2));
    for (std::uint8_t c : outside.Pixels) {
        ASSERT_TRUE(dark.count(c)) << int(c);
    }
}

// --- Legibility: the cursor's frame and the cell labels on every sample tile ---

// The relative luminance of an EGA colour, as WCAG defines it for sRGB.
double Luminance(std::uint8_t color) {
    const std::uint32_t rgb = platform::EgaPalette[color & 15];
    const auto linear = [](std::uint32_t channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(rgb >> 16) + 0.7152 * linear((rgb >> 8) & 0xFF) +
           0.0722 * linear(rgb & 0xFF);
}

// WCAG's contrast ratio of two colours: 1 for the same, 21 for black on white.
double Contrast(std::uint8_t a, std::uint8_t b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// WCAG's least contrast for the parts of a picture that must be seen and for
// large text: the cursor's line and the cell numbers, drawn in white.
constexpr double LeastContrast = 3.0;

// The colour a cell label is printed in: the drawing colour, never changed.
constexpr std::uint8_t LabelColor = 15;

// The sample tiles that a map cell can show: every listed one but the cursor.
std::vector<int> MapTiles() {
    std::vector<int> tiles;
    for (int tile = tiles::FirstTile; tile < tiles::CursorTile; ++tile) tiles.push_back(tile);
    return tiles;
}

// One cell drawn as the view draws it, at the page's top left.
struct Cell {
    std::array<std::uint8_t, tiles::CellWidth * tiles::CellHeight> Pixels{};
    std::uint8_t At(int x, int y) const { return Pixels[std::size_t(y * tiles::CellWidth + x)]; }
};

Cell CellOf(const platform::Page& page) {
    Cell cell;
    for (int y = 0; y < tiles::CellHeight; ++y)
        for (int x = 0; x < tiles::CellWidth; ++x)
            cell.Pixels[std::size_t(y * tiles::CellWidth + x)] =
                page.Pixels[std::size_t(y * platform::ScreenWidth + x)];
    return cell;
}

Cell TileCell(const void* image) {
    platform::Page page;
    platform::PutImageOn(page, 0, 0, image, platform::CopyPut);
    return CellOf(page);
}

// Calls visit(qx, qy) for every pixel of the cell within `reach` pixels of
// (x, y), across or down, (x, y) itself included.
template <typename Visit>
void ForPixelsNear(int x, int y, int reach, Visit visit) {
    for (int qy = std::max(0, y - reach); qy <= std::min(tiles::CellHeight - 1, y + reach); ++qy)
        for (int qx = std::max(0, x - reach); qx <= std::min(tiles::CellWidth - 1, x + reach); ++qx)
            visit(qx, qy);
}

TEST_F(SampleTiles, TheCursorFrameStandsOutOnEveryTile) {
    tiles::LoadTileLibrary();
    const Cell cursor = TileCell(tiles::CursorImage());

    // The frame is put by exclusive or, so what it shows is the tile's colour
    // changed; it must differ clearly from the tile around it: each frame
    // pixel as shown is held against the tile's pixels within two pixels of it
    // that the frame leaves as they are. A speckle may fall short (one pair in
    // ten), a texture the frame dissolves in may not.
    for (const int tile : MapTiles()) {
        SCOPED_TRACE("tile " + std::to_string(tile));
        platform::Page page;
        platform::PutImageOn(page, 0, 0, Slot(tile), platform::CopyPut);
        const Cell under = CellOf(page);
        platform::PutImageOn(page, 0, 0, tiles::CursorImage(), platform::XORPut);
        const Cell shown = CellOf(page);
        int pairs = 0;
        int faint = 0;
        for (int y = 0; y < tiles::CellHeight; ++y) {
            for (int x = 0; x < tiles::CellWidth; ++x) {
                if (cursor.At(x, y) == 0) continue;
                ForPixelsNear(x, y, 2, [&](int qx, int qy) {
                    if (cursor.At(qx, qy) != 0) return;
                    ++pairs;
                    faint += Contrast(shown.At(x, y), under.At(qx, qy)) < LeastContrast;
                });
            }
        }
        ASSERT_GT(pairs, 0);
        EXPECT_LE(faint, pairs / 10) << faint << " of " << pairs << " pairs below 3:1";
    }
}

TEST_F(SampleTiles, EveryLabelPixelStandsOutFromThePixelsAroundIt) {
    tiles::LoadTileLibrary();
    // The numbers of one digit, which the rooms and traps of the sample use,
    // each printed where the view prints it: every pixel next to a stroke of
    // the digit (and not itself on one) lets the white stroke stand out.
    for (const int tile : MapTiles()) {
        SCOPED_TRACE("tile " + std::to_string(tile));
        const Cell under = TileCell(Slot(tile));
        for (int number = 0; number <= 9; ++number) {
            platform::Page mask;
            platform::DrawSmallText(mask, editor::LabelOffset, editor::LabelOffset,
                                    editor::NumberText(number), platform::SmallFontUnitSize,
                                    LabelColor);
            const Cell label = CellOf(mask);
            double worst = 21;
            for (int y = 0; y < tiles::CellHeight; ++y) {
                for (int x = 0; x < tiles::CellWidth; ++x) {
                    if (label.At(x, y) == 0) continue;
                    ForPixelsNear(x, y, 1, [&](int qx, int qy) {
                        if (label.At(qx, qy) != 0) return;
                        worst = std::min(worst, Contrast(LabelColor, under.At(qx, qy)));
                    });
                }
            }
            EXPECT_GE(worst, LeastContrast) << "the number " << number;
        }
    }
}

TEST(SampleData, TheMapIsInTheMapFileFormatAndUsesListedTiles) {
    const std::vector<std::uint8_t> bytes = ReadBytes(SampleFolder / "SAMPLE.MAP");
    map::MapGrid grid;
    const map::ParseResult result = map::ParseMapFile(bytes, grid);
    ASSERT_EQ(result.ErrorNumber, 0);
    ASSERT_FALSE(result.TooLarge);
    // A few pages each way, the last column of pages cut short.
    EXPECT_GT(grid.MapWidth, 2 * 14);
    EXPECT_GT(grid.MapHeight, 2 * 12);
    EXPECT_NE(grid.MapWidth % 14, 0);
    EXPECT_EQ(map::FormatMapFile(grid), bytes) << "byte for byte as the editor writes it";

    const int listed = int(DosLinesOf(ReadBytes(SampleFolder / "GRAPHIC.GAM")).size());
    int rooms = 0;
    int traps = 0;
    for (int y = 1; y <= grid.MapHeight; ++y) {
        for (int x = 1; x <= grid.MapWidth; ++x) {
            const int tile = map::GetCell(grid.TileLayer, x, y);
            EXPECT_TRUE(tile >= tiles::FirstTile && tile < tiles::FirstTile + listed &&
                        tile != tiles::CursorTile && tile != tiles::OutsideTile)
                << "tile " << tile << " at " << x << "," << y;
            rooms += map::GetCell(grid.RoomLayer, x, y) != 0;
            traps += map::GetCell(grid.TrapLayer, x, y) != 0;
        }
    }
    EXPECT_GT(rooms, 0);
    EXPECT_GT(traps, 0);
}

TEST(SampleData, TheGeneratorDrawsExactlyTheCommittedFiles) {
    const testing_support::TempFolder folder;
    const testing_support::ProgramEnd run =
        testing_support::RunProgram(MAKE_SAMPLE_PROGRAM, folder.Path.string(), "");
    ASSERT_EQ(run.ExitCode, 0) << run.Err;

    using testing_support::Entries;
    EXPECT_EQ(Entries(folder.Path), Entries(SampleFolder));
    for (const std::string& name : Entries(folder.Path)) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(ReadBytes(folder.Path / name) == ReadBytes(SampleFolder / name))
            << "sample/ is out of date: build the sample-data target and commit it";
    }
}

}  // namespace
