// The display in an SDL2 window: the visual page shown in the 4:3 shape of
// the EGA monitor, and the window's keyboard as the PC BIOS gave it.
//
// The window is brought up to date only when the program waits for a key
// (and when the window is exposed or resized while it waits): drawing goes to
// the pages in memory and never waits for the screen.
#include <SDL.h>
#include <X11/Xlib.h>

#include <setjmp.h>
#include <signal.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/console/end_request.h"
#include "platform/display.h"
#include "platform/files/file_service.h"
#include "platform/graph/graph.h"
#include "platform/picture/page_fit.h"
#include "platform/picture/png_file.h"
#include "platform/run_error.h"
#include "platform/sdl/bios_keys.h"
#include "platform/sdl/typed_text.h"
#include "platform/sdl/window_rect.h"

namespace platform {

namespace {

struct SdlState {
    SDL_Window* Window = nullptr;
    SDL_Renderer* Renderer = nullptr;
    SDL_Texture* Screen = nullptr;      // streaming, the size the page is shown at
    PageFit Fit;                        // how the page is fitted into Screen
    std::deque<unsigned char> Pending;  // the bytes of key presses not yet read
    bool DropText = false;  // the key pressed now was read from its key event: its text is no key
};

SdlState Sdl;

// A lost X connection (the server gone, xkill, a dropped ssh -X) reaches
// Xlib's I/O error handler, after which Xlib ends the process with the edits
// unsaved. While the window is in use, the handler notes the loss and jumps
// back to where the window was entered (only SDL's and Xlib's C frames lie in
// between), which then reports that the run is to end; nothing touches the
// window again.
struct LostDisplayJump {
    sigjmp_buf Back;
    volatile sig_atomic_t Armed = 0;
};

LostDisplayJump Lost;

// How often a wait for a window event looks at the requests to end: SDL's
// event wait goes on through a signal.
constexpr int EndCheckMs = 100;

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
    std::fprintf(stderr, "mapedit: the X server refused a request (error %d, request %d.%d)\n",
                 error->error_code, error->request_code, error->minor_code);
    return 0;
}

// Files the window saves the shown page under: MAPEDIT-001.PNG and onwards.
constexpr int ScreenshotNumberMax = 99999;

[[noreturn]] void WindowFailed(const char* what) {
    Fatal(std::string("mapedit: ") + what + ": " + SDL_GetError(), 1);
}

void DestroyWindow() {
    auto& s = Sdl;
    if (s.Screen != nullptr) SDL_DestroyTexture(s.Screen);
    if (s.Renderer != nullptr) SDL_DestroyRenderer(s.Renderer);
    if (s.Window != nullptr) SDL_DestroyWindow(s.Window);
    s = SdlState{};
}

// The texture the page is shown in, and how the page is fitted into it: made
// anew only when the window's drawable size changes. Its pixel format is the
// window's own when that is the page's 32-bit form, so that showing it is a
// plain copy. When no texture of the new size can be made, the one before
// stays (SDL stretches it into the new rectangle) and false is returned: the
// editing goes on in a picture a little less crisp, rather than ending.
bool MakeScreen(const sdl::ScreenFit& fit) {
    auto& s = Sdl;
    if (s.Screen != nullptr && s.Fit.Width == fit.Width && s.Fit.Height == fit.Height) return true;
    const Uint32 windowFormat = SDL_GetWindowPixelFormat(s.Window);
    const Uint32 format =
        windowFormat == SDL_PIXELFORMAT_RGB888 ? windowFormat : Uint32{SDL_PIXELFORMAT_ARGB8888};
    SDL_Texture* made =
        SDL_CreateTexture(s.Renderer, format, SDL_TEXTUREACCESS_STREAMING, fit.Width, fit.Height);
    if (made == nullptr) return false;
    if (s.Screen != nullptr) SDL_DestroyTexture(s.Screen);
    s.Screen = made;
    SDL_SetTextureBlendMode(s.Screen, SDL_BLENDMODE_NONE);
    s.Fit = MakePageFit(fit.Width, fit.Height, fit.ScaleX, fit.ScaleY);
    return true;
}

// The 4:3 rectangle of the window's drawable.
sdl::ScreenFit CurrentFit() {
    auto& s = Sdl;
    int drawableWidth = 0;
    int drawableHeight = 0;
    if (SDL_GetRendererOutputSize(s.Renderer, &drawableWidth, &drawableHeight) != 0) {
        WindowFailed("cannot draw the window");
    }
    return sdl::FitScreen(drawableWidth, drawableHeight);
}

// Shows the visual page: fitted crisply into the 4:3 rectangle of the
// window's drawable, with black bars around it.
void BringWindowUpToDate() {
    auto& s = Sdl;
    auto& g = Graph;
    const sdl::ScreenFit fit = CurrentFit();
    SDL_SetRenderDrawColor(s.Renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.Renderer);
    if (fit.Width > 0) {
        MakeScreen(fit);
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(s.Screen, nullptr, &pixels, &pitch) != 0)
            WindowFailed("cannot draw the window");
        FitPageToPixels(g.Pages[g.VisualPage], s.Fit, static_cast<std::uint32_t*>(pixels),
                        pitch / static_cast<int>(sizeof(std::uint32_t)));
        SDL_UnlockTexture(s.Screen);
        const SDL_Rect target{fit.X, fit.Y, fit.Width, fit.Height};
        SDL_RenderCopy(s.Renderer, s.Screen, nullptr, &target);
    }
    SDL_RenderPresent(s.Renderer);
}

// PrintScreen: the shown page as a PNG in the current folder, under the
// first free name. The write service takes a name that must be new only while
// it is still free, in one step, so no file of the user's is ever replaced.
void SaveShownPage() {
    auto& g = Graph;
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!EncodePng(ScreenWidth, ScreenHeight, g.Pages[g.VisualPage].Pixels.data(), bytes, error)) {
        std::fprintf(stderr, "mapedit: cannot save the screen: %s\n", error.c_str());
        return;
    }
    WriteRequest request;
    request.MustBeNew = true;
    for (int number = 1; number <= ScreenshotNumberMax; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "MAPEDIT-%03d.PNG", number);
        const int result = WritePath(name, bytes, request);
        if (result == DosFileExists) continue;
        if (result != 0) {
            std::fprintf(stderr, "mapedit: cannot save the screen as %s: %s (error %d)\n", name,
                         std::string(DosErrorText(result)).c_str(), result);
            return;
        }
        std::fprintf(stderr, "mapedit: screen saved as %s\n", name);
        return;
    }
    std::fprintf(stderr,
                 "mapedit: cannot save the screen: MAPEDIT-001.PNG to MAPEDIT-%d.PNG all exist\n",
                 ScreenshotNumberMax);
}

void ToggleFullScreen() {
    auto& s = Sdl;
    const bool full = (SDL_GetWindowFlags(s.Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(s.Window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// A key press: the window's own keys, then the BIOS table. A press that the
// table translates gives its bytes here, and the text that SDL also types for
// it (the "q" of Alt+Q, the "8" of keypad 8) is dropped.
void HandleKeyDown(const SDL_KeyboardEvent& key) {
    auto& s = Sdl;
    const SDL_Keymod mod = static_cast<SDL_Keymod>(key.keysym.mod);
    sdl::KeyModifiers held;
    held.Shift = (mod & KMOD_SHIFT) != 0;
    held.Ctrl = (mod & KMOD_CTRL) != 0;
    held.Alt = (mod & KMOD_ALT) != 0;
    held.NumLock = (mod & KMOD_NUM) != 0;
    s.DropText = false;

    const SDL_Keycode sym = key.keysym.sym;
    if (held.Ctrl && (sym == SDLK_PAUSE || key.keysym.scancode == SDL_SCANCODE_PAUSE)) Break();
    if (sym == SDLK_PRINTSCREEN) {
        if (key.repeat == 0) SaveShownPage();
        s.DropText = true;
        return;
    }
    if (held.Alt && !held.Ctrl && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER)) {
        if (key.repeat == 0) ToggleFullScreen();
        s.DropText = true;
        return;
    }
    const sdl::BiosCode code = sdl::TranslateKey(sym, held);
    if (code == 0) return;
    s.DropText = true;
    if (sdl::IsExtended(code)) {
        s.Pending.push_back(0);
        s.Pending.push_back(static_cast<unsigned char>(sdl::ScanCodeOf(code)));
    } else {
        s.Pending.push_back(static_cast<unsigned char>(code));
    }
}

void HandleEvent(const SDL_Event& event) {
    auto& s = Sdl;
    switch (event.type) {
    case SDL_QUIT:
        // Closing the window ends editing as the key E does, so the map is
        // saved rather than lost with the window.
        s.Pending.push_back('E');
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            BringWindowUpToDate();
        }
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: BringWindowUpToDate(); break;
    case SDL_KEYDOWN: HandleKeyDown(event.key); break;
    case SDL_KEYUP:
        // The text of a press comes before its release. Text after a release
        // is a press of its own, even one with no key event (SDL reports none
        // for a key it cannot name).
        s.DropText = false;
        break;
    case SDL_TEXTINPUT:
        if (!s.DropText) {
            for (char c : sdl::TypedTextToCp437(event.text.text)) {
                s.Pending.push_back(static_cast<unsigned char>(c));
            }
        }
        break;
    default: break;
    }
}

// Without a display SDL falls back to video drivers that show nothing
// ("offscreen", "dummy"): the editor would wait for keys that nobody can
// type. Unless the user names a driver (SDL_VIDEODRIVER), only the drivers
// that show a window are tried, so that a missing display is reported.
void ChooseVideoDrivers() {
    if (SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr) return;
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string name = SDL_GetVideoDriver(i);
        if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
        if (!drivers.empty()) drivers += ',';
        drivers += name;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

}  // namespace

bool DisplayOpen(std::string& failureReason) {
    auto& s = Sdl;
    // The console service handles Ctrl+C in the terminal; SDL would turn it
    // into a quit event of its own.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The software renderer: one 640 x 350 page drawn at each key wait needs
    // no GPU, and on a machine without one the OpenGL renderer (through a
    // software rasteriser) costs about 100 ms and 90 MiB more at start.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // The software renderer draws into the window's framebuffer, which SDL
    // would otherwise make from an OpenGL texture: that loads the same OpenGL
    // rasteriser after all (about 100 ms and 90 MiB at start without a GPU).
    // Plain X11 shared memory shows a 640 x 350 page as fast.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // An editor, not a game: let the screen saver run and the compositor stay.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    ChooseVideoDrivers();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        failureReason = SDL_GetError();
        const char* x = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if ((x == nullptr || *x == '\0') && (wayland == nullptr || *wayland == '\0')) {
            failureReason +=
                " (neither DISPLAY nor WAYLAND_DISPLAY is set: there is no graphical "
                "session to open the window in; start mapedit from one, or over "
                "ssh -X)";
        }
        SDL_Quit();
        return false;
    }

    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 0, 0};
    const sdl::WindowSize size = sdl::StartWindowSize(usable.w, usable.h);
    s.Window =
        SDL_CreateWindow("mapedit", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.Width,
                         size.Height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (s.Window != nullptr) s.Renderer = SDL_CreateRenderer(s.Window, -1, SDL_RENDERER_SOFTWARE);
    // The first texture is made here, so that a window that cannot show the
    // page fails to open, before any editing starts.
    bool ready = s.Renderer != nullptr;
    if (ready) {
        const sdl::ScreenFit fit = CurrentFit();
        ready = MakeScreen(fit.Width > 0 ? fit : sdl::FitScreen(size.Width, size.Height));
    }
    if (!ready) {
        failureReason = SDL_GetError();
        DestroyWindow();
        SDL_Quit();
        return false;
    }
    // Set once the window is made, so that SDL's own handlers come before.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::strcmp(driver, "x11") == 0) {
        XSetIOErrorHandler(OnDisplayConnectionLost);
        XSetErrorHandler(OnXError);
    }
    SDL_StartTextInput();
    failureReason.clear();
    return true;
}

// The window goes; SDL and the X libraries it loaded stay until the process
// ends, which follows soon (the map is saved and the program ends). Unloading
// them would gain nothing and would turn their own lasting allocations into
// leaks of unnamed code in a leak check.
void DisplayClose() {
    auto& s = Sdl;
    if (s.Window == nullptr) return;
    // A lost display is left alone: any call would meet the dead connection.
    if (DisplayLost() || sigsetjmp(Lost.Back, 1) != 0) {
        s = SdlState{};
        return;
    }
    Lost.Armed = 1;
    SDL_StopTextInput();
    DestroyWindow();
    Lost.Armed = 0;
}

namespace {

// The window brought up to date, then its events handled until a key is
// pending (true) or the run is asked to end (false). Kept out of line, apart
// from the jump's target, so that no variable of it lives across the jump.
[[gnu::noinline]] bool WaitForKey() {
    auto& s = Sdl;
    BringWindowUpToDate();
    while (s.Pending.empty()) {
        if (EndRequested()) return false;
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, EndCheckMs) == 0) continue;
        HandleEvent(event);
    }
    return true;
}

}  // namespace

int ReadKey() {
    auto& s = Sdl;
    if (s.Window == nullptr) Fatal("mapedit: no window to read a key from", 1);
    WatchEndingSignals();
    if (DisplayLost() || sigsetjmp(Lost.Back, 1) != 0) return -1;
    Lost.Armed = 1;
    const bool got = WaitForKey();
    Lost.Armed = 0;
    if (!got) return -1;
    const int key = s.Pending.front();
    s.Pending.pop_front();
    return key;
}

}  // namespace platform
