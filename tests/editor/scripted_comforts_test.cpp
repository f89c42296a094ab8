// The window's comforts in whole runs of mapedit-headless, the mouse and the
// new keys from a script of window actions (MAPEDIT_ACTIONS) and the old keys
// from standard input, as a user would use them in the window. The run is
// typed on a pipe a few keys at a time; where it waits, the title it would
// show (MAPEDIT_TITLE) and the map saved by Ctrl+S are looked at, and the map
// saved by "E" is compared byte for byte with the sample map edited as the
// actions should edit it. What only the real window shows (its keyboard and
// mouse, its title on the X server, Alt+Enter) is tested in
// window_comforts_test.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "map/map_file.h"
#include "map/map_grid.h"
#include "platform/picture/png_file.h"
#include "sample_edits.h"
#include "support/program_run.h"
#include "support/scripted_run.h"
#include "support/temp_folder.h"

namespace editor_test {
namespace {

namespace fs = std::filesystem;

const fs::path SourceDir = MAPEDIT_SOURCE_DIR;

// The actions, each after as many editor keys as its line says. The keys of
// standard input between them are in Keys below; "x" is no command, a key
// that lets the test look while the run waits for the next.
const char* const Actions = R"(# A click moves the cursor; the wheel steps the tile to 3.
at 0 click left cell 3 2
at 0 wheel +1
at 0 wheel +1
at 0 wheel +1
# A drag in one jump from (2, 4) to (7, 4) places tile 3 in all six cells.
at 0 drag cell 2 4 to cell 7 4
# Shift+drag fills (2, 6) to (4, 8).
at 0 drag cell 2 6 to cell 3 7 to cell 4 8 shift
# Shift+wheel: room 2; Ctrl+drag stores it from (6, 6) to (8, 6).
at 0 wheel +1 shift
at 0 wheel +1 shift
at 0 drag cell 6 6 to cell 8 6 ctrl
# The right button takes the tile of (10, 10), 16.
at 0 click right cell 10 10
# The palette's tile 20 (slot 29: view cell (2, 3)) is chosen; the space
# after it places it at the cursor, (8, 6).
at 1 key F2
at 1 click left cell 2 3
# The overview (10 x 10 pixels a cell) to cell (24, 5), on page (2, 1).
at 2 key F4
at 2 click left pixel 235 45
# F5 takes its tile, 4; the arrow key down and space put it at (24, 6).
at 3 key F5
at 3 key Down
# Undo twice, redo once: (24, 6) as it was, (8, 6) tile 20 again.
at 5 key ctrl+z
at 5 key ctrl+z
at 5 key ctrl+y
# Save now.
at 6 key ctrl+s
# The help; the key after it closes it and is not carried out.
at 7 key F1
# F12 saves the screen in the window's 4:3 shape.
at 8 key F12
)";

class ScriptedComfortsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy(SourceDir / "sample", Folder.Path, fs::copy_options::recursive);
    }

    static void TypeAndWait(const testing_support::RunningProgram& run, const std::string& keys) {
        testing_support::TypeAndWait(run, keys);
    }

    // The title the window would show now.
    std::string Title() const { return testing_support::TitleFromFile(Folder.Path / "title.txt"); }

    testing_support::TempFolder Folder;
};

TEST_F(ScriptedComfortsTest, MouseAndNewKeysEditSaveNowAndShowTheirStatus) {
    std::ofstream(Folder.Path / "actions.txt") << Actions;
    testing_support::RunningProgram run =
        testing_support::StartProgram(MAPEDIT_HEADLESS, {}, Folder.Path.string(),
                                      {"MAPEDIT_ACTIONS=actions.txt", "MAPEDIT_TITLE=title.txt"});
    ASSERT_GT(run.Pid, 0);
    ExpectedMap expected(SourceDir);

    // Every action at 0 has been carried out when the first key is awaited.
    ASSERT_NO_FATAL_FAILURE(TypeAndWait(run, "N\nSAMPLE.MAP\n"));
    for (int x = 2; x <= 7; ++x) expected.Tile(x, 4, 3);
    for (int x = 2; x <= 4; ++x)
        for (int y = 6; y <= 8; ++y) expected.Tile(x, y, 3);
    for (int x = 6; x <= 8; ++x) expected.Room(x, 6, 2);
    EXPECT_NE(Title().find("tile 16 "), std::string::npos) << Title();

    TypeAndWait(run, "x ");  // the palette, then space
    expected.Tile(8, 6, 20);
    const std::string afterPalette = expected.Bytes();
    EXPECT_NE(Title().find("(24, 5)"), std::string::npos) << Title();

    TypeAndWait(run, "x ");  // F5 and Down, then space
    EXPECT_NE(Title().find("(24, 6) \u2014 tile 4 DIRT.TIL"), std::string::npos) << Title();

    TypeAndWait(run, "x");  // undo, undo, redo
    EXPECT_EQ(Title(),
              "mapedit \u2014 SAMPLE.MAP * \u2014 (8, 6) \u2014 tile 4 DIRT.TIL \u2014 room mode, "
              "room 2");

    // Ctrl+S: the file holds the edited map while the run goes on.
    TypeAndWait(run, "x");
    EXPECT_EQ(testing_support::FileText(Folder.Path / "SAMPLE.MAP"), afterPalette);

    // F1 shows the help; the key that closes it is not carried out.
    TypeAndWait(run, "x=");
    EXPECT_EQ(Title(),
              "mapedit \u2014 SAMPLE.MAP \u2014 (8, 6) \u2014 tile 4 DIRT.TIL \u2014 room mode, "
              "room 2");

    // F12's picture, as the window saves it.
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> picture;
    std::string error;
    ASSERT_TRUE(platform::ReadRgbPng((Folder.Path / "MAPEDIT-001.PNG").string(), width, height,
                                     picture, error))
        << error;
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 960);

    // One more tile, then E saves the map and the program ends.
    testing_support::Type(run, "4 E\n");
    expected.Tile(7, 6, 4);
    const testing_support::ProgramEnd end = testing_support::FinishProgram(run);
    EXPECT_EQ(end.ExitCode, 0) << end.Out << end.Err;
    EXPECT_NE(end.Err.find("mapedit-headless: screen saved as MAPEDIT-001.PNG\n"),
              std::string::npos)
        << end.Err;
    EXPECT_EQ(testing_support::FileText(Folder.Path / "SAMPLE.MAP"), expected.Bytes());
}

// F10 in a whole run: the sample made 5 x 4 with its cells one column right;
// "E" saves the map file at its new size.
TEST_F(ScriptedComfortsTest, AResizedMapIsSavedAtItsNewSize) {
    std::ofstream(Folder.Path / "actions.txt") << "at 0 key F10\n";
    const testing_support::ProgramEnd end = testing_support::RunProgram(
        MAPEDIT_HEADLESS, Folder.Path.string(), "N\nSAMPLE.MAP\n5\n4\n1\n0\nE\n",
        {"MAPEDIT_ACTIONS=actions.txt"});
    EXPECT_EQ(end.ExitCode, 0) << end.Out << end.Err;
    EXPECT_NE(end.Err.find("the map is now 5 x 4, the old cells moved 1 right and 0 down"),
              std::string::npos)
        << end.Err;
    const ExpectedMap sample(SourceDir);
    map::MapGrid want;
    want.MapWidth = 5;
    want.MapHeight = 4;
    for (int x = 2; x <= 5; ++x) {
        for (int y = 1; y <= 4; ++y) {
            map::SetCell(want.TileLayer, x, y, map::GetCell(sample.Grid.TileLayer, x - 1, y));
            map::SetCell(want.RoomLayer, x, y, map::GetCell(sample.Grid.RoomLayer, x - 1, y));
            map::SetCell(want.TrapLayer, x, y, map::GetCell(sample.Grid.TrapLayer, x - 1, y));
        }
    }
    const auto bytes = map::FormatMapFile(want);
    EXPECT_EQ(testing_support::FileText(Folder.Path / "SAMPLE.MAP"),
              std::string(bytes.begin(), bytes.end()));
}

// A new map is on no disk: its title shows "*" until Ctrl+S saves it.
TEST_F(ScriptedComfortsTest, ANewMapShowsItsStarUntilSaved) {
    std::ofstream(Folder.Path / "actions.txt") << "at 1 key ctrl+s\n";
    testing_support::RunningProgram run =
        testing_support::StartProgram(MAPEDIT_HEADLESS, {}, Folder.Path.string(),
                                      {"MAPEDIT_ACTIONS=actions.txt", "MAPEDIT_TITLE=title.txt"});
    ASSERT_GT(run.Pid, 0);
    ASSERT_NO_FATAL_FAILURE(TypeAndWait(run, "Y\nNEW.MAP\n3\n2\n"));
    EXPECT_EQ(Title(),
              "mapedit \u2014 NEW.MAP * \u2014 (1, 1) \u2014 tile 0 OUTSIDE.TIL \u2014 room mode, "
              "room 0");
    ASSERT_NO_FATAL_FAILURE(TypeAndWait(run, "x"));
    EXPECT_EQ(
        Title(),
        "mapedit \u2014 NEW.MAP \u2014 (1, 1) \u2014 tile 0 OUTSIDE.TIL \u2014 room mode, room 0");
    EXPECT_TRUE(fs::exists(Folder.Path / "NEW.MAP"));
    testing_support::Type(run, "E\n");
    const testing_support::ProgramEnd end = testing_support::FinishProgram(run);
    EXPECT_EQ(end.ExitCode, 0) << end.Out << end.Err;
}

// The screen the run shows at its key wait (MAPEDIT_SCREENSHOT), as colour indices.
std::vector<std::uint8_t> ShownScreen(const fs::path& path) {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> page;
    std::string error;
    EXPECT_TRUE(platform::ReadPng(path.string(), width, height, page, error)) << error;
    EXPECT_EQ(width, 640);
    return page;
}

// Ctrl+S's outcome in the band over the view's bottom row (y 275 to 299, x 0
// to 419) while the run waits; after three seconds with no key the band is
// gone by itself and the screen is as before; standard error has the line.
TEST_F(ScriptedComfortsTest, TheMessageBandShowsTheSaveAndGoesAfterAFewSeconds) {
    std::ofstream(Folder.Path / "actions.txt") << "at 1 key ctrl+s\n";
    testing_support::RunningProgram run = testing_support::StartProgram(
        MAPEDIT_HEADLESS, {}, Folder.Path.string(),
        {"MAPEDIT_ACTIONS=actions.txt", "MAPEDIT_SCREENSHOT=screen.png"});
    ASSERT_GT(run.Pid, 0);
    ASSERT_NO_FATAL_FAILURE(TypeAndWait(run, "N\nSAMPLE.MAP\n"));
    const std::vector<std::uint8_t> before = ShownScreen(Folder.Path / "screen.png");
    ASSERT_NO_FATAL_FAILURE(TypeAndWait(run, "x"));
    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::uint8_t> band = ShownScreen(Folder.Path / "screen.png");
    ASSERT_EQ(band.size(), before.size());
    int white = 0;
    for (int y = 0; y < 350; ++y) {
        for (int x = 0; x < 640; ++x) {
            const std::size_t at = std::size_t(y) * 640 + std::size_t(x);
            if (y < 275 || y >= 300 || x >= 420) {
                ASSERT_EQ(band[at], before[at]) << "pixel " << x << ", " << y;
            } else {
                ASSERT_TRUE(band[at] == 0 || band[at] == 15) << "pixel " << x << ", " << y;
                white += band[at] == 15 ? 1 : 0;
                if (y < 284 || y > 293) {
                    ASSERT_EQ(band[at], 0) << "pixel " << x << ", " << y;
                }
            }
        }
    }
    EXPECT_GT(white, 100) << "the line's text";
    std::vector<std::uint8_t> after;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(8)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        after = ShownScreen(Folder.Path / "screen.png");
        if (after == before) break;
    }
    EXPECT_EQ(after, before) << "the band never went";
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
    testing_support::Type(run, "E\n");
    const testing_support::ProgramEnd end = testing_support::FinishProgram(run);
    EXPECT_EQ(end.ExitCode, 0) << end.Out << end.Err;
    EXPECT_NE(end.Err.find("mapedit-headless: the map is saved as SAMPLE.MAP\n"), std::string::npos)
        << end.Err;
}

// The script's move with no button held, over the palette of a whole run:
// the line under the palette's help names the tile under the pointer (white
// text in screen rows 276 to 282 of the view); moved over no tile, after the
// palette is opened again, it names nothing.
TEST_F(ScriptedComfortsTest, AScriptedMoveOverThePaletteNamesTheTile) {
    std::ofstream(Folder.Path / "actions.txt")
        << "at 0 key F2\nat 0 move cell 3 2\nat 1 key F2\nat 1 move pixel 100 262\n";
    testing_support::RunningProgram run = testing_support::StartProgram(
        MAPEDIT_HEADLESS, {}, Folder.Path.string(),
        {"MAPEDIT_ACTIONS=actions.txt", "MAPEDIT_SCREENSHOT=screen.png"});
    ASSERT_GT(run.Pid, 0);
    const auto inkOfLine = [this] {
        const std::vector<std::uint8_t> screen = ShownScreen(Folder.Path / "screen.png");
        int white = 0;
        for (int y = 276; y <= 282; ++y)
            for (int x = 0; x < 420; ++x) white += screen.at(std::size_t(y) * 640 + x) == 15;
        return white;
    };
    ASSERT_NO_FATAL_FAILURE(TypeAndWait(run, "N\nSAMPLE.MAP\n"));
    EXPECT_GT(inkOfLine(), 40) << "the tile's number and name";
    ASSERT_NO_FATAL_FAILURE(TypeAndWait(run, "x"));  // closes the palette, not carried out
    EXPECT_EQ(inkOfLine(), 0);
    testing_support::Type(run, "xE\n");
    const testing_support::ProgramEnd end = testing_support::FinishProgram(run);
    EXPECT_EQ(end.ExitCode, 0) << end.Out << end.Err;
}

// Cells copied in one run are pasted in another through the clipboard's
// file, as map file text: a right-button drag selects them, Ctrl+C copies,
// and Ctrl+V in a new map of 4 x 5 keeps what lies on it.
TEST_F(ScriptedComfortsTest, CellsGoFromOneRunToAnotherThroughTheClipboard) {
    std::ofstream(Folder.Path / "copy.txt") << "at 0 drag right cell 2 2 to cell 4 3\n"
                                               "at 0 key ctrl+c\n";
    const testing_support::ProgramEnd copied =
        testing_support::RunProgram(MAPEDIT_HEADLESS, Folder.Path.string(), "N\nSAMPLE.MAP\nE\n",
                                    {"MAPEDIT_ACTIONS=copy.txt", "MAPEDIT_CLIPBOARD=clip.txt"});
    EXPECT_EQ(copied.ExitCode, 0) << copied.Out << copied.Err;
    EXPECT_NE(copied.Err.find("mapedit-headless: copied 3 x 2 cells\n"), std::string::npos)
        << copied.Err;
    const ExpectedMap sample(SourceDir);
    map::MapGrid block;
    block.MapWidth = 3;
    block.MapHeight = 2;
    for (int x = 1; x <= 3; ++x) {
        for (int y = 1; y <= 2; ++y) {
            map::SetCell(block.TileLayer, x, y, map::GetCell(sample.Grid.TileLayer, x + 1, y + 1));
            map::SetCell(block.RoomLayer, x, y, map::GetCell(sample.Grid.RoomLayer, x + 1, y + 1));
            map::SetCell(block.TrapLayer, x, y, map::GetCell(sample.Grid.TrapLayer, x + 1, y + 1));
        }
    }
    const auto blockBytes = map::FormatMapFile(block);
    EXPECT_EQ(testing_support::FileText(Folder.Path / "clip.txt"),
              std::string(blockBytes.begin(), blockBytes.end()));
    EXPECT_EQ(testing_support::FileText(Folder.Path / "SAMPLE.MAP"), sample.Bytes())
        << "a copy changes no cell";

    std::ofstream(Folder.Path / "paste.txt") << "at 2 key ctrl+v\n";
    const testing_support::ProgramEnd pasted = testing_support::RunProgram(
        MAPEDIT_HEADLESS, Folder.Path.string(), "Y\nNEW.MAP\n4\n5\n66E\n",
        {"MAPEDIT_ACTIONS=paste.txt", "MAPEDIT_CLIPBOARD=clip.txt"});
    EXPECT_EQ(pasted.ExitCode, 0) << pasted.Out << pasted.Err;
    EXPECT_NE(pasted.Err.find("mapedit-headless: pasted 2 x 2 cells at (3, 1) of 3 x 2; the rest "
                              "lay past the map's edge\n"),
              std::string::npos)
        << pasted.Err;
    map::MapGrid want;
    want.MapWidth = 4;
    want.MapHeight = 5;
    for (int x = 3; x <= 4; ++x) {
        for (int y = 1; y <= 2; ++y) {
            map::SetCell(want.TileLayer, x, y, map::GetCell(block.TileLayer, x - 2, y));
            map::SetCell(want.RoomLayer, x, y, map::GetCell(block.RoomLayer, x - 2, y));
            map::SetCell(want.TrapLayer, x, y, map::GetCell(block.TrapLayer, x - 2, y));
        }
    }
    const auto wantBytes = map::FormatMapFile(want);
    EXPECT_EQ(testing_support::FileText(Folder.Path / "NEW.MAP"),
              std::string(wantBytes.begin(), wantBytes.end()));
}

}  // namespace
}  // namespace editor_test
