#pragma once
// What the probes of the real window share: a monotonic clock, X errors
// taken as "look again", the program started with its keys from a file, and
// its window found by its title.
#include <X11/Xlib.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <string_view>

namespace probe {

// Seconds on the monotonic clock.
inline double Now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// A window that is gone or not yet viewable answers with an error; that only
// means "look again".
inline int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// Starts the program `argv` names (looked up on PATH), with the file
// `inputPath` as its standard input and its standard output dropped, and its
// standard error too when `quietErrors`. The child's id, as fork gives it.
inline pid_t StartProgram(const char* inputPath, char* const* argv, bool quietErrors) {
    const pid_t child = fork();
    if (child == 0) {
        const int input = open(inputPath, O_RDONLY);
        if (input < 0 || dup2(input, STDIN_FILENO) < 0) _exit(127);
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, STDOUT_FILENO);
            if (quietErrors) dup2(quiet, STDERR_FILENO);
        }
        execvp(argv[0], argv);
        _exit(127);
    }
    return child;
}

// A window's name: its UTF-8 name (_NET_WM_NAME) where it has one, else the
// old name property, which holds only Latin-1 text as such (a title with
// other characters is there in another encoding, which XFetchName refuses).
inline std::string WindowName(Display* display, Window window) {
    const Atom utf8Name = XInternAtom(display, "_NET_WM_NAME", False);
    XTextProperty property{};
    if (XGetTextProperty(display, window, &property, utf8Name) != 0 && property.value != nullptr) {
        std::string name(reinterpret_cast<const char*>(property.value), property.nitems);
        XFree(property.value);
        return name;
    }
    char* name = nullptr;
    if (XFetchName(display, window, &name) == 0 || name == nullptr) return {};
    std::string fetched(name);
    XFree(name);
    return fetched;
}

// True when a window's name is `title`, or `title` followed by the status
// the editor writes after it (" \u2014 " and its fields).
inline bool TitleIs(const std::string& name, std::string_view title) {
    return name == title || name.starts_with(std::string(title) + " \u2014 ");
}

// The top-level window named `title` (with or without a status after it), or
// 0 while there is none.
inline Window FindWindow(Display* display, const char* title) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        if (TitleIs(WindowName(display, children[i]), title)) found = children[i];
    }
    if (children != nullptr) XFree(children);
    return found;
}

}  // namespace probe
