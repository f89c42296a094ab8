// The display in an SDL2 window: the visual page shown in the 4:3 shape of
// the EGA monitor, and the window's keyboard as the PC BIOS gave it.
//
// The window is brought up to date only when the program waits for a key and
// no key or event is left to read (present.h): drawing goes to the pages in
// memory and never waits for the screen, and keys that come faster than the
// screen are shown once, after the last.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/files/file_service.h"
#include "platform/graph/graph.h"
#include "platform/picture/png_file.h"
#include "platform/run_error.h"
#include "platform/sdl/bios_keys.h"
#include "platform/sdl/present.h"
#include "platform/sdl/typed_text.h"
#include "platform/sdl/window_rect.h"

namespace platform {

namespace {

struct SdlState {
    SDL_Window* Window = nullptr;
    bool ShowWhole = false;             // the window was exposed or resized: show it all
    bool DrawFailed = false;            // the last frame could not be drawn (and was reported)
    std::deque<unsigned char> Pending;  // the bytes of key presses not yet read
    bool DropText = false;  // the key pressed now was read from its key event: its text is no key
};

SdlState Sdl;

// Files the window saves the shown page under: MAPEDIT-001.PNG and onwards.
constexpr int ScreenshotNumberMax = 99999;

[[noreturn]] void WindowFailed(const char* what) {
    Fatal(std::string("mapedit: ") + what + ": " + SDL_GetError(), 1);
}

void DestroyWindow() {
    auto& s = Sdl;
    if (s.Window != nullptr) SDL_DestroyWindow(s.Window);
    sdl::ForgetPresentation();
    s = SdlState{};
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
            s.ShowWhole = true;
        }
        break;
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

// The page into the window. A window that cannot be drawn (SDL could not
// make its surface, say after a resize) does not end the editing and lose
// the map: it is said once on standard error, and the whole page is tried
// again at the next key wait.
void ShowPage() {
    auto& s = Sdl;
    if (sdl::PresentPage(s.Window, s.ShowWhole)) {
        s.ShowWhole = false;
        s.DrawFailed = false;
        return;
    }
    if (!s.DrawFailed)
        std::fprintf(stderr, "mapedit: cannot draw the window: %s\n", SDL_GetError());
    s.DrawFailed = true;
    s.ShowWhole = true;
}

}  // namespace

bool DisplayOpen(std::string& failureReason) {
    auto& s = Sdl;
    // The console service handles Ctrl+C in the terminal; SDL would turn it
    // into a quit event of its own.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The page is drawn into the window's own surface, which SDL would
    // otherwise make from an OpenGL texture: without a GPU that loads a
    // software rasteriser, slow to start and large. Plain X11 shared memory
    // needs none and sends only the rectangles asked for.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // An editor, not a game: let the screen saver run and the compositor stay.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    ChooseVideoDrivers();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        failureReason = SDL_GetError();
        SDL_Quit();
        return false;
    }

    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 0, 0};
    const sdl::WindowSize size = sdl::StartWindowSize(usable.w, usable.h);
    s.Window =
        SDL_CreateWindow("mapedit", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.Width,
                         size.Height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    // The window's surface is made here, so that a window that cannot show
    // the page fails to open, before any editing starts.
    if (s.Window == nullptr || SDL_GetWindowSurface(s.Window) == nullptr) {
        failureReason = SDL_GetError();
        DestroyWindow();
        SDL_Quit();
        return false;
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
    SDL_StopTextInput();
    DestroyWindow();
}

int ReadKey() {
    auto& s = Sdl;
    if (s.Window == nullptr) Fatal("mapedit: no window to read a key from", 1);
    // What already waits is read first; the page is shown only when nothing
    // does, so a run of keys (or the two bytes of an extended key) costs one
    // frame, after the last of them.
    SDL_Event event;
    while (s.Pending.empty()) {
        if (SDL_PollEvent(&event) != 0) {
            HandleEvent(event);
            continue;
        }
        ShowPage();
        if (SDL_WaitEvent(&event) == 0) WindowFailed("cannot read the keyboard");
        HandleEvent(event);
    }
    const int key = s.Pending.front();
    s.Pending.pop_front();
    return key;
}

}  // namespace platform
