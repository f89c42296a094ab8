// The real window under an X display (scripts/test starts Xvfb): the probe
// program opens it through InitGraph and shows the test picture; these tests
// look at the X display, type on the keyboard with xdotool and close the
// window as a window manager would.
//
// Keys are sent with `xdotool key` to the focused window, not with --window:
// those are synthetic events, which SDL does not read as typing.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/picture/png_file.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/window_rect.h"
#include "support/ega_colours.h"
#include "support/needs.h"
#include "support/private_x.h"
#include "support/temp_folder.h"
#include "support/window_picture.h"
#include "support/x_window.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::WindowCapture;

namespace {

constexpr int PageWidth = 640;
constexpr int PageHeight = 350;

// Saves a capture as PNG when MAPEDIT_WINDOW_CAPTURE names a file: a look at
// what the window showed when a test failed.
void KeepCapture(const WindowCapture& capture) {
    const char* path = std::getenv("MAPEDIT_WINDOW_CAPTURE");
    if (path == nullptr || capture.Width == 0) return;
    std::vector<png_byte> rgb;
    for (std::uint32_t p : capture.Pixels) {
        rgb.push_back(static_cast<png_byte>(p >> 16));
        rgb.push_back(static_cast<png_byte>(p >> 8));
        rgb.push_back(static_cast<png_byte>(p));
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = capture.Width;
    image.height = capture.Height;
    image.format = PNG_FORMAT_RGB;
    png_image_write_to_file(&image, path, 0, rgb.data(), 0, nullptr);
}

// A window's drawable area on the screen: where its top left pixel is, and
// its size.
struct Place {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const Place&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Place& p) {
    return out << p.Width << " x " << p.Height << " at (" << p.X << ", " << p.Y << ")";
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        MAPEDIT_NEED(std::getenv("DISPLAY") != nullptr,
                     "DISPLAY is not set: the window tests need an X display "
                     "(scripts/test starts Xvfb for them)");
        X = testing_support::OpenDisplay();
        ASSERT_NE(X, nullptr) << "cannot open the X display " << std::getenv("DISPLAY");
        std::string pattern = (fs::temp_directory_path() / "mapedit-window-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Folder = pattern;
    }

    void TearDown() override {
        if (Pid > 0) {
            kill(Pid, SIGKILL);
            waitpid(Pid, nullptr, 0);
        }
        if (Out >= 0) close(Out);
        if (X != nullptr) XCloseDisplay(X);
        if (!Folder.empty()) fs::remove_all(Folder);
    }

    // Starts the probe in the test's folder and waits for its window.
    void StartProbe() {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        Pid = fork();
        ASSERT_GE(Pid, 0);
        if (Pid == 0) {
            if (chdir(Folder.c_str()) != 0) _exit(120);
            dup2(fds[1], 1);
            const int null = open("/dev/null", O_RDONLY);
            dup2(null, 0);
            close(fds[0]);
            close(fds[1]);
            execl(MAPEDIT_WINDOW_PROBE, MAPEDIT_WINDOW_PROBE, static_cast<char*>(nullptr));
            _exit(121);
        }
        close(fds[1]);
        Out = fds[0];
        ASSERT_EQ(NextLine(10s), "ready");
        Win = testing_support::FindWindow(Pid);
        ASSERT_NE(Win, 0u);
    }

    // One line that the probe printed, without its line end; "" after the time.
    std::string NextLine(std::chrono::milliseconds wait) {
        const auto end = std::chrono::steady_clock::now() + wait;
        for (;;) {
            const auto lineEnd = Buffer.find('\n');
            if (lineEnd != std::string::npos) {
                std::string line = Buffer.substr(0, lineEnd);
                Buffer.erase(0, lineEnd + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return "";
            pollfd p{Out, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return "";
            char bytes[256];
            const ssize_t n = read(Out, bytes, sizeof bytes);
            if (n <= 0) return "";
            Buffer.append(bytes, static_cast<std::size_t>(n));
        }
    }

    // The codes of the next `count` keys the probe read.
    std::vector<int> KeysRead(std::size_t count) {
        std::vector<int> keys;
        while (keys.size() < count) {
            const std::string line = NextLine(10s);
            if (line.rfind("key ", 0) != 0) {
                ADD_FAILURE() << "after " << keys.size() << " keys the probe printed \"" << line
                              << "\"";
                break;
            }
            keys.push_back(std::stoi(line.substr(4)));
        }
        return keys;
    }

    // Scales the window back to the page: every page pixel that lies inside a
    // block of its colour (its 8 neighbours the same), sampled at its centre,
    // must be its EGA colour exactly; the edges between blocks are blended by
    // the smooth fit and not compared. Outside the 4:3 rectangle all is black.
    // Returns "" when the window shows the picture, else what differs.
    static std::string Differences(const WindowCapture& capture) {
        if (capture.Width == 0) return "no capture";
        const auto fit = platform::sdl::FitScreen(capture.Width, capture.Height);
        int wrong = 0;
        std::ostringstream first;
        for (int y = 0; y < PageHeight; ++y) {
            for (int x = 0; x < PageWidth; ++x) {
                const int colour = WindowPictureColour(x, y);
                bool inside = true;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = std::clamp(x + dx, 0, PageWidth - 1);
                        const int ny = std::clamp(y + dy, 0, PageHeight - 1);
                        inside = inside && WindowPictureColour(nx, ny) == colour;
                    }
                if (!inside) continue;
                const int wx = fit.X + static_cast<int>((x + 0.5) * fit.Width / PageWidth);
                const int wy = fit.Y + static_cast<int>((y + 0.5) * fit.Height / PageHeight);
                if (capture.At(wx, wy) != testing_support::EgaColours[colour]) {
                    if (wrong++ == 0) {
                        first << "page pixel (" << x << ", " << y << ") at window (" << wx << ", "
                              << wy << ") is #" << std::hex << capture.At(wx, wy) << ", not #"
                              << testing_support::EgaColours[colour] << std::dec;
                    }
                }
            }
        }
        for (int y = 0; y < capture.Height; ++y) {
            for (int x = 0; x < capture.Width; ++x) {
                const bool inRect =
                    x >= fit.X && x < fit.X + fit.Width && y >= fit.Y && y < fit.Y + fit.Height;
                if (!inRect && capture.At(x, y) != 0) {
                    if (wrong++ == 0)
                        first << "the bar at window (" << x << ", " << y << ") is not black";
                }
            }
        }
        if (wrong == 0) return "";
        return std::to_string(wrong) + " pixels differ; the first: " + first.str();
    }

    // Waits until the window shows the picture (the window draws while the
    // probe waits for a key); "" then, else the last difference.
    std::string WaitForPicture() {
        std::string differences;
        WindowCapture capture;
        for (int i = 0; i < 100; ++i) {
            capture = testing_support::CaptureWindow(X, Win);
            differences = Differences(capture);
            if (differences.empty()) return "";
            std::this_thread::sleep_for(100ms);
        }
        KeepCapture(capture);
        return differences + " (window " + std::to_string(capture.Width) + " x " +
               std::to_string(capture.Height) + ")";
    }

    Place WindowPlace() const {
        XWindowAttributes attributes{};
        XGetWindowAttributes(X, Win, &attributes);
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(X, Win, DefaultRootWindow(X), 0, 0, &x, &y, &child);
        return {x, y, attributes.width, attributes.height};
    }

    // The place once it is `want` and stays so for a moment; the last one
    // seen when that does not happen within 10 seconds.
    Place PlaceBecomes(const Place& want) const {
        Place now;
        for (int i = 0; i < 100; ++i) {
            now = WindowPlace();
            if (now == want) {
                std::this_thread::sleep_for(300ms);
                now = WindowPlace();
                if (now == want) break;
            }
            std::this_thread::sleep_for(100ms);
        }
        return now;
    }

    Display* X = nullptr;
    // A display of the test's own, ended after the probe (TearDown).
    std::unique_ptr<testing_support::PrivateX> OwnX;
    fs::path Folder;
    pid_t Pid = -1;
    int Out = -1;
    std::string Buffer;
    Window Win = 0;
};

TEST_F(WindowTest, ShowsTheVisualPageIn4To3) {
    StartProbe();
    ASSERT_EQ(WaitForPicture(), "");
    const WindowCapture capture = testing_support::CaptureWindow(X, Win);
    KeepCapture(capture);
    // The window starts at a whole number of halves of 640 x 480.
    EXPECT_EQ(capture.Width % 320, 0);
    EXPECT_EQ(capture.Width * 3, capture.Height * 4);
    EXPECT_GE(capture.Width, 640);
}

TEST_F(WindowTest, ResizedWindowIsLetterboxedAndRedrawn) {
    StartProbe();
    ASSERT_EQ(WaitForPicture(), "");
    const std::string id = std::to_string(Win);
    struct Case {
        const char* name;
        int width;
        int height;
    };
    const Case cases[] = {{"wider: bars at the sides", 1000, 500},
                          {"taller: bars above and below", 700, 800}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testing_support::Xdotool("windowsize --sync " + id + " " +
                                             std::to_string(c.width) + " " +
                                             std::to_string(c.height)));
        EXPECT_EQ(WaitForPicture(), "");
        const WindowCapture capture = testing_support::CaptureWindow(X, Win);
        EXPECT_EQ(capture.Width, c.width);
        EXPECT_EQ(capture.Height, c.height);
    }
}

// No window manager holds the minimum size here: a window made smaller by
// another program grows back to 640 x 480 on the side that was too small,
// and shows the whole picture again.
TEST_F(WindowTest, AWindowMadeTooSmallGrowsBackToTheMinimum) {
    StartProbe();
    ASSERT_EQ(WaitForPicture(), "");
    const std::string id = std::to_string(Win);
    struct Case {
        int Width, Height;  // asked for
        int WantWidth, WantHeight;
    };
    const Case cases[] = {
        {300, 200, 640, 480}, {1000, 300, 1000, 480}, {500, 800, 640, 800}, {700, 500, 700, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Width) + " x " + std::to_string(c.Height));
        // Without --sync: the size asked for may never be seen to hold.
        ASSERT_TRUE(testing_support::Xdotool("windowsize " + id + " " + std::to_string(c.Width) +
                                             " " + std::to_string(c.Height)));
        const Place now =
            PlaceBecomes({WindowPlace().X, WindowPlace().Y, c.WantWidth, c.WantHeight});
        EXPECT_EQ(now.Width, c.WantWidth);
        EXPECT_EQ(now.Height, c.WantHeight);
        EXPECT_EQ(WaitForPicture(), "");
    }
}

TEST_F(WindowTest, KeysArriveAsThePcGaveThemAndCtrlPauseEnds255) {
    // A file of the user's under the first screenshot name stays as it is.
    std::ofstream(Folder / "MAPEDIT-001.PNG") << "the user's own";
    StartProbe();
    ASSERT_EQ(WaitForPicture(), "");
    ASSERT_TRUE(testing_support::FocusWindow(Win));
    ASSERT_TRUE(testing_support::Xdotool(
        "key --delay 40 Insert F9 Up Left KP_Up KP_Begin Num_Lock KP_Up KP_Insert Num_Lock"
        " shift+r equal minus comma period space 8 ctrl+a alt+q Print"
        " Return Escape BackSpace Tab F11 shift+F1 ctrl+Left"));
    // A key outside the US layout: xdotool maps a spare key code to it for
    // the one press, which needs a command of its own.
    ASSERT_TRUE(testing_support::Xdotool("key eacute"));
    const std::vector<int> want = {
        0,   82,  0,   67,  0,   72,  0,   75,  // Insert, F9, Up, Left
        0,   72,   // keypad 8 with NumLock off: Up; keypad 5 then gives nothing
        '8', '0',  // the keypad with NumLock on: one character each
        'R', '=', '-', ',', '.', ' ', '8', 1,  0, 16,  // Ctrl+A, Alt+Q (not also its "q")
        13,  27,  8,   9,                              // PrintScreen gives nothing to the program
        0,   133, 0,   84,  0,   115,                  // F11, Shift+F1, Ctrl+Left
        130,                                           // e acute in code page 437
    };
    EXPECT_EQ(KeysRead(want.size()), want);

    // PrintScreen saved the shown page under the next free name, in the 4:3
    // shape the window shows it: 1280 x 960, fitted as the window fits it.
    const auto old = fs::path(Folder / "MAPEDIT-001.PNG");
    std::ifstream oldFile(old);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(oldFile), {}), "the user's own");
    int width = 0, height = 0;
    std::vector<std::uint32_t> saved;
    std::string error;
    ASSERT_TRUE(
        platform::ReadRgbPng((Folder / "MAPEDIT-002.PNG").string(), width, height, saved, error))
        << error;
    ASSERT_EQ(width, platform::sdl::PictureWidth);
    ASSERT_EQ(height, platform::sdl::PictureHeight);
    platform::Page page;
    for (int y = 0; y < PageHeight; ++y)
        for (int x = 0; x < PageWidth; ++x)
            page.Pixels[y * PageWidth + x] = std::uint8_t(WindowPictureColour(x, y));
    const std::vector<std::uint32_t> expected = platform::sdl::ScreenPicture(page);
    int wrong = 0;
    for (std::size_t i = 0; i < saved.size(); ++i)
        wrong += (saved[i] & 0xFFFFFF) != (expected[i] & 0xFFFFFF);
    EXPECT_EQ(wrong, 0)
        << "pixels of the saved screen that differ from the page as the window fits it";
    // Inside a block of one colour the picture is that colour itself.
    EXPECT_EQ(saved[std::size_t(10) * width + 10] & 0xFFFFFF,
              testing_support::EgaColours[WindowPictureColour(5, 4)] & 0xFFFFFF);

    ASSERT_TRUE(testing_support::Xdotool("key ctrl+Pause"));
    EXPECT_EQ(testing_support::WaitForExit(Pid), 255);
}

// A window asks the window manager for full screen with a _NET_WM_STATE
// message to the root window, and the window manager gives it the screen's
// size, or its own size back when it asks to leave. No window manager runs
// here, so the test does that part for the window under test: what this
// answers, for the messages that came within `wait`.
void AnswerFullScreenRequests(Display* x, Window win, std::chrono::milliseconds wait,
                              int& requests) {
    const Atom state = XInternAtom(x, "_NET_WM_STATE", False);
    const Atom fullScreen = XInternAtom(x, "_NET_WM_STATE_FULLSCREEN", False);
    static XWindowAttributes before{};
    const auto end = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < end) {
        while (XPending(x) > 0) {
            XEvent event{};
            XNextEvent(x, &event);
            if (event.type != ClientMessage || event.xclient.window != win ||
                event.xclient.message_type != state || Atom(event.xclient.data.l[1]) != fullScreen)
                continue;
            XWindowAttributes now{};
            XGetWindowAttributes(x, win, &now);
            const bool isFull = now.width == DisplayWidth(x, DefaultScreen(x)) &&
                                now.height == DisplayHeight(x, DefaultScreen(x));
            const long action = event.xclient.data.l[0];  // 0 leave, 1 enter, 2 toggle
            const bool enter = action == 1 || (action == 2 && !isFull);
            ++requests;
            if (enter) {
                before = now;
                XMoveResizeWindow(x, win, 0, 0, unsigned(DisplayWidth(x, DefaultScreen(x))),
                                  unsigned(DisplayHeight(x, DefaultScreen(x))));
                XChangeProperty(x, win, state, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(&fullScreen), 1);
            } else if (before.width > 0) {
                XMoveResizeWindow(x, win, before.x, before.y, unsigned(before.width),
                                  unsigned(before.height));
                XDeleteProperty(x, win, state);
            }
            XFlush(x);
        }
        std::this_thread::sleep_for(20ms);
    }
}

// Alt+Enter takes the window to full screen: it takes the screen's size and
// shows the page there; a second Alt+Enter gives it its own size again.
// Neither reaches the program as a key.
TEST_F(WindowTest, AltEnterGoesToFullScreenAndBack) {
    StartProbe();
    ASSERT_EQ(WaitForPicture(), "");
    const auto size = [&] {
        XWindowAttributes attributes{};
        XGetWindowAttributes(X, Win, &attributes);
        return std::pair{attributes.width, attributes.height};
    };
    const std::pair own = size();
    const std::pair screen{DisplayWidth(X, DefaultScreen(X)), DisplayHeight(X, DefaultScreen(X))};
    ASSERT_NE(own, screen) << "the window must start smaller than the screen";
    XSelectInput(X, DefaultRootWindow(X), SubstructureNotifyMask);
    XSync(X, False);

    // Answers the window's requests, then waits up to 10 seconds for `want`.
    int requests = 0;
    const auto sizeBecomes = [&](std::pair<int, int> want) {
        for (int i = 0; i < 50 && size() != want; ++i)
            AnswerFullScreenRequests(X, Win, 200ms, requests);
        return size();
    };
    ASSERT_TRUE(testing_support::FocusWindow(Win));
    ASSERT_TRUE(testing_support::Xdotool("key alt+Return"));
    EXPECT_EQ(sizeBecomes(screen), screen) << "after Alt+Enter";
    EXPECT_EQ(WaitForPicture(), "") << "at full screen";
    ASSERT_TRUE(testing_support::FocusWindow(Win));
    ASSERT_TRUE(testing_support::Xdotool("key alt+Return"));
    EXPECT_EQ(sizeBecomes(own), own) << "after the second Alt+Enter";
    EXPECT_EQ(WaitForPicture(), "") << "back at its own size";
    RecordProperty("FullScreenRequests", requests);

    ASSERT_TRUE(testing_support::FocusWindow(Win));
    ASSERT_TRUE(testing_support::Xdotool("key x"));
    EXPECT_EQ(KeysRead(1), std::vector<int>{'x'}) << "Alt+Enter gave the program a key";
}

// Under a window manager that frames the window (openbox, on a display of the
// test's own), Alt+Enter twice gives the window back the very place and size
// it had: five round trips leave its drawable area where it started, and the
// picture is shown at full screen and back.
TEST_F(WindowTest, AltEnterUnderAWindowManagerGivesTheWindowBackItsPlace) {
    XCloseDisplay(X);
    X = nullptr;
    OwnX = std::make_unique<testing_support::PrivateX>();
    ASSERT_TRUE(OwnX->StartServer(Folder, "1280x1024x24"))
        << testing_support::FileText(Folder / "xvfb.txt");
    ASSERT_TRUE(OwnX->StartWindowManager(Folder))
        << "openbox did not start: " << testing_support::FileText(Folder / "openbox.txt");
    X = testing_support::OpenDisplay();
    ASSERT_NE(X, nullptr);
    StartProbe();
    ASSERT_EQ(WaitForPicture(), "");
    const Place start = WindowPlace();
    const Place screen{0, 0, DisplayWidth(X, DefaultScreen(X)), DisplayHeight(X, DefaultScreen(X))};
    ASSERT_NE(start, screen) << "the window must start smaller than the screen";
    // The window manager's frame is around it: its title bar above.
    ASSERT_GT(start.Y, 0);
    for (int round = 1; round <= 5; ++round) {
        SCOPED_TRACE("round trip " + std::to_string(round));
        ASSERT_TRUE(testing_support::FocusWindow(Win));
        ASSERT_TRUE(testing_support::Xdotool("key alt+Return"));
        ASSERT_EQ(PlaceBecomes(screen), screen) << "at full screen";
        if (round == 1) {
            EXPECT_EQ(WaitForPicture(), "") << "at full screen";
        }
        ASSERT_TRUE(testing_support::FocusWindow(Win));
        ASSERT_TRUE(testing_support::Xdotool("key alt+Return"));
        ASSERT_EQ(PlaceBecomes(start), start) << "back from full screen";
    }
    EXPECT_EQ(WaitForPicture(), "") << "back at its own place";
    ASSERT_TRUE(testing_support::FocusWindow(Win));
    ASSERT_TRUE(testing_support::Xdotool("key x"));
    EXPECT_EQ(KeysRead(1), std::vector<int>{'x'}) << "Alt+Enter gave the program a key";
}

// A window manager asks a window to close with a WM_DELETE_WINDOW message;
// none runs here, so the test sends it as one would.
TEST_F(WindowTest, ClosingTheWindowReadsAsE) {
    StartProbe();
    ASSERT_EQ(WaitForPicture(), "");
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = Win;
    event.xclient.message_type = XInternAtom(X, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(X, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    ASSERT_NE(XSendEvent(X, Win, False, NoEventMask, &event), 0);
    XFlush(X);
    EXPECT_EQ(KeysRead(1), std::vector<int>{'E'});
    EXPECT_EQ(NextLine(10s), "closed");
    EXPECT_EQ(testing_support::WaitForExit(Pid), 0);
}

// Without a display there is no window, and the reason names what SDL
// tried: SDL's drivers that show nothing are not taken in its place.
TEST(WindowWithoutDisplay, OpeningFailsWithTheReason) {
    const testing_support::TempFolder temp;
    const fs::path& folder = temp.Path;
    const fs::path errors = folder / "stderr.txt";
    // Its output goes to a file of the test's folder, never to a system device.
    const std::string command = "cd " + folder.string() +
                                " && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "
                                "timeout 20 " MAPEDIT_WINDOW_PROBE " </dev/null >" +
                                (folder / "stdout.txt").string() + " 2>" + errors.string();
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3) << "the probe's exit code: 3 when InitGraph opened no window";
    std::ifstream in(errors);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(text.find("window_probe: no window: "), std::string::npos) << text;
    EXPECT_NE(text.find("x11"), std::string::npos)
        << "the reason names the drivers tried: " << text;
}

}  // namespace
