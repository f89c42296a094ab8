// The display's link under X11 and Wayland. A lost X connection reaches
// Xlib's I/O error handler, after which Xlib ends the process with the edits
// unsaved. While the window is in use, the handler notes the loss and jumps
// back to where the window was entered (only SDL's and Xlib's C frames lie in
// between), which then reports that the run is to end; nothing touches the
// window again. A lost Wayland connection ends nothing by itself: SDL sends
// its quit event, as for a closed window, and the connection's error state
// tells the two apart.
#include "platform/sdl/display_link.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <wayland-client.h>

#include <setjmp.h>
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/console/end_request.h"
#include "platform/program_name.h"

namespace platform::sdl {

namespace {

struct LostDisplayJump {
    sigjmp_buf Back;
    volatile sig_atomic_t Armed = 0;
};

LostDisplayJump Lost;

int OnDisplayConnectionLost(Display*) {
    NoteDisplayLost("the connection to the display was lost");
    if (Lost.Armed != 0) {
        Lost.Armed = 0;
        siglongjmp(Lost.Back, 1);
    }
    return 0;  // Xlib ends the process, as it does by default
}

// An X request that failed. Xlib's default handler would end the process. A
// window or drawable that no longer exists means another program destroyed
// the window: the run ends as for a lost display, its edits kept. Any other
// error is no reason to lose them: it is told and the editing goes on.
int OnXError(Display*, XErrorEvent* error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable) {
        NoteDisplayLost("the window was destroyed by another program");
        if (Lost.Armed != 0) {
            Lost.Armed = 0;
            siglongjmp(Lost.Back, 1);
        }
        return 0;
    }
    // Xlib calls this in the program's own thread, outside any signal handler.
    Tell("the X server refused a request (error " + std::to_string(error->error_code) +
         ", request " + std::to_string(error->request_code) + "." +
         std::to_string(error->minor_code) + ")");
    return 0;
}

}  // namespace

void WatchDisplayLink() {
    // Set once the window is made, so that SDL's own handlers come before.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::strcmp(driver, "x11") == 0) {
        XSetIOErrorHandler(OnDisplayConnectionLost);
        XSetErrorHandler(OnXError);
    }
}

// `work` is called through a pointer, out of this frame's line, so that no
// variable of it lives across the jump.
bool WithDisplay(bool (*work)()) {
    if (DisplayLost() || sigsetjmp(Lost.Back, 1) != 0) return false;
    Lost.Armed = 1;
    const bool done = work();
    Lost.Armed = 0;
    return done;
}

bool QuitMeansDisplayLost(SDL_Window* window) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (window == nullptr || driver == nullptr || std::strcmp(driver, "wayland") != 0) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND ||
        info.info.wl.display == nullptr) {
        return false;
    }
    // A connection that broke (the compositor ended, or killed it for a
    // protocol error) keeps its error; a close asked for by the compositor
    // leaves it whole.
    const int error = wl_display_get_error(info.info.wl.display);
    if (error == 0) return false;
    NoteDisplayLost(error == EPROTO ? "the Wayland compositor ended the connection to the display"
                                    : "the connection to the display was lost");
    return true;
}

void ExplainNoDisplay(std::string& reason) {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x == nullptr || *x == '\0') && (wayland == nullptr || *wayland == '\0')) {
        reason +=
            " (neither DISPLAY nor WAYLAND_DISPLAY is set: there is no graphical "
            "session to open the window in; start mapedit from one, or over "
            "ssh -X)";
    }
}

}  // namespace platform::sdl
