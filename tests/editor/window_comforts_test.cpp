// The window's comforts where only the real window shows them: the real
// mapedit under the X display of scripts/test, the dialogue through a pipe,
// the mouse and the keys from xdotool, the title read as the bytes on the
// window, Alt+Enter without a window manager. The map saved by Ctrl+S
// (checked while the window is still open) and by "E" is compared byte for
// byte with the sample map edited as the actions should edit it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
#include "sample_edits.h"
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

using editor_test::ExpectedMap;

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
        for (int i = 0; i < 500; ++i) {
            const std::string title = Title();
            if (title.find(part) != std::string::npos) return title;
            std::this_thread::sleep_for(20ms);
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

// The road from the X server to the editor: the mouse at the pixel under it,
// with the keys held, the function keys, the arrow keys and the Ctrl chords of
// the X keyboard; and the title on the window, in UTF-8. What the editor does
// with each action is tested in whole headless runs (scripted_comforts_test).
TEST_F(WindowComfortsTest, TheMouseAndTheNewKeysReachTheEditorAndTheTitleTheWindow) {
    Start();
    ExpectedMap expected(SourceDir);

    // A click moves the cursor; the wheel steps the tile, Shift+wheel the room.
    ASSERT_TRUE(Do(AtCell(3, 2) + " click 1 click 4 keydown shift click 4 keyup shift"));
    EXPECT_NE(WaitForTitle("(3, 2) \u2014 tile 1 "), "") << Title();
    EXPECT_NE(WaitForTitle("room 1"), "") << Title();
    // Ctrl+drag stores room 1 from (2, 4) to (4, 4). All in one go: the
    // release of Ctrl may be read with the release of the button, which still
    // takes the keys held when it happened.
    ASSERT_TRUE(Do("keydown ctrl " + AtCell(2, 4) + " mousedown 1 " + AtCell(4, 4) +
                   " mouseup 1 keyup ctrl"));
    for (int x = 2; x <= 4; ++x) expected.Room(x, 4, 1);
    // F2 and a click on the palette's tile 20 (slot 29: view cell (2, 3));
    // the arrow key down and space put it at (4, 5).
    // Then undo and redo; the title, em dashes and all, as the window has it.
    ASSERT_TRUE(Do("key F2 " + AtCell(2, 3) + " click 1 key Down space ctrl+z ctrl+y"));
    expected.Tile(4, 5, 20);
    const std::string edited = WaitForTitle(
        "mapedit \u2014 SAMPLE.MAP * \u2014 (4, 5) \u2014 tile 20 DOOR.TIL \u2014 room mode, room "
        "1");
    EXPECT_NE(edited, "") << Title();

    // Ctrl+S: the file holds the edited map while the window is still open.
    ASSERT_TRUE(Do("key ctrl+s"));
    const std::string saved = WaitForTitle(
        "mapedit \u2014 SAMPLE.MAP \u2014 (4, 5) \u2014 tile 20 DOOR.TIL \u2014 room mode, room 1");
    EXPECT_NE(saved, "") << Title();
    EXPECT_EQ(testing_support::FileText(Folder / "SAMPLE.MAP"), expected.Bytes());
    EXPECT_EQ(waitpid(Pid, nullptr, WNOHANG), 0) << "the editor goes on after Ctrl+S";

    // F12 saves the screen in the window's 4:3 shape.
    ASSERT_TRUE(Do("key F12"));
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> picture;
    std::string error;
    bool read = false;
    for (int i = 0; i < 250 && !read; ++i) {
        std::this_thread::sleep_for(20ms);
        read = platform::ReadRgbPng((Folder / "MAPEDIT-001.PNG").string(), width, height, picture,
                                    error);
    }
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 960);

    // E saves the map and the program ends.
    ASSERT_TRUE(Do("key shift+e"));
    Send("\n");
    EXPECT_EQ(testing_support::WaitForExit(Pid), 0)
        << testing_support::FileText(Folder / "output.txt");
    EXPECT_EQ(testing_support::FileText(Folder / "SAMPLE.MAP"), expected.Bytes());
}

// The rows and columns of the window's 1280 x 960 picture (F12's) in which
// two pictures differ.
struct Differing {
    int Count = 0;
    int Top = 1 << 30;
    int Bottom = -1;
    int Right = -1;
};
Differing DifferenceOf(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    Differing d;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if ((a[i] & 0xFFFFFF) == (b[i] & 0xFFFFFF)) continue;
        const int y = int(i / 1280);
        const int x = int(i % 1280);
        ++d.Count;
        d.Top = std::min(d.Top, y);
        d.Bottom = std::max(d.Bottom, y);
        d.Right = std::max(d.Right, x);
    }
    return d;
}

// In the real window: the pointer over the open palette with no button held
// names the tile under it, on the line under the palette's help (screen rows
// 276 to 282, picture rows 757 to 773); and F12's line is shown in the band
// over the view's bottom row (screen rows 275 to 299, picture 754 to 822,
// left of the sidebar), so the next F12's picture has it.
TEST_F(WindowComfortsTest, ThePointerOverThePaletteNamesItsTileAndF12IsToldInTheBand) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const auto picture = [this](const char* name) {
        std::vector<std::uint32_t> pixels;
        int width = 0;
        int height = 0;
        std::string error;
        for (int i = 0; i < 250; ++i) {
            if (platform::ReadRgbPng((Folder / name).string(), width, height, pixels, error))
                return pixels;
            std::this_thread::sleep_for(20ms);
        }
        ADD_FAILURE() << name << ": " << error;
        return pixels;
    };
    ASSERT_TRUE(Do("key F2 " + At(100, 262) + " key F12"));
    ASSERT_TRUE(Do(AtCell(3, 2) + " key F12"));
    ASSERT_TRUE(Do(At(100, 262) + " key F12"));
    const auto none = picture("MAPEDIT-001.PNG");
    const auto named = picture("MAPEDIT-002.PNG");
    const Differing hover = DifferenceOf(none, named);
    EXPECT_GT(hover.Count, 50);
    EXPECT_GE(hover.Top, 276 * 960 / 350 - 2);
    EXPECT_LE(hover.Bottom, 283 * 960 / 350 + 2);
    EXPECT_EQ(DifferenceOf(none, picture("MAPEDIT-003.PNG")).Count, 0)
        << "over no tile the line is empty again";

    ASSERT_TRUE(Do("key Escape key F12"));
    ASSERT_TRUE(Do("key F12"));
    const Differing band = DifferenceOf(picture("MAPEDIT-004.PNG"), picture("MAPEDIT-005.PNG"));
    EXPECT_GT(band.Count, 1000);
    EXPECT_GE(band.Top, 275 * 960 / 350 - 2);
    EXPECT_LE(band.Bottom, 300 * 960 / 350 + 2);
    EXPECT_LE(band.Right, 420 * 2 + 2);
    EXPECT_NE(
        testing_support::FileText(Folder / "output.txt").find("screen saved as MAPEDIT-004.PNG"),
        std::string::npos);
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

// The tile painter in the window: F6, a colour and pixels chosen with the
// X mouse, a drag undone with the X keyboard's Ctrl+Z, Ctrl+S writing the
// tile file, Esc closing it. What the painter does with each action is tested
// in whole headless runs (tile_painter_test).
TEST_F(WindowComfortsTest, TheTilePainterPaintsAndSavesFromTheWindowsMouseAndKeys) {
    Start();
    const std::vector<std::uint8_t> original =
        testing_support::FileBytes((Folder / "OUTSIDE.TIL").string());
    // Tile 0's pixels are 10 x 10 screen pixels from (4, 4); colour 12's
    // swatch is at (346, 208).
    const auto pixel = [this](int x, int y) { return At(4 + x * 10 + 5, 4 + y * 10 + 5); };
    ASSERT_TRUE(Do("key F6"));
    EXPECT_NE(WaitForTitle("painting tile 0"), "") << Title();
    ASSERT_TRUE(Do(At(360, 215) + " click 1 " + pixel(7, 2) + " click 1"));
    EXPECT_NE(WaitForTitle("not saved: 0"), "") << Title();
    ASSERT_TRUE(Do(pixel(1, 5) + " mousedown 1 " + pixel(4, 5) + " mouseup 1 key ctrl+z"));
    ASSERT_TRUE(Do("key ctrl+s"));
    std::vector<std::uint8_t> expected = original;
    expected[2 + 2 * 30 + 7] = 12;
    bool written = false;
    for (int i = 0; i < 250 && !written; ++i) {
        std::this_thread::sleep_for(20ms);
        written = testing_support::FileBytes((Folder / "OUTSIDE.TIL").string()) == expected;
    }
    EXPECT_TRUE(written);
    EXPECT_EQ(testing_support::FileBytes((Folder / "OUTSIDE.BAK").string()), original);
    ASSERT_TRUE(Do("key Escape"));
    const std::string closed = WaitForTitle("(1, 1) \u2014 tile 0 OUTSIDE.TIL");
    EXPECT_EQ(closed.find("painting"), std::string::npos) << closed;
    EXPECT_EQ(closed.find("not saved"), std::string::npos) << closed;
    ASSERT_TRUE(Do("key shift+e"));
    Send("\n");
    EXPECT_EQ(testing_support::WaitForExit(Pid), 0)
        << testing_support::FileText(Folder / "output.txt");
}

// Alt+Enter while a Shift+drag is held ends the drag where it was: the window
// changes its size under the pointer, and what the pointer does after (here a
// move to the other side of the full screen and the release) changes no cell.
// The rectangle spanned before fills as a release there would; nothing else.
TEST_F(WindowComfortsTest, AltEnterDuringADragEndsItWhereItWas) {
    Start();
    ExpectedMap expected(SourceDir);
    // Tile 1 (one wheel step), then Shift+drag from (2, 2) to (5, 4).
    ASSERT_TRUE(Do(AtCell(2, 2) + " click 4"));
    EXPECT_NE(WaitForTitle("tile 1 "), "") << Title();
    ASSERT_TRUE(
        Do("keydown shift " + AtCell(2, 2) + " mousedown 1 " + AtCell(4, 3) + " " + AtCell(5, 4)));
    ASSERT_TRUE(Do("keydown alt key Return keyup alt"));
    const int screenWidth = DisplayWidth(X, DefaultScreen(X));
    XWindowAttributes attributes{};
    for (int i = 0; i < 50; ++i) {
        XGetWindowAttributes(X, Win, &attributes);
        if (attributes.width == screenWidth) break;
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_EQ(attributes.width, screenWidth);
    // The pointer goes on over the full screen's cells, and lets go there.
    ASSERT_TRUE(Do(AtCell(9, 8) + " " + AtCell(12, 10) + " mouseup 1 keyup shift"));
    for (int x = 2; x <= 5; ++x)
        for (int y = 2; y <= 4; ++y) expected.Tile(x, y, 1);
    ASSERT_TRUE(Do("key ctrl+s"));
    EXPECT_NE(WaitForTitle("mapedit \u2014 SAMPLE.MAP \u2014"), "") << Title();
    EXPECT_EQ(testing_support::FileText(Folder / "SAMPLE.MAP"), expected.Bytes());
    // A later drag is the editor's as before: Shift+drag (9, 8) to (10, 9).
    ASSERT_TRUE(Do("keydown shift " + AtCell(9, 8) + " mousedown 1 " + AtCell(10, 9) +
                   " mouseup 1 keyup shift key ctrl+s"));
    for (int x = 9; x <= 10; ++x)
        for (int y = 8; y <= 9; ++y) expected.Tile(x, y, 1);
    std::string saved;
    for (int i = 0; i < 100 && saved != expected.Bytes(); ++i) {
        std::this_thread::sleep_for(50ms);
        saved = testing_support::FileText(Folder / "SAMPLE.MAP");
    }
    EXPECT_EQ(saved, expected.Bytes());
    ASSERT_TRUE(Do("key shift+e"));
    Send("\n");
    EXPECT_EQ(testing_support::WaitForExit(Pid), 0);
}

// The same for a window made larger by another program while a Shift+drag is
// held: the drag ends at the cell it had reached.
TEST_F(WindowComfortsTest, AResizeDuringADragEndsItWhereItWas) {
    Start();
    ExpectedMap expected(SourceDir);
    ASSERT_TRUE(Do(AtCell(3, 3) + " click 4 click 4"));
    EXPECT_NE(WaitForTitle("tile 2 "), "") << Title();
    ASSERT_TRUE(Do("keydown shift " + AtCell(3, 3) + " mousedown 1 " + AtCell(4, 5)));
    ASSERT_TRUE(Do("windowsize --sync " + std::to_string(Win) + " 1200 900"));
    ASSERT_TRUE(Do(AtCell(8, 9) + " mouseup 1 keyup shift key ctrl+s"));
    for (int x = 3; x <= 4; ++x)
        for (int y = 3; y <= 5; ++y) expected.Tile(x, y, 2);
    std::string saved;
    for (int i = 0; i < 100 && saved != expected.Bytes(); ++i) {
        std::this_thread::sleep_for(50ms);
        saved = testing_support::FileText(Folder / "SAMPLE.MAP");
    }
    EXPECT_EQ(saved, expected.Bytes());
    ASSERT_TRUE(Do("key shift+e"));
    Send("\n");
    EXPECT_EQ(testing_support::WaitForExit(Pid), 0);
}
