#pragma once
// A test's hold on a program's window under the X display: opening the
// display, finding the window by the program's process, giving it the
// keyboard with xdotool, reading its pixels back, and waiting for the program
// to end or ending it. No window manager runs under the tests, so the test
// does its part.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "support/child_run.h"

namespace testing_support {

// X errors since the last capture began; X reports them through a handler.
inline int XErrors = 0;

inline int CountXError(Display*, XErrorEvent*) {
    ++XErrors;
    return 0;
}

// The display named by DISPLAY, with X errors counted instead of ending the
// test program; nullptr when it cannot be opened.
inline Display* OpenDisplay() {
    XSetErrorHandler(CountXError);
    return XOpenDisplay(nullptr);
}

// Runs `xdotool arguments`, at most 20 seconds; its output (standard output
// and error), and whether it succeeded.
inline bool RunXdotool(const std::string& arguments, std::string& output) {
    std::FILE* pipe = popen(("timeout 20 xdotool " + arguments + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return false;
    output.clear();
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    const int status = pclose(pipe);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The same; a failure also fails the test, with what xdotool said.
inline bool Xdotool(const std::string& arguments, std::string* output = nullptr) {
    std::string text;
    const bool ok = RunXdotool(arguments, text);
    if (output != nullptr) *output = text;
    if (!ok) ADD_FAILURE() << "xdotool " << arguments << " failed: " << text;
    return ok;
}

// The window of the process `pid`, once it is there; 0 when none came. It is
// found by its process alone: the editor's title is UTF-8 text, which
// xdotool's name matching does not read. A search walks every window on the
// display, and one that another program closes meanwhile makes it fail with
// BadWindow: that search is made again. With `shownOnly`, only a mapped
// window counts (Wine's process has windows of its own that are never shown).
inline Window FindWindow(pid_t pid, bool shownOnly = false) {
    const std::string arguments = std::string("search --sync ") +
                                  (shownOnly ? "--onlyvisible " : "") + "--all --pid " +
                                  std::to_string(pid);
    std::string found;
    for (int attempt = 1;; ++attempt) {
        if (RunXdotool(arguments, found)) break;
        if (attempt >= 20 || found.find("BadWindow") == std::string::npos) {
            ADD_FAILURE() << "xdotool " << arguments << " failed: " << found;
            return 0;
        }
        usleep(50 * 1000);
    }
    try {
        return std::stoul(found);
    } catch (const std::exception&) {
        ADD_FAILURE() << "xdotool found no window id: " << found;
        return 0;
    }
}

// A window property as it is on the wire: its bytes and the name of its
// type ("" for both when the window has no such property or is gone). Read
// through Xlib, with no character set of the test's between.
struct WindowProperty {
    std::string Type;
    std::string Bytes;
};

inline WindowProperty ReadProperty(Display* x, Window window, const char* name) {
    WindowProperty property;
    XErrors = 0;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(x, window, XInternAtom(x, name, False), 0, 1 << 16, False,
                                          AnyPropertyType, &type, &format, &count, &after, &data);
    XSync(x, False);
    if (status == Success && XErrors == 0 && type != None && data != nullptr) {
        char* typeName = XGetAtomName(x, type);
        if (typeName != nullptr) property.Type = typeName;
        XFree(typeName);
        property.Bytes.assign(reinterpret_cast<const char*>(data), count * (format / 8));
    }
    if (data != nullptr) XFree(data);
    return property;
}

// Raises the window and gives it the keyboard; true when all of that worked.
inline bool FocusWindow(Window window) {
    const std::string id = std::to_string(window);
    return Xdotool("windowraise " + id) && Xdotool("mousemove --window " + id + " 20 20") &&
           Xdotool("windowfocus --sync " + id);
}

// A window's pixels as 0xRRGGBB, row by row.
struct WindowCapture {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;
    std::uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
};

// One 8-bit channel of an X pixel, by the channel's mask.
inline std::uint32_t Channel(unsigned long pixel, unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return static_cast<std::uint32_t>((pixel >> shift) & 0xFF);
}

// What the window shows now, read from the X server; an empty capture (width
// 0) when it cannot be read. The display must come from OpenDisplay.
inline WindowCapture CaptureWindow(Display* x, Window window) {
    WindowCapture capture;
    XErrors = 0;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(x, window, &attributes) == 0) return capture;
    XImage* image =
        XGetImage(x, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    XSync(x, False);
    if (image == nullptr || XErrors != 0) return capture;
    capture.Width = attributes.width;
    capture.Height = attributes.height;
    capture.Pixels.reserve(static_cast<std::size_t>(capture.Width) * capture.Height);
    for (int y = 0; y < capture.Height; ++y) {
        for (int col = 0; col < capture.Width; ++col) {
            const unsigned long p = XGetPixel(image, col, y);
            capture.Pixels.push_back((Channel(p, image->red_mask) << 16) |
                                     (Channel(p, image->green_mask) << 8) |
                                     Channel(p, image->blue_mask));
        }
    }
    XDestroyImage(image);
    return capture;
}

// The window's title as its _NET_WM_NAME property holds it, byte for byte
// (UTF-8 by that property's rule); "" when it has none.
inline std::string WindowTitle(Display* x, Window window) {
    const Atom name = XInternAtom(x, "_NET_WM_NAME", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    XErrors = 0;
    const int got = XGetWindowProperty(x, window, name, 0, 4096, False, AnyPropertyType, &type,
                                       &format, &count, &after, &data);
    XSync(x, False);
    std::string title;
    if (got == Success && XErrors == 0 && data != nullptr && format == 8)
        title.assign(reinterpret_cast<const char*>(data), count);
    if (data != nullptr) XFree(data);
    return title;
}

// Waits up to 10 seconds for the window's title to start with `start`; the
// last title read.
inline std::string WaitForTitle(Display* x, Window window, const std::string& start) {
    using namespace std::chrono_literals;
    std::string title;
    for (int i = 0; i < 100; ++i) {
        title = WindowTitle(x, window);
        if (title.rfind(start, 0) == 0) break;
        std::this_thread::sleep_for(100ms);
    }
    return title;
}

// The exit code of the child `pid` (128 + the signal when one ended it), or
// -1 when it has not ended within 10 seconds. Once it has ended, `pid` is set
// to -1: there is nothing left to kill.
inline int WaitForExit(pid_t& pid) {
    using namespace std::chrono_literals;
    for (int i = 0; i < 100; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(100ms);
    }
    return -1;
}

// A program under test in its window: its process, the pipe to its standard
// input, the display the test reads, and the window once found. A fixture
// takes it as a second base beside its ::testing::Test and calls EndProgram
// in its TearDown, so that no program outlives its test.
struct ProgramWindow {
    Display* X = nullptr;
    pid_t Pid = -1;
    int Input = -1;
    Window Win = 0;

    // Starts `command` in `folder`, its standard input on a pipe that Send
    // writes, its output in the file `output`, the environment changed by
    // `env` as StartOnPipe does.
    void Launch(const std::string& folder, const std::string& output,
                const std::vector<std::string>& command, const std::vector<std::string>& env = {}) {
        const PipedChild child = testing_support::StartOnPipe(folder, output, command, env);
        ASSERT_GE(child.Pid, 0);
        Pid = child.Pid;
        Input = child.Input;
    }

    void Send(const std::string& bytes) const {
        ASSERT_EQ(write(Input, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }

    // The program killed if it still runs, the pipe and the display closed.
    void EndProgram() {
        if (Pid > 0) {
            kill(Pid, SIGKILL);
            waitpid(Pid, nullptr, 0);
            Pid = -1;
        }
        if (Input >= 0) close(Input);
        Input = -1;
        if (X != nullptr) XCloseDisplay(X);
        X = nullptr;
    }
};

}  // namespace testing_support
