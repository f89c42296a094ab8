// The tile painter (F6) in whole mapedit-headless runs, from a script of
// window actions: pixels painted and undone, the tile file written with its
// .BAK, the title telling what is not saved, the map view showing the new
// picture, and a tile with no picture given a file named in the tile list.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/picture/png_file.h"
#include "support/program_run.h"
#include "support/scripted_run.h"
#include "support/temp_folder.h"

namespace editor_test {
namespace {

namespace fs = std::filesystem;

const fs::path SourceDir = MAPEDIT_SOURCE_DIR;
constexpr int Width = 30;  // the sample's tiles are 30 x 25

// The painter's places for a tile of 30 x 25 (each of its pixels 10 x 10
// screen pixels from (4, 4); the colours one above the other from (346, 4),
// 17 pixels apart): the screen pixel in the middle of a tile pixel, and of a
// colour's swatch.
std::string TilePixel(int x, int y) {
    return "pixel " + std::to_string(4 + x * 10 + 5) + " " + std::to_string(4 + y * 10 + 5);
}
std::string Swatch(int colour) { return "pixel 360 " + std::to_string(4 + colour * 17 + 7); }

class TilePainterTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy(SourceDir / "sample", Folder.Path, fs::copy_options::recursive);
    }

    static void TypeAndWait(const testing_support::RunningProgram& run, const std::string& keys) {
        testing_support::TypeAndWait(run, keys);
    }

    std::string Title() const { return testing_support::TitleFromFile(Folder.Path / "title.txt"); }

    std::vector<std::uint8_t> Bytes(const std::string& name) const {
        return testing_support::FileBytes((Folder.Path / name).string());
    }

    // The screen as the display last showed it, colour indices.
    std::vector<std::uint8_t> Screen() const {
        int width = 0, height = 0;
        std::vector<std::uint8_t> pixels;
        std::string error;
        EXPECT_TRUE(
            platform::ReadPng((Folder.Path / "screen.png").string(), width, height, pixels, error))
            << error;
        EXPECT_EQ(width, 640);
        return pixels;
    }

    testing_support::RunningProgram Start(const std::string& actions) {
        std::ofstream(Folder.Path / "actions.txt") << actions;
        return testing_support::StartProgram(
            MAPEDIT_HEADLESS, {}, Folder.Path.string(),
            {"MAPEDIT_ACTIONS=actions.txt", "MAPEDIT_TITLE=title.txt",
             "MAPEDIT_SCREENSHOT=screen.png"});
    }

    testing_support::TempFolder Folder;
};

TEST_F(TilePainterTest, PixelsPaintedUndoneAndSavedShowInTheMapView) {
    const std::vector<std::uint8_t> original = Bytes("OUTSIDE.TIL");
    // Tile 0 (OUTSIDE.TIL) placed in cell (1, 1), the cursor moved off it,
    // then the painter: light red (12) at (1, 1), a drag from (2, 3) to (6, 3)
    // undone, redone and undone; a right click takes (1, 1)'s colour, which
    // paints (0, 0); then Ctrl+S, and F6 closes.
    testing_support::RunningProgram run = Start(
        "at 2 key F6\n"
        "at 2 click left " +
        Swatch(12) +
        "\n"
        "at 2 click left " +
        TilePixel(1, 1) +
        "\n"
        "at 2 drag " +
        TilePixel(2, 3) + " to " + TilePixel(6, 3) +
        "\n"
        "at 2 key ctrl+z\n"
        "at 2 key ctrl+y\n"
        "at 2 key ctrl+z\n"
        "at 2 click left " +
        Swatch(14) +
        "\n"
        "at 2 click right " +
        TilePixel(1, 1) +
        "\n"
        "at 2 click left " +
        TilePixel(0, 0) +
        "\n"
        "at 3 key ctrl+s\n"
        "at 4 key F6\n");
    ASSERT_GT(run.Pid, 0);
    ASSERT_NO_FATAL_FAILURE(TypeAndWait(run, "N\nSAMPLE.MAP\n 6"));
    EXPECT_NE(
        Title().find(" \u2014 painting tile 0 \u2014 tile pictures painted, not saved: 0 \u2014 "),
        std::string::npos)
        << Title();
    std::vector<std::uint8_t> expected = original;
    expected[2 + 1 * Width + 1] = 12;
    expected[2 + 0 * Width + 0] = 12;
    const std::vector<std::uint8_t> shown = Screen();
    // The enlarged pixel (1, 1) and the undone drag's (4, 3) as the painter shows them.
    EXPECT_EQ(shown[static_cast<std::size_t>(19 * 640 + 19)], 12);
    EXPECT_EQ(shown[static_cast<std::size_t>(39 * 640 + 49)], original[2 + 3 * Width + 4]);
    EXPECT_EQ(Bytes("OUTSIDE.TIL"), original) << "nothing is written before Ctrl+S";

    ASSERT_NO_FATAL_FAILURE(TypeAndWait(run, "x"));  // Ctrl+S
    EXPECT_EQ(Bytes("OUTSIDE.TIL"), expected);
    EXPECT_EQ(Bytes("OUTSIDE.BAK"), original);
    EXPECT_EQ(Title().find("not saved"), std::string::npos) << Title();

    ASSERT_NO_FATAL_FAILURE(TypeAndWait(run, "x"));  // F6 closes
    EXPECT_EQ(Title().find("painting"), std::string::npos) << Title();
    // Cell (1, 1) of the view, at the screen's top left, shows the new picture.
    const std::vector<std::uint8_t> view = Screen();
    EXPECT_EQ(view[1 * 640 + 1], 12);
    EXPECT_EQ(view[0], 12);
    EXPECT_EQ(view[3 * 640 + 4], original[2 + 3 * Width + 4]);
    testing_support::Type(run, "E\n");
    const testing_support::ProgramEnd end = testing_support::FinishProgram(run);
    EXPECT_EQ(end.ExitCode, 0) << end.Err;
    EXPECT_EQ(end.Err.find("were not written"), std::string::npos) << end.Err;
}

TEST_F(TilePainterTest, UnsavedPaintStaysInTheRunAndIsToldInTheTitle) {
    const std::vector<std::uint8_t> original = Bytes("OUTSIDE.TIL");
    testing_support::RunningProgram run = Start(
        "at 0 key F6\n"
        "at 0 click left " +
        TilePixel(5, 5) + "\n" + "at 0 drag " + TilePixel(1, 8) + " to " + TilePixel(6, 8) + "\n" +
        "at 0 key escape\n"
        "at 1 key F6\n"
        "at 2 key F6\n");
    ASSERT_GT(run.Pid, 0);
    ASSERT_NO_FATAL_FAILURE(TypeAndWait(run, "N\nSAMPLE.MAP\n"));
    EXPECT_EQ(Title().find("painting"), std::string::npos) << Title();
    EXPECT_NE(Title().find("tile pictures painted, not saved: 0"), std::string::npos) << Title();
    // The painter opened again shows the pixel painted before.
    ASSERT_NO_FATAL_FAILURE(TypeAndWait(run, "x"));
    const std::vector<std::uint8_t> shown = Screen();
    EXPECT_EQ(shown[static_cast<std::size_t>(59 * 640 + 59)], 15);
    // A drag paints every pixel between its ends, not only those the mouse was seen at.
    for (int x = 1; x <= 6; ++x)
        EXPECT_EQ(shown[static_cast<std::size_t>(89 * 640 + 4 + x * 10 + 5)], 15) << x;
    // Closed again, E ends the run; its end tells what it did not write.
    testing_support::Type(run, "xE\n");
    const testing_support::ProgramEnd end = testing_support::FinishProgram(run);
    EXPECT_EQ(end.ExitCode, 0);
    EXPECT_NE(end.Err.find("mapedit-headless: the pictures painted for tile 0 were not written to "
                           "their tile files (Ctrl+S in the painter writes them)\n"),
              std::string::npos)
        << end.Err;
    EXPECT_EQ(Bytes("OUTSIDE.TIL"), original);
    EXPECT_FALSE(fs::exists(Folder.Path / "OUTSIDE.BAK"));
}

TEST_F(TilePainterTest, ATileWithNoPictureGetsAFileNamedInTheTileList) {
    const std::vector<std::uint8_t> list = Bytes("GRAPHIC.GAM");
    // Tile 36 has no line in the sample's list of 45.
    testing_support::RunningProgram run = Start(
        "at 36 key F6\n"
        "at 36 click left " +
        TilePixel(2, 1) +
        "\n"
        "at 36 key ctrl+s\n"
        "at 36 key F6\n");
    ASSERT_GT(run.Pid, 0);
    ASSERT_NO_FATAL_FAILURE(TypeAndWait(run, "N\nSAMPLE.MAP\n" + std::string(36, '=')));
    std::vector<std::uint8_t> tile(2 + 30 * 25, 0);
    tile[0] = 30;
    tile[1] = 25;
    tile[2 + 1 * Width + 2] = 15;
    EXPECT_EQ(Bytes("TILE36.TIL"), tile);
    std::vector<std::uint8_t> named = list;
    for (const char c : std::string("TILE36.TIL\r\n"))
        named.push_back(static_cast<std::uint8_t>(c));
    EXPECT_EQ(Bytes("GRAPHIC.GAM"), named);
    EXPECT_EQ(Bytes("GRAPHIC.BAK"), list);
    EXPECT_NE(Title().find("tile 36 TILE36.TIL"), std::string::npos) << Title();
    testing_support::Type(run, "E\n");
    testing_support::FinishProgram(run);
}

}  // namespace
}  // namespace editor_test
