// Measures a program's start: the time from starting it to its first frame
// shown in its window, and its peak memory until then.
//
//   startup-probe TITLE INPUT_FILE -- PROGRAM [ARGS...]
//
// Starts PROGRAM with INPUT_FILE as its standard input, in the current
// folder, and watches the X display (DISPLAY) for a top-level window named
// TITLE. The first frame counts as shown when the mapped window holds a pixel
// that is not black: the display's root must be black (Xvfb -br), and a new
// window shows nothing of its own until the program presents a frame. The
// program is then killed and the figures printed as
//   first_frame_ms=N peak_rss_kib=N
// Exit code 1 when no frame is seen within 30 seconds or the program ends first.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "x_probe.h"

namespace {

using probe::FindWindow;
using probe::IgnoreXError;
using probe::Now;

constexpr double TimeoutSeconds = 30.0;
constexpr int RowsLookedAt = 16;  // rows of the window read at each look

// True when some rows spread over the viewable window hold a non-black pixel.
bool ShowsAFrame(Display* display, Window window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0) return false;
    if (attributes.map_state != IsViewable || attributes.width <= 0 || attributes.height <= 0)
        return false;
    for (int i = 0; i < RowsLookedAt; ++i) {
        const int y = attributes.height * (2 * i + 1) / (2 * RowsLookedAt);
        XImage* row = XGetImage(display, window, 0, y, static_cast<unsigned>(attributes.width), 1,
                                AllPlanes, ZPixmap);
        if (row == nullptr) return false;
        bool lit = false;
        for (int x = 0; x < attributes.width && !lit; ++x)
            lit = (XGetPixel(row, x, 0) & 0xFFFFFF) != 0;
        XDestroyImage(row);
        if (lit) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5 || std::strcmp(argv[3], "--") != 0) {
        std::fprintf(stderr, "usage: startup-probe TITLE INPUT_FILE -- PROGRAM [ARGS...]\n");
        return 2;
    }
    const char* title = argv[1];
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "startup-probe: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreXError);
    if (FindWindow(display, title) != 0) {
        std::fprintf(stderr, "startup-probe: a window named %s is already open\n", title);
        return 2;
    }

    const double start = Now();
    const pid_t child = probe::StartProgram(argv[2], argv + 4, false);

    // The window is looked up at each look, since a program may open and
    // close a window of that name before the one it keeps.
    double shown = -1;
    while (Now() - start < TimeoutSeconds) {
        if (waitpid(child, nullptr, WNOHANG) == child) {
            std::fprintf(stderr, "startup-probe: %s ended before showing a frame\n", argv[4]);
            return 1;
        }
        const Window window = FindWindow(display, title);
        if (window != 0 && ShowsAFrame(display, window)) {
            shown = Now();
            break;
        }
        usleep(500);
    }
    kill(child, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    XCloseDisplay(display);
    if (shown < 0) {
        std::fprintf(stderr, "startup-probe: no frame within %.0f s\n", TimeoutSeconds);
        return 1;
    }
    std::printf("first_frame_ms=%.1f peak_rss_kib=%ld\n", (shown - start) * 1000.0,
                usage.ru_maxrss);
    return 0;
}
