#pragma once
// What a display backend provides. Each backend folder (sdl/, headless/)
// implements the whole list as an object library; a program links exactly
// one of them (src/CMakeLists.txt), so the graphics device's calls into it
// always resolve and no portable code asks at run time which it has.
//
// The keys of the display itself reach no program: Ctrl+Break (the break
// key), F12 and PrintScreen (the screen saved in the 4:3 shape,
// sdl/screenshot.h, which has no SDL and serves the headless script's F12
// too; ReadInput then gives the line it told as an input of kind Told) and
// Alt+Enter (full screen). Tests queue reports in the process
// through platform::headless::QueueInput (headless/headless_keys.h), or give
// mapedit-headless a script (headless/action_script.h, mapedit(1)).
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/keyboard/bios_keys.h"

namespace platform {

// Opens the display for InitGraph. On failure returns false and says why.
bool DisplayOpen(std::string& failureReason);

// Closes the display for CloseGraph; the program goes on on the console.
void DisplayClose();

// The keyboard of the graphics screen: one character, without echo, blocking.
// An extended key arrives as 0 and then its BIOS scan code, as two reads.
// Brings the shown page up to date before it waits. Returns -1 instead when
// the run is asked to end while it waits (end_request.h: a signal, the display
// lost); the caller then ends its loop.
int ReadKey();

// What the display reports: what was pressed, moved or closed, and where.
// It never decides what an input means: the editor does (editor/key_actions.h).
enum class InputKind : std::uint8_t {
    Key,        // a key press or a character typed: Bytes, and Pressed for a key the display names
    MouseDown,  // Code: the button, 1 left, 3 right
    MouseMove,  // Code: 1 while the left button is held, 3 while only the right is, else 0
                // (the pointer moved with no button held, or a release was not seen)
    MouseUp,    // Code: the button
    Wheel,      // Code: +1 a notch away from the user, -1 a notch towards
    Quit,       // the window was closed; ReadKey gives it as "E"
    End,        // the run is asked to end (end_request.h); ReadKey gives it as -1
    Waited,     // nothing came within the time ReadInputWithin was given
    Told,       // the display did something of its own (F12's picture) and told it: Text
};

constexpr int LeftButton = 1;
constexpr int RightButton = 3;

struct InputEvent {
    InputKind Kind = InputKind::Key;
    int Code = 0;        // the mouse's, as above
    int X = -1;          // mouse: the pixel of the 640 x 350 screen under the pointer;
    int Y = -1;          // outside the screen, beyond 0 to 639 or 0 to 349
    bool Shift = false;  // the modifiers held when it happened
    bool Ctrl = false;
    bool Alt = false;
    // Key: the key pressed (keyboard/bios_keys.h), or Key::None for a
    // character typed as text or read from standard input; and the bytes
    // the PC BIOS gave for it, which ReadKey gives one by one.
    platform::Key Pressed = platform::Key::None;
    std::uint8_t Bytes[2] = {};
    std::uint8_t ByteCount = 0;
    // Told: the line the display wrote on standard error, for the program to
    // show as well; ReadKey passes it over.
    std::string Text;
};

// The next key or window action, in the order they came, blocking; brings the
// shown page up to date before it waits, as ReadKey does. A key press comes
// whole, both bytes of an extended key in one input. When the run is asked to
// end while it waits, End.
InputEvent ReadInput();

// As ReadInput, but an input of kind Waited when nothing came within about
// `milliseconds` (the window looks every tenth of a second).
InputEvent ReadInputWithin(int milliseconds);

// The window's title (UTF-8); a display without a title keeps it for its tests.
void SetDisplayTitle(std::string_view title);

// The editor's --help on what this display is: how the map is shown, where
// the keys come from and what the display reads besides, in whole lines.
std::string_view DisplayHelp();

// The system's clipboard, as text (UTF-8): the window's is the desktop's; the
// headless display keeps its own, in the file MAPEDIT_CLIPBOARD names when it
// is set. Each returns false and says why when the clipboard cannot be used;
// a clipboard that holds no text gives "".
bool SetClipboardText(std::string_view text, std::string& failureReason);
bool GetClipboardText(std::string& text, std::string& failureReason);

}  // namespace platform
