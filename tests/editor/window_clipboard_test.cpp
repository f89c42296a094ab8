// Copy and paste through the X clipboard, between two real mapedit windows
// under the X display of scripts/test: cells selected with the right button
// and copied in one are
// read by xclip, a program no one here wrote, as the map file's text, and
// pasted in the other while the first still runs and serves them; text that
// xclip puts there that is no map is refused with a line on standard error.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
#include "support/x_window.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path SourceDir = MAPEDIT_SOURCE_DIR;

// What `command` prints.
std::string Output(const std::string& command) {
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "";
    std::string text;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
    pclose(pipe);
    return text;
}

// The X clipboard's text as xclip reads it once it is `want`; what it last
// was when it never became that within 10 s.
std::string WaitForClipboard(const std::string& want) {
    std::string text;
    for (int i = 0; i < 200; ++i) {
        text = Output("xclip -selection clipboard -o 2>&1");
        if (text == want) break;
        std::this_thread::sleep_for(50ms);
    }
    return text;
}

// A screenshot's pixels, 1280 x 960, once the file is whole.
std::vector<std::uint32_t> Screenshot(const fs::path& path) {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> picture;
    std::string error;
    for (int i = 0; i < 250; ++i) {
        if (platform::ReadRgbPng(path.string(), width, height, picture, error)) break;
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(width, 1280) << path << ": " << error;
    EXPECT_EQ(height, 960);
    return picture;
}

// One editor in a window of its own, in a folder of its own.
struct EditorWindow : testing_support::ProgramWindow {
    fs::path Folder;

    void Start(const fs::path& folder, const std::string& dialogue) {
        Folder = folder;
        X = testing_support::OpenDisplay();
        ASSERT_NE(X, nullptr);
        Launch(Folder, Folder / "output.txt", {MAPEDIT_WINDOW_PROGRAM});
        ASSERT_GT(Pid, 0);
        Send(dialogue);
        Win = testing_support::FindWindow(Pid);
        ASSERT_NE(Win, 0u) << testing_support::FileText(Folder / "output.txt");
        ASSERT_NE(WaitForTitle("(1, 1)"), "") << testing_support::FileText(Folder / "output.txt");
    }

    // The window's title: the bytes of _NET_WM_NAME, of type UTF8_STRING
    // ("" otherwise). Read as bytes: xprop writes the em dashes as octal
    // escapes where the test runs with no locale.
    std::string Title() const {
        const testing_support::WindowProperty name =
            testing_support::ReadProperty(X, Win, "_NET_WM_NAME");
        return name.Type == "UTF8_STRING" ? name.Bytes : "";
    }

    std::string WaitForTitle(const std::string& part) const {
        for (int i = 0; i < 500; ++i) {
            const std::string title = Title();
            if (title.find(part) != std::string::npos) return title;
            std::this_thread::sleep_for(20ms);
        }
        return "";
    }

    // xdotool's move to the middle of view cell (column, row).
    std::string AtCell(int column, int row) const {
        XWindowAttributes attributes{};
        XGetWindowAttributes(X, Win, &attributes);
        const auto fit = platform::sdl::FitScreen(attributes.width, attributes.height);
        const int x = (column - 1) * 30 + 15;
        const int y = (row - 1) * 25 + 12;
        const int wx = fit.X + int((x + 0.5) * fit.Width / platform::ScreenWidth);
        const int wy = fit.Y + int((y + 0.5) * fit.Height / platform::ScreenHeight);
        return "mousemove --window " + std::to_string(Win) + " " + std::to_string(wx) + " " +
               std::to_string(wy);
    }

    bool Do(const std::string& arguments) const {
        if (!testing_support::FocusWindow(Win)) return false;
        const bool ok = testing_support::Xdotool(arguments);
        std::this_thread::sleep_for(100ms);
        return ok;
    }

    // Keys typed on the X keyboard into this window.
    bool Keys(const std::string& keys) const {
        if (!testing_support::FocusWindow(Win)) return false;
        const bool ok = testing_support::Xdotool("key --delay 30 " + keys);
        std::this_thread::sleep_for(100ms);
        return ok;
    }

    // The line on standard error once it is there.
    bool WaitForOutput(const std::string& part) const {
        for (int i = 0; i < 250; ++i) {
            if (testing_support::FileText(Folder / "output.txt").find(part) != std::string::npos)
                return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }
};

class WindowClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "DISPLAY is not set: this test needs an X display "
                            "(scripts/test starts Xvfb for it)";
        }
        if (Output("command -v xclip").empty()) {
            if (std::getenv("CI") != nullptr) FAIL() << "xclip is not installed";
            GTEST_SKIP() << "xclip is not installed (scripts/install-deps installs it)";
        }
        std::string pattern = (fs::temp_directory_path() / "mapedit-clipboard-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Top = pattern;
        fs::create_directory(Top / "a");
        fs::create_directory(Top / "b");
        fs::copy(SourceDir / "sample", Top / "a", fs::copy_options::recursive);
        fs::copy(SourceDir / "sample", Top / "b", fs::copy_options::recursive);
    }

    void TearDown() override {
        if (Typist > 0) {
            kill(Typist, SIGKILL);
            waitpid(Typist, nullptr, 0);
        }
        B.EndProgram();
        A.EndProgram();
        std::error_code ec;
        if (!Top.empty()) fs::remove_all(Top, ec);
    }

    fs::path Top;
    EditorWindow A;
    EditorWindow B;
    pid_t Typist = -1;  // xclip, giving the clipboard text of its own
};

TEST_F(WindowClipboardTest, CellsCopiedInOneWindowArePastedInAnotherAndNoMapIsRefused) {
    ASSERT_NO_FATAL_FAILURE(A.Start(Top / "a", "N\nSAMPLE.MAP\n"));
    // A right-button drag selects (1, 1) to (3, 2), its outline shown while
    // the button is held (F12 saves the screen then); Ctrl+C copies its
    // three layers, Esc gives the selection up (F12 again).
    ASSERT_TRUE(A.Do(A.AtCell(1, 1) + " mousedown 3 " + A.AtCell(2, 2)));
    ASSERT_TRUE(A.Keys("F12"));
    ASSERT_TRUE(A.Do(A.AtCell(3, 2) + " mouseup 3"));
    ASSERT_TRUE(A.Keys("ctrl+c Escape F12"));
    const std::vector<std::uint32_t> during = Screenshot(Top / "a" / "MAPEDIT-001.PNG");
    const std::vector<std::uint32_t> after = Screenshot(Top / "a" / "MAPEDIT-002.PNG");
    ASSERT_EQ(during.size(), after.size());
    int differing = 0;
    for (std::size_t i = 0; i < during.size(); ++i) {
        if (during[i] == after[i]) continue;
        ++differing;
        // Only on cells (1, 1) to (2, 2): 60 x 50 screen pixels, 2 x 960 / 350 in the picture.
        ASSERT_LT(int(i % 1280), 120) << "pixel " << i;
        ASSERT_LT(int(i / 1280), 138) << "pixel " << i;
    }
    EXPECT_GT(differing, 200) << "the outline is shown while the right button is held";
    const editor_test::ExpectedMap sample(SourceDir);
    map::MapGrid block;
    block.MapWidth = 3;
    block.MapHeight = 2;
    for (int x = 1; x <= 3; ++x) {
        for (int y = 1; y <= 2; ++y) {
            map::SetCell(block.TileLayer, x, y, map::GetCell(sample.Grid.TileLayer, x, y));
            map::SetCell(block.RoomLayer, x, y, map::GetCell(sample.Grid.RoomLayer, x, y));
            map::SetCell(block.TrapLayer, x, y, map::GetCell(sample.Grid.TrapLayer, x, y));
        }
    }
    const auto blockBytes = map::FormatMapFile(block);
    const std::string blockText(blockBytes.begin(), blockBytes.end());
    EXPECT_EQ(WaitForClipboard(blockText), blockText);

    // The other editor, on a new map of 5 x 4, pastes them at (1, 2) while
    // the first still serves them, and saves with Ctrl+S.
    ASSERT_NO_FATAL_FAILURE(B.Start(Top / "b", "Y\nNEW.MAP\n5\n4\n"));
    ASSERT_TRUE(B.Keys("Down ctrl+v ctrl+s"));
    EXPECT_NE(B.WaitForTitle("NEW.MAP \u2014 (1, 2)"), "") << B.Title();
    map::MapGrid want;
    want.MapWidth = 5;
    want.MapHeight = 4;
    for (int x = 1; x <= 3; ++x) {
        for (int y = 1; y <= 2; ++y) {
            map::SetCell(want.TileLayer, x, y + 1, map::GetCell(block.TileLayer, x, y));
            map::SetCell(want.RoomLayer, x, y + 1, map::GetCell(block.RoomLayer, x, y));
            map::SetCell(want.TrapLayer, x, y + 1, map::GetCell(block.TrapLayer, x, y));
        }
    }
    const auto wantBytes = map::FormatMapFile(want);
    EXPECT_EQ(testing_support::FileText(Top / "b" / "NEW.MAP"),
              std::string(wantBytes.begin(), wantBytes.end()));

    // Text from elsewhere that is no map changes nothing: xclip serves it
    // twice, to the look below and to the paste.
    const testing_support::PipedChild typist = testing_support::StartOnPipe(
        Top.string(), (Top / "xclip.txt").string(),
        {"/usr/bin/env", "xclip", "-selection", "clipboard", "-i", "-quiet", "-loops", "2"});
    ASSERT_GT(typist.Pid, 0);
    Typist = typist.Pid;
    const std::string words = "a room of my own\n";
    ASSERT_EQ(write(typist.Input, words.data(), words.size()), ssize_t(words.size()));
    close(typist.Input);
    EXPECT_EQ(WaitForClipboard(words), words);
    ASSERT_TRUE(B.Keys("Up ctrl+v"));
    EXPECT_TRUE(
        B.WaitForOutput("nothing was pasted: the clipboard holds no map (\"a\" at line 1, "
                        "column 1 is not a number)"))
        << testing_support::FileText(Top / "b" / "output.txt");
    ASSERT_TRUE(B.Keys("shift+e"));
    B.Send("\n");
    EXPECT_EQ(testing_support::WaitForExit(B.Pid), 0);
    EXPECT_EQ(testing_support::FileText(Top / "b" / "NEW.MAP"),
              std::string(wantBytes.begin(), wantBytes.end()));
    ASSERT_TRUE(A.Keys("shift+e"));
    A.Send("\n");
    EXPECT_EQ(testing_support::WaitForExit(A.Pid), 0);
}

}  // namespace
