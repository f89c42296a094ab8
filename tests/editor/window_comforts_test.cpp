// The window's comforts end to end: the real mapedit under the X display of
// scripts/test, the dialogue through a pipe, the mouse and the keys from
// xdotool. The map saved by Ctrl+S (checked while the window is still open)
// and by "E" is compared byte for byte with the sample map edited as the
// actions should edit it, and the title is read as bytes twice.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "map/map_file.h"
#include "map/map_grid.h"
#include "platform/graph/graph.h"
#include "platform/picture/png_file.h"
#include "platform/sdl/window_rect.h"
#include "support/child_run.h"
#include "support/program_run.h"
#include "support/shown_page.h"
#include "support/temp_folder.h"
#include "support/x_window.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path SourceDir = MAPEDIT_SOURCE_DIR;

// What `command` prints, without its last line end.
std::string Output(const std::string& command) {
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "";
    std::string text;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
    pclose(pipe);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// The sample map with the edits the session makes, as the map file's bytes.
struct ExpectedMap {
    map::MapGrid Grid;
    ExpectedMap() {
        const std::string bytes = testing_support::FileText(SourceDir / "sample/SAMPLE.MAP");
        const std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
        map::ParseMapFile(data, Grid);
    }
    void Tile(int x, int y, int tile) { map::SetCell(Grid.TileLayer, x, y, tile); }
    void Room(int x, int y, int room) { map::SetCell(Grid.RoomLayer, x, y, room); }
    std::string Bytes() const {
        const auto bytes = map::FormatMapFile(Grid);
        return {bytes.begin(), bytes.end()};
    }
};

// The screen mapedit-headless shows at its first key wait on the sample.
std::vector<std::uint8_t> HeadlessScreen() {
    const testing_support::TempFolder folder;
    fs::copy(SourceDir / "sample", folder.Path, fs::copy_options::recursive);
    const testing_support::ProgramEnd end =
        testing_support::RunProgram(MAPEDIT_HEADLESS, folder.Path.string(), "N\nSAMPLE.MAP\nE\n",
                                    {"MAPEDIT_SCREENSHOT=screen.png"});
    EXPECT_EQ(end.ExitCode, 0) << end.Out << end.Err;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> page;
    std::string error;
    EXPECT_TRUE(platform::ReadPng(folder / "screen.png", width, height, page, error)) << error;
    return page;
}

class WindowComfortsTest : public ::testing::Test, protected testing_support::ProgramWindow {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "DISPLAY is not set: this test needs an X display "
                            "(scripts/test starts Xvfb for it)";
        }
        X = testing_support::OpenDisplay();
        ASSERT_NE(X, nullptr);
        std::string pattern = (fs::temp_directory_path() / "mapedit-comforts-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Folder = pattern;
        fs::copy(SourceDir / "sample", Folder, fs::copy_options::recursive);
    }

    void TearDown() override {
        EndProgram();
        std::error_code ec;
        if (!Folder.empty()) fs::remove_all(Folder, ec);
    }

    // The editor on the sample map, in the locale that `env` sets (by
    // default the one the tests run in).
    void Start(const std::vector<std::string>& env = {}) {
        Launch(Folder, Folder / "output.txt", {MAPEDIT_WINDOW_PROGRAM}, env);
        if (HasFatalFailure()) return;
        Send("N\nSAMPLE.MAP\n");
        Win = testing_support::FindWindow(Pid);
        ASSERT_NE(Win, 0u) << testing_support::FileText(Folder / "output.txt");
        ASSERT_TRUE(testing_support::FocusWindow(Win));
        ASSERT_NE(WaitForTitle("(1, 1)"), "") << "the editor's title never came";
    }

    // The window's title: the bytes of _NET_WM_NAME, which must be of type
    // UTF8_STRING ("" otherwise). Read as bytes, whatever the test's locale.
    std::string Title() {
        const testing_support::WindowProperty name =
            testing_support::ReadProperty(X, Win, "_NET_WM_NAME");
        return name.Type == "UTF8_STRING" ? name.Bytes : "";
    }

    // The title once it holds `part`; "" when it never did within 10 s.
    std::string WaitForTitle(const std::string& part) {
        for (int i = 0; i < 100; ++i) {
            const std::string title = Title();
            if (title.find(part) != std::string::npos) return title;
            std::this_thread::sleep_for(100ms);
        }
        return "";
    }

    // The window point over screen pixel (x, y).
    std::string At(int x, int y) {
        XWindowAttributes attributes{};
        XGetWindowAttributes(X, Win, &attributes);
        const auto fit = platform::sdl::FitScreen(attributes.width, attributes.height);
        const int wx = fit.X + int((x + 0.5) * fit.Width / platform::ScreenWidth);
        const int wy = fit.Y + int((y + 0.5) * fit.Height / platform::ScreenHeight);
        return "mousemove --window " + std::to_string(Win) + " " + std::to_string(wx) + " " +
               std::to_string(wy);
    }

    // The window point over the middle of view cell (column, row).
    std::string AtCell(int column, int row) {
        return At((column - 1) * 30 + 15, (row - 1) * 25 + 12);
    }

    bool Do(const std::string& arguments) {
        const bool ok = testing_support::Xdotool(arguments);
        std::this_thread::sleep_for(60ms);
        return ok;
    }

    fs::path Folder;
};

TEST_F(WindowComfortsTest, MouseAndNewKeysEditSaveNowAndShowTheirStatus) {
    Start();
    ExpectedMap expected;

    // A click moves the cursor; the wheel steps the tile to 3.
    ASSERT_TRUE(Do(AtCell(3, 2) + " click 1"));
    ASSERT_TRUE(Do("click 4 click 4 click 4"));
    // A drag in one jump from (2, 4) to (7, 4) places tile 3 in all six cells.
    ASSERT_TRUE(Do(AtCell(2, 4) + " mousedown 1"));
    ASSERT_TRUE(Do(AtCell(7, 4)));
    ASSERT_TRUE(Do("mouseup 1"));
    for (int x = 2; x <= 7; ++x) expected.Tile(x, 4, 3);
    // Shift+drag fills (2, 6) to (4, 8).
    ASSERT_TRUE(Do("keydown shift " + AtCell(2, 6) + " mousedown 1"));
    ASSERT_TRUE(Do(AtCell(3, 7)));
    ASSERT_TRUE(Do(AtCell(4, 8)));
    ASSERT_TRUE(Do("mouseup 1 keyup shift"));
    for (int x = 2; x <= 4; ++x)
        for (int y = 6; y <= 8; ++y) expected.Tile(x, y, 3);
    // Shift+wheel: room 2; Ctrl+drag stores it from (6, 6) to (8, 6).
    ASSERT_TRUE(Do("keydown shift click 4 click 4 keyup shift"));
    // All in one go: the release of Ctrl may be read with the click, which
    // still takes the keys held when it happened.
    ASSERT_TRUE(Do("keydown ctrl " + AtCell(6, 6) + " mousedown 1 " + AtCell(8, 6) +
                   " mouseup 1 keyup ctrl"));
    for (int x = 6; x <= 8; ++x) expected.Room(x, 6, 2);
    // The right button takes the tile of (10, 10), 16; then the palette's
    // tile 20 (slot 29: view cell (2, 3)) is chosen and placed at the cursor, (8, 6).
    ASSERT_TRUE(Do(AtCell(10, 10) + " click 3"));
    EXPECT_NE(WaitForTitle("tile 16 "), "");
    ASSERT_TRUE(Do("key F2"));
    ASSERT_TRUE(Do(AtCell(2, 3) + " click 1"));
    ASSERT_TRUE(Do("key space"));
    expected.Tile(8, 6, 20);
    const std::string afterPalette = expected.Bytes();
    // The overview (10 x 10 pixels a cell) to cell (24, 5), on page (2, 1);
    // F5 takes its tile, 4; the arrow key down and space put it at (24, 6).
    ASSERT_TRUE(Do("key F4"));
    ASSERT_TRUE(Do(At(23 * 10 + 5, 4 * 10 + 5) + " click 1"));
    EXPECT_NE(WaitForTitle("(24, 5)"), "");
    ASSERT_TRUE(Do("key F5 Down space"));
    EXPECT_NE(WaitForTitle("(24, 6) \u2014 tile 4 DIRT.TIL"), "");
    // Undo twice, redo once: (24, 6) as it was, (8, 6) tile 20 again.
    ASSERT_TRUE(Do("key ctrl+z ctrl+z ctrl+y"));
    const std::string first = WaitForTitle(
        "mapedit \u2014 SAMPLE.MAP * \u2014 (8, 6) \u2014 tile 4 DIRT.TIL \u2014 room mode, room "
        "2");
    EXPECT_NE(first, "") << Title();

    // Ctrl+S: the file holds the edited map while the window is still open.
    ASSERT_TRUE(Do("key ctrl+s"));
    std::string saved;
    for (int i = 0; i < 100 && saved != afterPalette; ++i) {
        std::this_thread::sleep_for(100ms);
        saved = testing_support::FileText(Folder / "SAMPLE.MAP");
    }
    EXPECT_EQ(saved, afterPalette);
    EXPECT_EQ(waitpid(Pid, nullptr, WNOHANG), 0) << "the editor goes on after Ctrl+S";

    // F1 shows the help; the key that closes it is not carried out.
    ASSERT_TRUE(Do("key F1"));
    ASSERT_TRUE(Do("key equal"));
    const std::string second = WaitForTitle(
        "mapedit \u2014 SAMPLE.MAP \u2014 (8, 6) \u2014 tile 4 DIRT.TIL \u2014 room mode, room 2");
    EXPECT_NE(second, "") << Title();

    // F12 saves the screen in the window's 4:3 shape.
    ASSERT_TRUE(Do("key F12"));
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> picture;
    std::string error;
    bool read = false;
    for (int i = 0; i < 50 && !read; ++i) {
        std::this_thread::sleep_for(100ms);
        read = platform::ReadRgbPng((Folder / "MAPEDIT-001.PNG").string(), width, height, picture,
                                    error);
    }
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 960);

    // One more tile, then E saves the map and the program ends.
    ASSERT_TRUE(Do("key 4 space shift+e"));
    expected.Tile(7, 6, 4);
    Send("\n");
    EXPECT_EQ(testing_support::WaitForExit(Pid), 0)
        << testing_support::FileText(Folder / "output.txt");
    EXPECT_EQ(testing_support::FileText(Folder / "SAMPLE.MAP"), expected.Bytes());
}

// The title's dashes are UTF-8 on the wire in every locale the editor may be
// started in: none at all (a fresh machine), the C rules chosen over a UTF-8
// LANG, a locale the machine does not have, and UTF-8 itself.
TEST_F(WindowComfortsTest, TheTitleIsUtf8InAnyLocale) {
    const std::vector<std::string> unset = {"LANG", "LC_ALL", "LC_CTYPE", "LANGUAGE"};
    struct Case {
        const char* Name;
        std::vector<std::string> Env;  // after all of `unset`
    };
    const Case cases[] = {
        {"no locale", {}},
        {"LC_ALL=C over LANG=C.UTF-8", {"LANG=C.UTF-8", "LC_ALL=C"}},
        {"a locale that is not there", {"LANG=xx_YY.ISO-8859-15"}},
        {"LANG=C.UTF-8", {"LANG=C.UTF-8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::string> env = unset;
        env.insert(env.end(), c.Env.begin(), c.Env.end());
        Start(env);
        if (HasFatalFailure()) return;
        EXPECT_EQ(Title(),
                  "mapedit \xe2\x80\x94 SAMPLE.MAP \xe2\x80\x94 (1, 1) \xe2\x80\x94 tile 0 "
                  "OUTSIDE.TIL \xe2\x80\x94 room mode, room 0");
        // The older WM_NAME carries the same text.
        EXPECT_EQ(testing_support::ReadProperty(X, Win, "WM_NAME").Bytes, Title());
        ASSERT_TRUE(Do("key shift+e"));
        Send("\n");
        EXPECT_EQ(testing_support::WaitForExit(Pid), 0)
            << testing_support::FileText(Folder / "output.txt");
        EndProgram();
        X = testing_support::OpenDisplay();
        ASSERT_NE(X, nullptr);
    }
}

// Without a window manager, Alt+Enter makes the window as large as the screen
// and the picture is fitted to that size at once, not left cropped.
TEST_F(WindowComfortsTest, AltEnterWithoutAWindowManagerShowsTheWholeScreen) {
    Start();
    // The window asks the window manager never to make it smaller than 640 x 480.
    EXPECT_NE(Output("xprop -id " + std::to_string(Win) + " WM_NORMAL_HINTS")
                  .find("minimum size: 640 by 480"),
              std::string::npos);
    ASSERT_TRUE(Do("key alt+Return"));
    XWindowAttributes attributes{};
    const int screenWidth = DisplayWidth(X, DefaultScreen(X));
    const int screenHeight = DisplayHeight(X, DefaultScreen(X));
    for (int i = 0; i < 50; ++i) {
        XGetWindowAttributes(X, Win, &attributes);
        if (attributes.width == screenWidth && attributes.height == screenHeight) break;
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_EQ(attributes.width, screenWidth);
    ASSERT_EQ(attributes.height, screenHeight);
    // The whole screen, fitted to the new size, as mapedit-headless shows it.
    const std::vector<std::uint8_t> page = HeadlessScreen();
    std::string differences;
    for (int i = 0; i < 50; ++i) {
        differences =
            testing_support::ShownPageDifferences(testing_support::CaptureWindow(X, Win), page);
        if (differences.empty()) break;
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(differences, "");
    // And back to the window's own size.
    ASSERT_TRUE(Do("key alt+Return"));
    for (int i = 0; i < 50; ++i) {
        XGetWindowAttributes(X, Win, &attributes);
        if (attributes.width == 960) break;
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(attributes.width, 960);
    EXPECT_EQ(attributes.height, 720);
    ASSERT_TRUE(Do("key shift+e"));
    Send("\n");
    EXPECT_EQ(testing_support::WaitForExit(Pid), 0);
}

}  // namespace
