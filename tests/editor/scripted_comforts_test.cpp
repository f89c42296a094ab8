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

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/picture/png_file.h"
#include "sample_edits.h"
#include "support/program_run.h"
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

    // Types `keys` and waits until the run waits for more.
    static void TypeAndWait(const testing_support::RunningProgram& run, const std::string& keys) {
        testing_support::Type(run, keys);
        ASSERT_TRUE(testing_support::WaitUntilIdle(run)) << "the run never waited for a key";
        ASSERT_EQ(waitpid(run.Pid, nullptr, WNOHANG), 0) << "the run ended";
    }

    // The title the window would show now, without its line end.
    std::string Title() const {
        std::string text = testing_support::FileText(Folder.Path / "title.txt");
        if (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }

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

}  // namespace
}  // namespace editor_test
