#pragma once
// What the probes of the real window share: a monotonic clock, X errors
// taken as "look again", and the program's window found by its title.
#include <X11/Xlib.h>
#include <time.h>

#include <cstring>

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

// The top-level window named `title`, or 0 while there is none.
inline Window FindWindow(Display* display, const char* title) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
            if (std::strcmp(name, title) == 0) found = children[i];
            XFree(name);
        }
    }
    if (children != nullptr) XFree(children);
    return found;
}

}  // namespace probe
