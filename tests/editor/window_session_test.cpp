// A whole run of the real mapedit in a window under the X display that
// scripts/test starts: the dialogue comes through a pipe, the editor's keys
// are typed on the X keyboard with xdotool, "E" ends editing and the final
// Enter goes down the pipe. The saved map is compared byte for byte with the
// expected file, and the window, before "E", with the screen that
// mapedit-headless shows at the same point of the same session.
//
// Keys go to the focused window (`xdotool key` without --window): SDL does not
// read the synthetic events that --window sends as typing.
#include <gtest/gtest.h>

#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/graph/graph.h"
#include "platform/picture/png_file.h"
#include "platform/sdl/window_rect.h"
#include "support/child_run.h"
#include "support/needs.h"
#include "support/program_run.h"
#include "support/shown_page.h"
#include "support/x_window.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::WindowCapture;

const fs::path SourceDir = MAPEDIT_SOURCE_DIR;

// One key of the session: its name for xdotool and the bytes the program reads.
struct Key {
    const char* XName;
    std::string Bytes;
};

// Room 2 into cell (1, 1); tile 2 and trap 3 into cell (3, 2); on to page
// (2, 1); Insert in trap mode does nothing, F9 switches back to room labels.
std::vector<Key> SessionKeys() {
    std::vector<Key> keys = {
        {"period", "."}, {"period", "."}, {"shift+r", "R"}, {"6", "6"},       {"6", "6"},
        {"2", "2"},      {"equal", "="},  {"equal", "="},   {"space", " "},   {"shift+c", "C"},
        {"period", "."}, {"period", "."}, {"period", "."},  {"shift+t", "T"},
    };
    for (int i = 0; i < 14; ++i) keys.push_back({"6", "6"});
    keys.push_back({"Insert", std::string("\0R", 2)});
    keys.push_back({"F9", std::string("\0C", 2)});
    return keys;
}

const std::string Dialogue = "N\nSAMPLE.MAP\n";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fresh copy of the sample data, removed afterwards.
struct SampleCopy {
    fs::path Path;
    SampleCopy() {
        std::string pattern =
            (fs::temp_directory_path() / "mapedit-window-session-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        Path = pattern;
        fs::copy(SourceDir / "sample", Path, fs::copy_options::recursive);
    }
    ~SampleCopy() {
        std::error_code ec;
        fs::remove_all(Path, ec);
    }
};

// The same session in mapedit-headless: its saved map and its screen at the
// key wait that reads "E".
struct HeadlessRun {
    std::string Map;
    std::vector<std::uint8_t> Screen;
};

HeadlessRun RunHeadlessWith(const std::string& keys) {
    SampleCopy folder;
    const fs::path screen = folder.Path / "screen.png";
    const testing_support::ProgramEnd end =
        testing_support::RunProgram(MAPEDIT_HEADLESS, folder.Path.string(), Dialogue + keys + "E\n",
                                    {"MAPEDIT_SCREENSHOT=" + screen.string()});
    EXPECT_EQ(end.ExitCode, 0) << end.Out << end.Err;
    HeadlessRun run;
    run.Map = ReadFile(folder.Path / "SAMPLE.MAP");
    int width = 0;
    int height = 0;
    std::string error;
    EXPECT_TRUE(platform::ReadPng(screen.string(), width, height, run.Screen, error)) << error;
    return run;
}

HeadlessRun RunHeadless(const std::vector<Key>& session = SessionKeys()) {
    std::string keys;
    for (const Key& key : session) keys += key.Bytes;
    return RunHeadlessWith(keys);
}

class WindowSessionTest : public ::testing::Test, protected testing_support::ProgramWindow {
protected:
    void SetUp() override {
        MAPEDIT_NEED(std::getenv("DISPLAY") != nullptr,
                     "DISPLAY is not set: this test needs an X display "
                     "(scripts/test starts Xvfb for it)");
        X = testing_support::OpenDisplay();
        ASSERT_NE(X, nullptr) << "cannot open the X display " << std::getenv("DISPLAY");
    }

    void TearDown() override { EndProgram(); }

    // Starts mapedit in `folder` with its standard input on a pipe that the
    // test writes, and its output in a file there.
    void StartEditor(const fs::path& folder) {
        Output = folder / "output.txt";
        Launch(folder, Output, {MAPEDIT_WINDOW_PROGRAM});
    }

    // The editor's window, once it is there, given the keyboard.
    void FindAndFocusWindow() {
        Win = testing_support::FindWindow(Pid);
        ASSERT_NE(Win, 0u) << ReadFile(Output);
        ASSERT_TRUE(testing_support::FocusWindow(Win));
    }

    // Waits until the window shows `page`; "" then, else the last difference.
    std::string WaitForScreen(const std::vector<std::uint8_t>& page) {
        std::string differences;
        for (int i = 0; i < 100; ++i) {
            differences =
                testing_support::ShownPageDifferences(testing_support::CaptureWindow(X, Win), page);
            if (differences.empty()) return "";
            std::this_thread::sleep_for(100ms);
        }
        return differences;
    }

    fs::path Output;
};

TEST_F(WindowSessionTest, TypedSessionSavesTheExpectedMapAndShowsWhatTheHeadlessRunShows) {
    const std::string expected = ReadFile(SourceDir / "tests/editor/sessions/window.expected");
    const HeadlessRun headless = RunHeadless();
    ASSERT_EQ(headless.Map, expected) << "the headless run of the session";
    ASSERT_EQ(headless.Screen.size(), std::size_t(platform::ScreenWidth * platform::ScreenHeight));

    SampleCopy folder;
    StartEditor(folder.Path);
    Send(Dialogue);
    FindAndFocusWindow();

    std::string names;
    for (const Key& key : SessionKeys()) names += std::string(" ") + key.XName;
    ASSERT_TRUE(testing_support::Xdotool("key --delay 40" + names));
    EXPECT_EQ(WaitForScreen(headless.Screen), "");

    ASSERT_TRUE(testing_support::Xdotool("key shift+e"));
    Send("\n");
    EXPECT_EQ(testing_support::WaitForExit(Pid), 0) << ReadFile(Output);
    EXPECT_EQ(ReadFile(folder.Path / "SAMPLE.MAP"), expected);
}

TEST_F(WindowSessionTest, TheTitleShowsAUtf8MapNameAsItIs) {
    const std::string name = "Gr\u00FCn \u00E9 \u041A\u0430\u0440\u0442\u0430.MAP";
    SampleCopy folder;
    fs::copy(folder.Path / "SAMPLE.MAP",
             folder.Path / fs::path(std::u8string(name.begin(), name.end())));
    StartEditor(folder.Path);
    Send("N\n" + name + "\n");
    FindAndFocusWindow();
    const std::string start = "mapedit \u2014 " + name + " \u2014 (";
    EXPECT_EQ(testing_support::WaitForTitle(X, Win, start).rfind(start, 0), 0u)
        << testing_support::WindowTitle(X, Win);
    ASSERT_TRUE(testing_support::Xdotool("key shift+e"));
    Send("\n");
    EXPECT_EQ(testing_support::WaitForExit(Pid), 0) << ReadFile(Output);
}

// Held keys: 200 presses sent through XTest as fast as the X server takes
// them, the cursor running down and right placing tiles, then back up and
// left. The window ends as the headless run of the same keys, the map is saved
// as that run saves it, and the window was drawn far fewer than 200 times:
// the X server's damage reports count what the window sent, each rectangle
// of each frame at least once.
TEST_F(WindowSessionTest, HeldKeysEndRightAndAreShownInFarFewerFramesThanKeys) {
    struct Press {
        KeySym Sym;
        Key Typed;
    };
    const Press there[] = {{XK_6, {"6", "6"}},
                           {XK_6, {"6", "6"}},
                           {XK_2, {"2", "2"}},
                           {XK_equal, {"equal", "="}},
                           {XK_space, {"space", " "}}};
    const Press back[] = {{XK_4, {"4", "4"}},
                          {XK_4, {"4", "4"}},
                          {XK_8, {"8", "8"}},
                          {XK_minus, {"minus", "-"}},
                          {XK_space, {"space", " "}}};
    std::vector<Press> presses;
    for (int i = 0; i < 20; ++i) presses.insert(presses.end(), std::begin(there), std::end(there));
    for (int i = 0; i < 20; ++i) presses.insert(presses.end(), std::begin(back), std::end(back));
    ASSERT_EQ(presses.size(), 200u);
    std::vector<Key> keys;
    for (const Press& p : presses) keys.push_back(p.Typed);
    const HeadlessRun headless = RunHeadless(keys);
    const HeadlessRun start = RunHeadless({});

    int damageEvents = 0;
    int damageErrors = 0;
    ASSERT_TRUE(XDamageQueryExtension(X, &damageEvents, &damageErrors));
    int xtestEvents = 0, xtestErrors = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(X, &xtestEvents, &xtestErrors, &major, &minor));

    SampleCopy folder;
    StartEditor(folder.Path);
    Send(Dialogue);
    FindAndFocusWindow();
    ASSERT_EQ(WaitForScreen(start.Screen), "");

    const Damage damage = XDamageCreate(X, Win, XDamageReportRawRectangles);
    XSync(X, False);
    for (const Press& p : presses) {
        const KeyCode code = XKeysymToKeycode(X, p.Sym);
        ASSERT_NE(code, 0) << "no key code for " << p.Typed.XName;
        XTestFakeKeyEvent(X, code, True, CurrentTime);
        XTestFakeKeyEvent(X, code, False, CurrentTime);
    }
    XFlush(X);
    EXPECT_EQ(WaitForScreen(headless.Screen), "");
    // The window is final: what it sent until now is all there will be.
    std::this_thread::sleep_for(300ms);
    XSync(X, False);
    int reports = 0;
    while (XPending(X) > 0) {
        XEvent event;
        XNextEvent(X, &event);
        if (event.type == damageEvents + XDamageNotify) ++reports;
    }
    XDamageDestroy(X, damage);
    EXPECT_GT(reports, 0) << "the window showed the keys without drawing";
    EXPECT_LT(reports, 40) << "rectangles drawn for 200 keys";
    RecordProperty("damage_reports", reports);

    ASSERT_TRUE(testing_support::Xdotool("key shift+e"));
    Send("\n");
    EXPECT_EQ(testing_support::WaitForExit(Pid), 0) << ReadFile(Output);
    EXPECT_EQ(ReadFile(folder.Path / "SAMPLE.MAP"), headless.Map);
}

}  // namespace
