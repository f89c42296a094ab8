// The display in an SDL2 window: the visual page shown in the 4:3 shape of
// the EGA monitor, and the window's keyboard as the PC BIOS gave it.
//
// The window is brought up to date only when the program waits for a key and
// no key or event is left to read (present.h): drawing goes to the pages in
// memory and never waits for the screen, and keys that come faster than the
// screen are shown once, after the last.
#include <SDL.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/console/end_request.h"
#include "platform/display.h"
#include "platform/graph/graph.h"
#include "platform/keyboard/input_queue.h"
#include "platform/run_error.h"
#include "platform/sdl/bios_keys.h"
#include "platform/sdl/break_key.h"
#include "platform/sdl/display_link.h"
#include "platform/sdl/present.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/typed_text.h"
#include "platform/sdl/wayland_surface.h"
#include "platform/sdl/window_rect.h"

namespace platform {

namespace {

struct SdlState {
    SDL_Window* Window = nullptr;
    // The driver has no window framebuffer of its own (Wayland): the
    // window's surface is drawn from shared memory of its pixel size
    // (wayland_surface.h).
    bool WaylandSurface = false;
    bool ShowWhole = false;   // the window was exposed or resized: show it all
    bool DrawFailed = false;  // the last frame could not be drawn (and was reported)
    InputQueue Pending;       // key presses and mouse actions not yet read
    bool DropText = false;    // the key pressed now was read from its key event: its text is no key
    bool LeftHeld = false;    // the left button went down in the window and has not come up
    bool RightHeld = false;   // the right button, likewise
    // A drag ended when the window changed its size: the button's release
    // to come is no release of the program's (LeftButton, RightButton; 0 none).
    int ReleaseEnded = 0;
    sdl::PagePoint LastPointer{-1, -1};  // the screen pixel of the last mouse report
    SDL_Rect Windowed{0, 0, 0, 0};  // the window's place and size before Alt+Enter made it full
    bool FramedWhenFull = false;    // a window manager framed it then, and keeps its place
    bool HoldsMinimum = false;      // the window is never left smaller than the minimum size
    // Shift and Ctrl as the key events read so far left them: a mouse event
    // takes the keys held when it happened, not when it is read (SDL reads
    // every waiting event at once, a release of Shift after the click too).
    SDL_Keymod Held = KMOD_NONE;
    Uint32 WaitUntil = 0;   // ReadInputWithin's end of the wait (SDL's ticks); 0 for none
    bool TimedOut = false;  // that end came with nothing read
};

SdlState Sdl;

// How often a wait for a window event looks at the requests to end: SDL's
// event wait goes on through a signal.
constexpr int EndCheckMs = 100;

void DestroyWindow() {
    auto& s = Sdl;
    sdl::ForgetPresentation();
    if (s.WaylandSurface) sdl::CloseWaylandSurface();
    if (s.Window != nullptr) SDL_DestroyWindow(s.Window);
    s = SdlState{};
}

// A drag ends where the program last saw the pointer when the window changes
// its size or goes to full screen or back: the pointer then stands over
// another screen pixel without moving (the window moved under it), and the
// drag would go on to cells the user never went over. The program reads the
// held button's release there, and the drag is over; the real release, when
// it comes, is not reported, nor the moves until then.
void EndDragWithTheWindow() {
    auto& s = Sdl;
    const int button = s.LeftHeld ? LeftButton : s.RightHeld ? RightButton : 0;
    if (button == 0) return;
    InputEvent release;
    release.Kind = InputKind::MouseUp;
    release.Code = button;
    release.X = s.LastPointer.X;
    release.Y = s.LastPointer.Y;
    release.Shift = (s.Held & KMOD_SHIFT) != 0;
    release.Ctrl = (s.Held & KMOD_CTRL) != 0;
    release.Alt = (s.Held & KMOD_ALT) != 0;
    s.Pending.push_back(release);
    s.ReleaseEnded = button;
    s.LeftHeld = false;
    s.RightHeld = false;
}

// Alt+Enter. A window manager makes the window cover the screen when asked,
// and gives it back its own place and size when it leaves: the editor only
// asks. Moving it back itself would put the window manager's frame where the
// window's drawable area was (SDL reads the frame's size as 0 while the
// window is full), and each round trip would move the window by the frame's
// title bar. Without a window manager (no frame), SDL covers the screen with
// a window of its own and leaves the editor's window at its size inside it,
// while drawing for the screen's size: the picture was cropped. So there the
// window is first made the screen's size itself, and given back its own size
// and place when it leaves.
void ToggleFullScreen() {
    auto& s = Sdl;
    EndDragWithTheWindow();
    const bool full = (SDL_GetWindowFlags(s.Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (!full) {
        int top = 0, left = 0, bottom = 0, right = 0;
        s.FramedWhenFull = SDL_GetWindowBordersSize(s.Window, &top, &left, &bottom, &right) == 0 &&
                           (top > 0 || left > 0 || bottom > 0 || right > 0);
        s.Windowed = SDL_Rect{0, 0, 0, 0};
        if (!s.FramedWhenFull) {
            SDL_GetWindowPosition(s.Window, &s.Windowed.x, &s.Windowed.y);
            SDL_GetWindowSize(s.Window, &s.Windowed.w, &s.Windowed.h);
            SDL_Rect screen{0, 0, 0, 0};
            if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(s.Window), &screen) == 0) {
                SDL_SetWindowPosition(s.Window, screen.x, screen.y);
                SDL_SetWindowSize(s.Window, screen.w, screen.h);
            }
        }
        SDL_SetWindowFullscreen(s.Window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(s.Window, 0);
        if (s.Windowed.w > 0 && s.Windowed.h > 0) {
            SDL_SetWindowSize(s.Window, s.Windowed.w, s.Windowed.h);
            SDL_SetWindowPosition(s.Window, s.Windowed.x, s.Windowed.y);
        }
    }
    s.ShowWhole = true;
}

// The minimum size is only a hint to a window manager: without one, any
// program may make the window smaller (xdotool windowsize), and the screen
// would no longer show every pixel. A window made smaller than the minimum
// is given the minimum back, on the side that was too small.
void HoldMinimumSize(int width, int height) {
    auto& s = Sdl;
    if (!s.HoldsMinimum || (SDL_GetWindowFlags(s.Window) & SDL_WINDOW_FULLSCREEN) != 0) return;
    if (width >= sdl::MinimumWindowWidth && height >= sdl::MinimumWindowHeight) return;
    SDL_SetWindowSize(s.Window, std::max(width, sdl::MinimumWindowWidth),
                      std::max(height, sdl::MinimumWindowHeight));
}

// The screen pixel under a point of the window (in its screen coordinates).
sdl::PagePoint PointerAt(int windowX, int windowY) {
    auto& s = Sdl;
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(s.Window, &windowWidth, &windowHeight);
    int drawableWidth = 0;
    int drawableHeight = 0;
    SDL_GetWindowSizeInPixels(s.Window, &drawableWidth, &drawableHeight);
    if (windowWidth <= 0 || windowHeight <= 0 || drawableWidth <= 0 || drawableHeight <= 0) {
        return {-1, -1};
    }
    const int x = static_cast<int>(static_cast<long>(windowX) * drawableWidth / windowWidth);
    const int y = static_cast<int>(static_cast<long>(windowY) * drawableHeight / windowHeight);
    return sdl::PagePointAt(sdl::FitScreen(drawableWidth, drawableHeight), x, y);
}

InputEvent MouseInput(InputKind kind, int code, int windowX, int windowY) {
    auto& s = Sdl;
    const SDL_Keymod mod = s.Held;
    InputEvent input;
    input.Kind = kind;
    input.Code = code;
    const sdl::PagePoint at = PointerAt(windowX, windowY);
    input.X = at.X;
    input.Y = at.Y;
    s.LastPointer = at;
    input.Shift = (mod & KMOD_SHIFT) != 0;
    input.Ctrl = (mod & KMOD_CTRL) != 0;
    input.Alt = (mod & KMOD_ALT) != 0;
    return input;
}

int ButtonOf(Uint8 button) {
    if (button == SDL_BUTTON_LEFT) return LeftButton;
    if (button == SDL_BUTTON_RIGHT) return RightButton;
    return 0;
}

void HandleMouse(const SDL_Event& event) {
    auto& s = Sdl;
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int button = ButtonOf(event.button.button);
        if (button == 0) return;
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        if (!down && button == s.ReleaseEnded) {
            s.ReleaseEnded = 0;  // its drag was ended already
            return;
        }
        if (down) s.ReleaseEnded = 0;
        if (button == LeftButton) s.LeftHeld = down;
        if (button == RightButton) s.RightHeld = down;
        s.Pending.push_back(MouseInput(down ? InputKind::MouseDown : InputKind::MouseUp, button,
                                       event.button.x, event.button.y));
        break;
    }
    case SDL_MOUSEMOTION:
        // A drag's moves, and the pointer's with no button held (the palette
        // names the tile under it); one with the button up after a press
        // tells that the release was not seen. A button whose drag ended with
        // the window is held for no drag: until its real release its moves
        // are the pointer's alone.
        s.LeftHeld = (event.motion.state & SDL_BUTTON_LMASK) != 0 && s.ReleaseEnded != LeftButton;
        s.RightHeld = (event.motion.state & SDL_BUTTON_RMASK) != 0 && s.ReleaseEnded != RightButton;
        s.Pending.push_back(MouseInput(InputKind::MouseMove,
                                       s.LeftHeld    ? LeftButton
                                       : s.RightHeld ? RightButton
                                                     : 0,
                                       event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEWHEEL: {
        int notches = event.wheel.y;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        if (notches == 0) return;
        int x = 0;
        int y = 0;
        SDL_GetMouseState(&x, &y);
        s.Pending.push_back(MouseInput(InputKind::Wheel, notches, x, y));
        break;
    }
    default: break;
    }
}

// A key press: the window's own keys, then the BIOS table. A press that the
// table translates is reported with its key, its modifiers and its bytes,
// and the text that SDL also types for it (the "q" of Alt+Q, the "8" of
// keypad 8) is dropped. What the press means is the program's to decide.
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
    if (held.Ctrl && sdl::IsBreakKey(key.keysym)) Break();
    const bool alone = !held.Shift && !held.Ctrl && !held.Alt;
    if (sym == SDLK_PRINTSCREEN || (sym == SDLK_F12 && alone)) {
        if (key.repeat == 0)
            QueueTold(s.Pending, sdl::SaveScreenshot(Graph.Pages[Graph.VisualPage]));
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
    QueueKeyPress(s.Pending, sdl::KeyOf(sym), held, code);
}

void HandleEvent(const SDL_Event& event) {
    auto& s = Sdl;
    switch (event.type) {
    case SDL_QUIT:
        // Closing the window ends editing as the key E does, so the map is
        // saved rather than lost with the window. SDL sends the same event
        // when the Wayland compositor goes away: that is a lost display,
        // noted as a request to end (the edits kept, nothing saved over).
        if (sdl::QuitMeansDisplayLost(s.Window)) break;
        QueueQuit(s.Pending);
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) s.Held = SDL_GetModState();
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            s.ShowWhole = true;
        }
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            EndDragWithTheWindow();
            HoldMinimumSize(event.window.data1, event.window.data2);
        }
        break;
    case SDL_KEYDOWN:
        s.Held = static_cast<SDL_Keymod>(event.key.keysym.mod);
        HandleKeyDown(event.key);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL: HandleMouse(event); break;
    case SDL_KEYUP:
        s.Held = static_cast<SDL_Keymod>(event.key.keysym.mod);
        // The text of a press comes before its release. Text after a release
        // is a press of its own, even one with no key event (SDL reports none
        // for a key it cannot name).
        s.DropText = false;
        break;
    case SDL_TEXTINPUT:
        if (!s.DropText) {
            for (char c : sdl::TypedTextToCp437(event.text.text)) {
                QueueTypedByte(s.Pending, static_cast<std::uint8_t>(c));
            }
        }
        break;
    default: break;
    }
}

// The video drivers to try, in order: those the user names (SDL_VIDEODRIVER,
// a comma-separated list), then the rest of SDL's own, so that a named driver
// that cannot open a window (no Wayland compositor, say) leaves the editor
// with one that can. Without a display SDL falls back to drivers that show
// nothing ("offscreen", "dummy"): the editor would wait for keys that nobody
// can type, so those are tried only when the user names them, and a missing
// display is reported.
std::vector<std::string> VideoDriversToTry(const std::string& list) {
    std::vector<std::string> drivers;
    const auto add = [&](const std::string& name) {
        if (!name.empty() && std::find(drivers.begin(), drivers.end(), name) == drivers.end())
            drivers.push_back(name);
    };
    if (!list.empty()) {
        for (std::size_t start = 0; start <= list.size();) {
            const std::size_t comma = std::min(list.find(',', start), list.size());
            add(list.substr(start, comma - start));
            start = comma + 1;
        }
    }
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string name = SDL_GetVideoDriver(i);
        if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
        add(name);
    }
    return drivers;
}

// The title is UTF-8, and SDL hands it to the X server through Xlib, which
// reads it in the program's character set: a title with any character past
// ASCII (the em dashes of the status) needs a UTF-8 character set while it is
// set. The user's own is taken when it is UTF-8, otherwise C.UTF-8; the C
// rules come back at once after, for the rest of the program (SDL's own
// keyboard handling reads typed text past its end in a UTF-8 character set).
void SetTitleInUtf8(SDL_Window* window, const std::string& title) {
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const std::string before = current != nullptr ? current : "C";
    const char* chosen = std::setlocale(LC_CTYPE, "");
    const bool utf8 = chosen != nullptr && (std::strstr(chosen, "UTF-8") != nullptr ||
                                            std::strstr(chosen, "utf8") != nullptr);
    if (!utf8) std::setlocale(LC_CTYPE, "C.UTF-8");
    SDL_SetWindowTitle(window, title.c_str());
    std::setlocale(LC_CTYPE, before.c_str());
}

// The page into the window. A window that cannot be drawn (SDL could not
// make its surface, say after a resize) does not end the editing and lose
// the map: it is said once on standard error, and the whole page is tried
// again at the next key wait.
void ShowPage() {
    auto& s = Sdl;
    const bool shown = s.WaylandSurface ? sdl::PresentPageToWayland(s.Window, s.ShowWhole)
                                        : sdl::PresentPage(s.Window, s.ShowWhole);
    if (shown) {
        s.ShowWhole = false;
        s.DrawFailed = false;
        return;
    }
    if (!s.DrawFailed) Tell(std::string("cannot draw the window: ") + SDL_GetError());
    s.DrawFailed = true;
    s.ShowWhole = true;
}

}  // namespace

namespace {

// The window opened under one video driver, with its way of drawing: the
// window's own surface (X11's shared memory), or, for SDL's Wayland driver,
// which has no window framebuffer, shared memory of our own given to the
// window's surface (wayland_surface.h). False with the reason (SDL's, or
// ours where it gives none), SDL's video ended again.
bool OpenWindowWith(const std::string& driver, std::string& reason) {
    auto& s = Sdl;
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        reason = SDL_GetError();
        return false;
    }
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 0, 0};
    const sdl::WindowSize size = sdl::StartWindowSize(usable.w, usable.h);
    // ALLOW_HIGHDPI: on a scaled desktop the window has more pixels than its
    // size in screen coordinates, and the page is fitted to those pixels.
    // In the browser the page sizes the canvas in whole device pixels, and
    // SDL draws at its size in CSS pixels, which the page shows pixelated:
    // there ALLOW_HIGHDPI would draw into a quarter of it at a ratio of 2.
#ifdef __EMSCRIPTEN__
    constexpr Uint32 highDpi = 0;
#else
    constexpr Uint32 highDpi = SDL_WINDOW_ALLOW_HIGHDPI;
#endif
    s.Window = SDL_CreateWindow("mapedit", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                size.Width, size.Height, SDL_WINDOW_RESIZABLE | highDpi);
    if (s.Window != nullptr) {
        // A Wayland compositor may give the window less (a tile of sway's),
        // and SDL would then keep drawing at the minimum, the picture cut
        // off by the tile: there the window takes the size it is given.
        if (driver != "wayland") {
            SDL_SetWindowMinimumSize(s.Window, sdl::MinimumWindowWidth, sdl::MinimumWindowHeight);
            s.HoldsMinimum = true;
        }
        // The window's surface is made here, so that a window that cannot
        // show the page fails to open, before any editing starts.
        SDL_ClearError();
        if (SDL_GetWindowSurface(s.Window) == nullptr) {
            s.WaylandSurface = sdl::OpenWaylandSurface(s.Window);
            // SDL's Wayland window loads EGL, which nothing here draws with.
            // It stays loaded once the window goes, as the X libraries do
            // (see DisplayClose): SDL would unload it with the window, and
            // its lasting allocations would become leaks of code no longer there.
            if (s.WaylandSurface) SDL_GL_LoadLibrary(nullptr);
        }
    }
    if (s.Window == nullptr || (!s.WaylandSurface && SDL_GetWindowSurface(s.Window) == nullptr)) {
        reason = SDL_GetError();
        if (reason.empty()) reason = "the window has no surface to draw on";
        DestroyWindow();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}

}  // namespace

bool DisplayOpen(std::string& failureReason) {
    // The console service handles Ctrl+C in the terminal; SDL would turn it
    // into a quit event of its own.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The page is drawn into the window's own surface, which SDL would
    // otherwise make from an OpenGL texture: without a GPU that loads a
    // software rasteriser, slow to start and large. Plain X11 shared memory
    // needs none and sends only the rectangles asked for. (Wayland has no
    // window framebuffer in SDL: its window is given shared memory of its own.)
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // An editor, not a game: let the screen saver run and the compositor stay.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The user's choice, taken before the first try overrides it.
    static const std::string userDrivers = [] {
        const char* named = SDL_GetHint(SDL_HINT_VIDEODRIVER);
        return std::string(named != nullptr ? named : "");
    }();
    std::string failures;
    for (const std::string& driver : VideoDriversToTry(userDrivers)) {
        std::string reason;
        if (!OpenWindowWith(driver, reason)) {
            if (!failures.empty()) failures += "; ";
            failures += driver + ": " + reason;
            continue;
        }
        // A driver the user named that failed is said, with the one taken.
        if (!userDrivers.empty() && !failures.empty()) {
            Tell("the video driver named in SDL_VIDEODRIVER (" + userDrivers +
                 ") could not open the window (" + failures + "); it opened under " + driver);
        }
        sdl::WatchDisplayLink();
        SDL_StartTextInput();
        failureReason.clear();
        return true;
    }
    failureReason = failures.empty() ? "SDL has no video driver that shows a window"
                                     : "no video driver could open a window: " + failures;
    sdl::ExplainNoDisplay(failureReason);
    SDL_Quit();
    return false;
}

// The window goes; SDL and the X libraries it loaded stay until the process
// ends, which follows soon (the map is saved and the program ends). Unloading
// them would gain nothing and would turn their own lasting allocations into
// leaks of unnamed code in a leak check.
void DisplayClose() {
    auto& s = Sdl;
    if (s.Window == nullptr) return;
    // A lost display is left alone: any call would meet the dead connection.
    const bool closed = sdl::WithDisplay([] {
        SDL_StopTextInput();
        DestroyWindow();
        return true;
    });
    if (!closed) s = SdlState{};
}

namespace {

// Waits for events until the queue holds an entry (true) or the run is asked
// to end (false). What already waits is read first; the page is shown only
// when nothing does, so a run of keys (or the two bytes of an extended key)
// costs one frame, after the last of them. SDL's wait goes on through a
// signal, so it looks at the requests to end every EndCheckMs.
bool WaitForInput() {
    auto& s = Sdl;
    SDL_Event event;
    while (s.Pending.empty()) {
        if (EndRequested()) return false;
        if (SDL_PollEvent(&event) != 0) {
            HandleEvent(event);
            continue;
        }
        ShowPage();
        while (SDL_WaitEventTimeout(&event, EndCheckMs) == 0) {
            if (EndRequested()) return false;
            if (s.WaitUntil != 0 && SDL_TICKS_PASSED(SDL_GetTicks(), s.WaitUntil)) {
                s.TimedOut = true;
                return true;
            }
        }
        HandleEvent(event);
    }
    return true;
}

// Waits as WaitForInput, while a lost display is heard (display_link.h).
// False when the run is asked to end.
bool WaitForInputOrEnd() {
    auto& s = Sdl;
    if (s.Window == nullptr) TellAndEnd("no window to read a key from", 1);
    WatchEndingSignals();
    return sdl::WithDisplay(WaitForInput);
}

}  // namespace

int ReadKey() {
    auto& s = Sdl;
    int key = 0;
    for (;;) {
        if (!WaitForInputOrEnd()) return -1;
        if (NextKeyByte(s.Pending, key)) return key;
    }
}

InputEvent ReadInput() {
    auto& s = Sdl;
    if (!WaitForInputOrEnd()) {
        InputEvent end;
        end.Kind = InputKind::End;
        return end;
    }
    return NextInput(s.Pending);
}

InputEvent ReadInputWithin(int milliseconds) {
    auto& s = Sdl;
    s.WaitUntil = (SDL_GetTicks() + Uint32(milliseconds > 0 ? milliseconds : 0)) | 1u;
    s.TimedOut = false;
    const bool read = WaitForInputOrEnd();
    s.WaitUntil = 0;
    InputEvent input;
    if (!read) {
        input.Kind = InputKind::End;
    } else if (s.Pending.empty()) {
        input.Kind = InputKind::Waited;
    } else {
        input = NextInput(s.Pending);
    }
    return input;
}

void SetDisplayTitle(std::string_view title) {
    auto& s = Sdl;
    if (s.Window == nullptr) return;
    SetTitleInUtf8(s.Window, std::string(title));
}

}  // namespace platform
