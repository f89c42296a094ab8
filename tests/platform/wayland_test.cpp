// The real window under native Wayland: a headless sway of the test's own
// (support/headless_sway.h), keys typed through the virtual keyboard protocol
// with wtype, the screen read back with grim, the window closed with
// swaymsg. The programs under test run as the test's own user (root under
// CI), with no X display.
//
// A virtual keyboard is held for the whole run, started before the program:
// SDL 2.26 crashes on a seat that gives its window the keyboard without a
// keymap (a headless compositor's seat has no keyboard until a virtual one
// comes, and none again once the last used one has gone), so each program
// starts while the held keyboard is the seat's, and each wtype that types
// adds a second keyboard to a seat that has one.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/graph/graph.h"
#include "platform/picture/page_fit.h"
#include "platform/picture/png_file.h"
#include "platform/sdl/window_rect.h"
#include "support/headless_sway.h"
#include "support/needs.h"
#include "support/program_run.h"
#include "support/temp_folder.h"
#include "support/window_picture.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace testing_support;

const fs::path Sample = fs::path(MAPEDIT_SOURCE_DIR) / "sample";
const std::string Dialogue = "N\nSAMPLE.MAP\n";
// Room 2 into cell (1, 1); tile 2 into cell (3, 2).
const std::string Keys = "..R662== ";

// A window of the compositor's tree: where its contents are on the output,
// in the output's logical coordinates.
struct TreeWindow {
    bool Found = false;
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
};

bool FindInTree(const nlohmann::json& node, pid_t pid, TreeWindow& window) {
    if (node.value("pid", -1) == pid && node.contains("rect") && node.contains("window_rect")) {
        const auto& rect = node["rect"];
        const auto& inner = node["window_rect"];
        window.Found = true;
        window.X = rect.value("x", 0) + inner.value("x", 0);
        window.Y = rect.value("y", 0) + inner.value("y", 0);
        window.Width = inner.value("width", 0);
        window.Height = inner.value("height", 0);
        return true;
    }
    for (const char* list : {"nodes", "floating_nodes"}) {
        if (!node.contains(list)) continue;
        for (const auto& child : node[list]) {
            if (FindInTree(child, pid, window)) return true;
        }
    }
    return false;
}

// The window of `pid` once the compositor has mapped it at a size; not Found
// after 20 seconds.
TreeWindow WaitForWindow(const HeadlessSway& sway, pid_t pid) {
    TreeWindow window;
    for (int i = 0; i < 200; ++i) {
        bool ok = false;
        const std::string tree = sway.Msg("-t get_tree", &ok);
        window = TreeWindow{};
        if (ok) {
            const nlohmann::json json = nlohmann::json::parse(tree, nullptr, false);
            if (!json.is_discarded() && FindInTree(json, pid, window) && window.Width > 0) {
                return window;
            }
        }
        std::this_thread::sleep_for(100ms);
    }
    window.Found = false;
    return window;
}

// The whole output as the compositor shows it, in output pixels.
struct Screenshot {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;
};

Screenshot TakeScreenshot(const HeadlessSway& sway, const fs::path& file) {
    Screenshot shot;
    bool ok = false;
    const std::string said = CommandOutput(
        sway.ShellEnvironment() + "timeout 20 grim '" + file.string() + "' 2>&1", &ok);
    EXPECT_TRUE(ok) << "grim: " << said;
    std::string error;
    if (ok && !platform::ReadRgbPng(file.string(), shot.Width, shot.Height, shot.Pixels, error)) {
        ADD_FAILURE() << error;
        shot = Screenshot{};
    }
    return shot;
}

// Types `text` through the virtual keyboard protocol.
void TypeKeys(const HeadlessSway& sway, const std::string& text) {
    bool ok = false;
    const std::string said = CommandOutput(
        sway.ShellEnvironment() + "timeout 20 wtype -d 30 -- '" + text + "' 2>&1", &ok);
    EXPECT_TRUE(ok) << "wtype: " << said;
}

// A virtual keyboard held while it lives (see the top of the file).
struct HeldKeyboard {
    RunningProgram Run;
    explicit HeldKeyboard(const HeadlessSway& sway, const fs::path& folder)
        : Run(StartProgram("/usr/bin/wtype", {"-s", "600000", "-k", "Shift_L"}, folder.string(),
                           sway.ClientEnvironment())) {
        // Its keyboard reaches the seat before any window opens.
        std::this_thread::sleep_for(500ms);
    }
};

class WaylandWindow : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string found = "'" + (Temp.Path / "commands-found.txt").string() + "'";
        MAPEDIT_NEED(
            std::system(("command -v sway grim wtype swaymsg >" + found + " 2>&1").c_str()) == 0,
            "the Wayland tests need sway, grim and wtype (scripts/install-deps test)");
        ASSERT_TRUE(Sway.Start(Temp.Path)) << Sway.Failure;
    }

    TempFolder Temp;
    HeadlessSway Sway;
};

// The probe's picture (support/window_picture.h).
platform::Page ProbePage() {
    platform::Page page;
    for (int y = 0; y < platform::ScreenHeight; ++y)
        for (int x = 0; x < platform::ScreenWidth; ++x)
            page.Pixels[static_cast<std::size_t>(y) * platform::ScreenWidth + x] =
                static_cast<std::uint8_t>(WindowPictureColour(x, y));
    return page;
}

// `page` as the window should show it in `width` x `height` pixels: the
// crisp fit computed for that size, black bars around it.
std::vector<std::uint32_t> ExpectedWindow(const platform::Page& page, int width, int height) {
    const platform::sdl::ScreenFit fit = platform::sdl::FitScreen(width, height);
    std::vector<std::uint32_t> window(static_cast<std::size_t>(width) * height, 0xFF000000u);
    platform::PageFit pageFit =
        platform::MakePageFit(fit.Width, fit.Height, fit.ScaleX, fit.ScaleY);
    platform::FitPageToPixels(
        page, pageFit, window.data() + static_cast<std::ptrdiff_t>(fit.Y) * width + fit.X, width);
    return window;
}

// How many pixels of the window's part of `shot` (at `x`, `y`, in output
// pixels) differ from `expected`, and the first.
std::string WindowDifferences(const Screenshot& shot, int x, int y, int width, int height,
                              const std::vector<std::uint32_t>& expected) {
    if (x < 0 || y < 0 || x + width > shot.Width || y + height > shot.Height)
        return "the window lies outside the screenshot";
    int wrong = 0;
    std::string first;
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            const std::uint32_t shown =
                shot.Pixels[static_cast<std::size_t>(y + row) * shot.Width + x + col] & 0xFFFFFF;
            const std::uint32_t want =
                expected[static_cast<std::size_t>(row) * width + col] & 0xFFFFFF;
            if (shown != want && wrong++ == 0) {
                first = "(" + std::to_string(col) + ", " + std::to_string(row) + ") shows " +
                        std::to_string(shown) + ", not " + std::to_string(want);
            }
        }
    }
    return wrong == 0 ? "" : std::to_string(wrong) + " pixels differ; the first: " + first;
}

// At a desktop scale the window has that many times its size in pixels, and
// it shows the page fitted at those: every pixel the fit's own, no picture
// of fewer pixels enlarged (whose edges would be blends two pixels wide).
// Each output is chosen so that the window's 4:3 part (smaller than
// 640 x 480, as the compositor decides) takes no whole number of pixels per
// block of the picture.
struct ScaleCase {
    const char* Name;
    const char* Output;  // its mode and scale
    int OutputWidth;     // in pixels
    int Numerator;       // the scale as a fraction
    int Denominator;
};

class WaylandScale : public WaylandWindow, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(WaylandScale, PictureIsTheFitAtThePixelSize) {
    const ScaleCase& c = GetParam();
    bool ok = false;
    const std::string said = Sway.Msg(std::string("output HEADLESS-1 ") + c.Output, &ok);
    ASSERT_TRUE(ok) << said;
    const HeldKeyboard keyboard(Sway, Temp.Path);
    std::vector<std::string> env = Sway.ClientEnvironment();
    env.push_back("SDL_VIDEODRIVER=wayland");
    RunningProgram probe = StartProgram(MAPEDIT_WINDOW_PROBE, {}, Temp.Path.string(), env);
    const TreeWindow window = WaitForWindow(Sway, probe.Pid);
    ASSERT_TRUE(window.Found) << "no window of the probe in sway's tree";
    const auto pixels = [&](int logical) { return logical * c.Numerator / c.Denominator; };
    const int width = pixels(window.Width);
    const int height = pixels(window.Height);
    const std::vector<std::uint32_t> expected = ExpectedWindow(ProbePage(), width, height);
    std::string differences;
    const fs::path shotFile = Temp.Path / "scaled.png";
    for (int i = 0; i < 50; ++i) {
        const Screenshot shot = TakeScreenshot(Sway, shotFile);
        ASSERT_EQ(shot.Width, c.OutputWidth) << "the output in pixels";
        differences =
            WindowDifferences(shot, pixels(window.X), pixels(window.Y), width, height, expected);
        if (differences.empty()) break;
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(differences, "") << "window " << width << " x " << height << " pixels at ("
                               << pixels(window.X) << ", " << pixels(window.Y) << ")";
    // A look at what it showed, when asked for.
    if (const char* keep = std::getenv("MAPEDIT_WINDOW_CAPTURE")) {
        std::error_code ec;
        fs::copy_file(shotFile, std::string(keep) + "." + c.Name + ".png",
                      fs::copy_options::overwrite_existing, ec);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scales, WaylandScale,
    ::testing::Values(ScaleCase{"Scale2", "resolution 1000x800 scale 2", 1000, 2, 1},
                      ScaleCase{"Scale1_5", "resolution 1110x840 scale 1.5", 1110, 3, 2},
                      ScaleCase{"Scale1_25", "resolution 1000x800 scale 1.25", 1000, 5, 4},
                      ScaleCase{"Scale1", "resolution 500x400 scale 1", 500, 1, 1}),
    [](const ::testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.Name); });

// Whatever names the driver, the window opens natively when only Wayland is
// there; a named driver that cannot open it is said, and the next taken.
TEST_F(WaylandWindow, OpensUnderEachDriverSetting) {
    struct Case {
        const char* setting;  // SDL_VIDEODRIVER, or unset
        bool toldOfFallback;
    };
    const Case cases[] = {{"SDL_VIDEODRIVER=wayland", false},
                          {"SDL_VIDEODRIVER=wayland,x11", false},
                          {"SDL_VIDEODRIVER", false},
                          {"SDL_VIDEODRIVER=x11", true}};
    const HeldKeyboard keyboard(Sway, Temp.Path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        std::vector<std::string> env = Sway.ClientEnvironment();
        env.push_back(c.setting);
        RunningProgram probe = StartProgram(MAPEDIT_WINDOW_PROBE, {}, Temp.Path.string(), env);
        ASSERT_TRUE(WaitForWindow(Sway, probe.Pid).Found);
        // Closed through the compositor, which the probe reads as E. (No
        // wtype here: a client that starts after one has gone meets a seat
        // without a keyboard, see the top of the file.)
        bool ok = false;
        const std::string said = Sway.Msg("'[pid=" + std::to_string(probe.Pid) + "]' kill", &ok);
        ASSERT_TRUE(ok) << said;
        const ProgramEnd end = FinishProgram(probe, 20);
        EXPECT_EQ(end.ExitCode, 0) << end.Err;
        EXPECT_NE(end.Out.find("key 69\nclosed\n"), std::string::npos) << end.Out;
        EXPECT_EQ(end.Err.find("it opened under wayland") != std::string::npos, c.toldOfFallback)
            << end.Err;
    }
}

enum class Ending { WindowClosed, CompositorKilled };

class WaylandEditing : public WaylandWindow, public ::testing::WithParamInterface<Ending> {};

// The editor natively, typed on; then its window closed through the
// compositor (saved as E saves), or the compositor killed (a lost display:
// a rescue copy, the map file as it was, exit 1).
TEST_P(WaylandEditing, KeysEditTheMapAndTheEndKeepsThem) {
    const fs::path work = Temp.Path / "work";
    const fs::path data = Temp.Path / "data";
    fs::copy(Sample, work, fs::copy_options::recursive);
    fs::create_directory(data);
    const fs::path reference = Temp.Path / "reference";
    fs::copy(Sample, reference, fs::copy_options::recursive);
    // The screen as it stands after the keys: at the key wait that reads E.
    const fs::path screen = Temp.Path / "reference-screen.png";
    const ProgramEnd normal =
        RunProgram(MAPEDIT_HEADLESS, reference, Dialogue + Keys + "E\n",
                   {"XDG_DATA_HOME=" + data.string(), "MAPEDIT_SCREENSHOT=" + screen.string()});
    ASSERT_EQ(normal.ExitCode, 0) << normal.Err;
    const std::string expected = FileText(reference / "SAMPLE.MAP");
    ASSERT_NE(expected, FileText(Sample / "SAMPLE.MAP"));
    platform::Page page;
    {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> indices;
        std::string error;
        ASSERT_TRUE(platform::ReadPng(screen.string(), width, height, indices, error)) << error;
        ASSERT_EQ(indices.size(), page.Pixels.size());
        std::copy(indices.begin(), indices.end(), page.Pixels.begin());
    }

    const HeldKeyboard keyboard(Sway, Temp.Path);
    std::vector<std::string> env = Sway.ClientEnvironment();
    env.push_back("XDG_DATA_HOME=" + data.string());
    env.push_back("SDL_VIDEODRIVER=wayland");
    RunningProgram run = StartProgram(MAPEDIT_WINDOW_PROGRAM, {}, work.string(), env);
    Type(run, Dialogue);
    const TreeWindow window = WaitForWindow(Sway, run.Pid);
    ASSERT_TRUE(window.Found);
    TypeKeys(Sway, Keys);
    // The window shows what the keys drew (each drawn only where it
    // changed): the page fitted at the window's size, scale 1 here.
    const std::vector<std::uint32_t> shown = ExpectedWindow(page, window.Width, window.Height);
    std::string differences;
    for (int i = 0; i < 50; ++i) {
        const Screenshot shot = TakeScreenshot(Sway, Temp.Path / "edited.png");
        differences =
            WindowDifferences(shot, window.X, window.Y, window.Width, window.Height, shown);
        if (differences.empty()) break;
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(differences, "") << "window " << window.Width << " x " << window.Height;

    if (GetParam() == Ending::WindowClosed) {
        bool ok = false;
        const std::string said = Sway.Msg("'[pid=" + std::to_string(run.Pid) + "]' kill", &ok);
        ASSERT_TRUE(ok) << said;
        // The closing save waits for Enter after its message, as after E.
        Type(run, "\n");
        const ProgramEnd end = FinishProgram(run, 20);
        EXPECT_EQ(end.ExitCode, 0) << end.Err;
        EXPECT_EQ(FileText(work / "SAMPLE.MAP"), expected);
        EXPECT_TRUE(fs::is_empty(data)) << "a close wrote a rescue copy";
        return;
    }
    Sway.Stop(SIGKILL);
    const ProgramEnd end = FinishProgram(run, 20, false);
    EXPECT_EQ(end.ExitCode, 1) << end.Err;
    EXPECT_NE(end.Err.find("the connection to the display was lost"), std::string::npos) << end.Err;
    const std::string rescue = RescueFileTold(end.Err);
    ASSERT_FALSE(rescue.empty()) << end.Err;
    EXPECT_EQ(FileText(rescue), expected);
    EXPECT_EQ(FileText(work / "SAMPLE.MAP"), FileText(Sample / "SAMPLE.MAP"));
}

INSTANTIATE_TEST_SUITE_P(Endings, WaylandEditing,
                         ::testing::Values(Ending::WindowClosed, Ending::CompositorKilled),
                         [](const ::testing::TestParamInfo<Ending>& info) {
                             return std::string(info.param == Ending::WindowClosed
                                                    ? "WindowClosed"
                                                    : "CompositorKilled");
                         });

}  // namespace
