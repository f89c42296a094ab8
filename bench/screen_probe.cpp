// Measures how a program's window keeps up with keys, as a user meets it:
// keys go in through XTest, and what the window draws comes back as the X
// server's damage reports.
//
//   screen-probe TITLE INPUT_FILE WIDTH HEIGHT -- PROGRAM [ARGS...]
//
// Starts PROGRAM with INPUT_FILE as its standard input, waits for its
// top-level window named TITLE, sizes it to WIDTH x HEIGHT, gives it the
// keyboard, and then:
//   - key to screen: 30 single keys ("6" and "4" in turn, one cell right and
//     back), each sent once the window is quiet; the time from sending it to
//     the window's first damage, median;
//   - held keys: 200 keys at 100 a second; the time from the last key sent to
//     the window's last damage (the screen final), and how many times the
//     window was drawn (damage reports, each after the one before was taken);
//   - peak memory of the program (its maximum RSS) over the whole run.
// Prints key_ms=N held_final_ms=N held_frames=N peak_rss_kib=N. Exit code 1
// when the program ends early or shows no window within 30 seconds.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "x_probe.h"

namespace {

using probe::FindWindow;
using probe::IgnoreXError;
using probe::Now;

constexpr double TimeoutSeconds = 30.0;
constexpr int SingleKeys = 30;
constexpr int HeldKeys = 200;
constexpr double HeldInterval = 0.010;  // 100 keys a second
constexpr double Quiet = 0.5;           // no damage for this long: the window is final
constexpr double Settled = 0.1;         // the same between single keys

struct Probe {
    Display* X = nullptr;
    Window Win = 0;
    Damage Watch = 0;
    int DamageEvent = 0;
    pid_t Child = -1;
};

// Waits up to `seconds` for the window's next damage report; its time, or -1.
// The damage is taken at once, so that the next drawing reports again.
double NextDamage(Probe& p, double seconds) {
    const double end = Now() + seconds;
    for (;;) {
        while (XPending(p.X) > 0) {
            XEvent event;
            XNextEvent(p.X, &event);
            if (event.type == p.DamageEvent + XDamageNotify) {
                const double at = Now();
                XDamageSubtract(p.X, p.Watch, None, None);
                XFlush(p.X);
                return at;
            }
        }
        const double left = end - Now();
        if (left <= 0) return -1;
        pollfd fd{ConnectionNumber(p.X), POLLIN, 0};
        poll(&fd, 1, std::max(1, static_cast<int>(left * 1000)));
    }
}

// Takes damage reports until none came for `quiet` seconds; the last one's
// time (or -1 when none came) and how many came.
double LastDamage(Probe& p, int& reports, double quiet = Quiet) {
    double last = -1;
    reports = 0;
    for (;;) {
        const double at = NextDamage(p, quiet);
        if (at < 0) return last;
        last = at;
        ++reports;
    }
}

void SendKey(Probe& p, KeySym sym) {
    const KeyCode code = XKeysymToKeycode(p.X, sym);
    XTestFakeKeyEvent(p.X, code, True, CurrentTime);
    XTestFakeKeyEvent(p.X, code, False, CurrentTime);
    XFlush(p.X);
}

[[noreturn]] void Fail(Probe& p, const char* what) {
    std::fprintf(stderr, "screen-probe: %s\n", what);
    if (p.Child > 0) kill(p.Child, SIGKILL);
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 7 || std::strcmp(argv[5], "--") != 0) {
        std::fprintf(stderr,
                     "usage: screen-probe TITLE INPUT_FILE WIDTH HEIGHT -- PROGRAM [ARGS...]\n");
        return 2;
    }
    const char* title = argv[1];
    const int width = std::atoi(argv[3]);
    const int height = std::atoi(argv[4]);
    Probe p;
    p.X = XOpenDisplay(nullptr);
    int damageError = 0;
    int xtest = 0;
    int major = 0;
    int minor = 0;
    if (p.X == nullptr || !XDamageQueryExtension(p.X, &p.DamageEvent, &damageError) ||
        !XTestQueryExtension(p.X, &xtest, &damageError, &major, &minor)) {
        std::fprintf(stderr, "screen-probe: no X display with the DAMAGE and XTEST extensions\n");
        return 2;
    }
    XSetErrorHandler(IgnoreXError);

    p.Child = probe::StartProgram(argv[2], argv + 6, true);

    const double start = Now();
    while (p.Win == 0) {
        if (Now() - start > TimeoutSeconds) Fail(p, "no window");
        if (waitpid(p.Child, nullptr, WNOHANG) == p.Child) Fail(p, "the program ended");
        p.Win = FindWindow(p.X, title);
        usleep(1000);
    }
    for (;;) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(p.X, p.Win, &a) != 0 && a.map_state == IsViewable) break;
        if (Now() - start > TimeoutSeconds) Fail(p, "the window was never shown");
        usleep(1000);
    }
    p.Watch = XDamageCreate(p.X, p.Win, XDamageReportNonEmpty);
    XResizeWindow(p.X, p.Win, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XRaiseWindow(p.X, p.Win);
    XSetInputFocus(p.X, p.Win, RevertToParent, CurrentTime);
    XSync(p.X, False);
    int reports = 0;
    if (LastDamage(p, reports) < 0 && reports == 0) Fail(p, "the window drew nothing");
    XWindowAttributes a{};
    XGetWindowAttributes(p.X, p.Win, &a);
    if (a.width != width || a.height != height) Fail(p, "the window did not take the size");

    // Single keys, each once the window is quiet.
    std::vector<double> keys;
    for (int i = 0; i < SingleKeys; ++i) {
        const double sent = Now();
        SendKey(p, i % 2 == 0 ? XK_6 : XK_4);
        const double drawn = NextDamage(p, 5.0);
        if (drawn < 0) Fail(p, "a key drew nothing");
        keys.push_back(drawn - sent);
        LastDamage(p, reports, Settled);
    }
    std::sort(keys.begin(), keys.end());

    // Held keys at 100 a second.
    const double first = Now();
    double lastSent = first;
    int frames = 0;
    for (int i = 0; i < HeldKeys; ++i) {
        const double due = first + i * HeldInterval;
        while (Now() < due) {
            if (NextDamage(p, due - Now()) >= 0) ++frames;
        }
        SendKey(p, i % 2 == 0 ? XK_6 : XK_4);
        lastSent = Now();
    }
    const double final = LastDamage(p, reports);
    frames += reports;

    kill(p.Child, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(p.Child, &status, 0, &usage);
    XCloseDisplay(p.X);
    std::printf("key_ms=%.3f held_final_ms=%.1f held_frames=%d peak_rss_kib=%ld\n",
                keys[keys.size() / 2] * 1000.0, final < 0 ? 0.0 : (final - lastSent) * 1000.0,
                frames, usage.ru_maxrss);
    return 0;
}
