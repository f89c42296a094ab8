#pragma once
// What a display backend provides. Each backend folder (sdl/, headless/)
// implements the whole list; a program links exactly one of them.
#include <cstdint>
#include <string>
#include <string_view>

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

// What the display gives besides the PC's keys. Each of these comes from a
// key whose bytes the editor has always read as no command (an arrow key is 0
// and 72 to 80, F1 is 0 and 59, Ctrl+Z is 26), or from the mouse; a key of
// any other kind arrives as a Key, byte by byte, exactly as ReadKey gives it.
enum class InputKind : std::uint8_t {
    Key,          // Code: one character as ReadKey gives it
    Arrow,        // Code: the scan code, 72 up, 80 down, 75 left, 77 right
    FunctionKey,  // Code: 1, 2, 4 to 8, 10 or 11, pressed without Shift, Ctrl or Alt
    Chord,        // Code: 'A' to 'Z', pressed with Ctrl (Shift as held)
    MouseDown,    // Code: the button, 1 left, 3 right
    MouseMove,    // Code: 1 while the left button is held, else 0
    MouseUp,      // Code: the button
    Wheel,        // Code: +1 a notch away from the user, -1 a notch towards
    Quit,         // the window was closed; ReadKey gives it as "E"
};

constexpr int LeftButton = 1;
constexpr int RightButton = 3;

struct InputEvent {
    InputKind Kind = InputKind::Key;
    int Code = 0;
    int X = -1;  // mouse: the pixel of the 640 x 350 screen under the pointer;
    int Y = -1;  // outside the screen, beyond 0 to 639 or 0 to 349
    bool Shift = false;
    bool Ctrl = false;
};

// The next key or window action, in the order they came, blocking; brings the
// shown page up to date before it waits, as ReadKey does. When the run is
// asked to end while it waits, a Key with Code -1, as ReadKey's -1.
InputEvent ReadInput();

// The window's title (UTF-8); a display without a title keeps it for its tests.
void SetDisplayTitle(std::string_view title);

// The editor's --help on what this display is: how the map is shown and where
// the keys come from, in whole lines.
std::string_view DisplayHelp();

}  // namespace platform
