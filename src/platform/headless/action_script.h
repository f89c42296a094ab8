#pragma once
// A script of window actions for the headless display: what a test author
// would do in the window (the mouse, function keys, Ctrl chords, closing
// it), each at a place in the stream of keys that standard input gives,
// which stays as it is. Read from the file that MAPEDIT_ACTIONS names.
//
// One action a line; "#" starts a comment, blank lines are passed over:
//
//   at N ACTION ARGUMENTS...
//
// N is how many keys the program has read from standard input before the
// action comes (0: before the first key). N never goes down from one line to
// the next; actions with the same N come in the file's order.
//
//   key [shift+][ctrl+][alt+][numlock+]NAME   a key pressed: F1 to F12, Up, Down,
//                                  Left, Right, Home, End, PageUp, PageDown,
//                                  Insert, Delete, Enter, Escape, Backspace, Tab,
//                                  Space, KP0 to KP9, KP. KP/ KP* KP- KP+ KPEnter,
//                                  a to z, 0 to 9 and - = [ ] \ ; ' ` , . /
//   press BUTTON AT [MODS]         a mouse button goes down (BUTTON: left or right)
//   release BUTTON AT [MODS]       and comes up
//   click BUTTON AT [MODS]         down and up
//   move AT [MODS]                 the pointer moves (a drag's move while a button
//                                  is held)
//   drag [BUTTON] AT to AT [to AT...] [MODS]   the button (left unless named)
//                                  down at the first place, moved through the
//                                  others, up at the last
//   wheel NOTCHES [AT] [MODS]      the wheel turned: +1 a notch away from the user,
//                                  -1 towards; at the pointer's last place
//   close                          the window closed (read as "E")
//
// AT is "cell COLUMN ROW", the middle of the 30 x 25 cell from cell 1 1 at
// the top left of the screen (the map view's cells are columns 1 to 14,
// rows 1 to 12), or "pixel X Y" of the 640 x 350 screen from 0 0. MODS are
// the keys held, joined by "+": shift, ctrl, alt ("shift+ctrl").
//
// A key gives exactly the bytes the window gives for it (keyboard/bios_keys.h).
// F12 alone and PrintScreen save the screen as the window saves it
// (MAPEDIT-NNN.PNG) and give the program nothing: their report has no bytes.
// A key that would give the program nothing else (a letter alone, which the
// window types as text; Alt+Enter; Ctrl+Pause) is refused, as is a button
// pressed twice or let go unpressed.
#include <string>
#include <string_view>
#include <vector>

#include "platform/display.h"

namespace platform::headless {

struct ScriptAction {
    long AfterKeys = 0;  // keys read from standard input before it
    InputEvent Input;    // as the window reports it
};

// The script's actions in order; false with `error` ("line 3: ...") when a
// line is wrong, and then `actions` is empty.
bool ParseActionScript(std::string_view text, std::vector<ScriptAction>& actions,
                       std::string& error);

}  // namespace platform::headless
