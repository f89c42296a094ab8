#pragma once
// What a key press means to the editor. The display only reports what was
// pressed (platform/display.h): the key, the modifiers and the bytes the PC
// BIOS gave for it. Here, in one place, the editor decides whether the press
// is one of its new actions or its bytes, each a key as the old program read
// it. A press becomes an action only when its bytes were never a command:
//
// - the arrow keys: 0 and 72, 80, 75 or 77, the keypad's too with NumLock off
//   (the 0 matched nothing, and "H", "P", "K", "M" are no commands);
// - F1, F2, F4 to F8, F10 and F11 pressed alone: 0 and a scan code that is no
//   command. F3 (0, 61) and F9 (0, 67) stay the keys "=" and "C", Shift+F1
//   (0, 84) stays "T", every F-key with Shift, Ctrl or Alt stays its bytes;
// - Ctrl with a letter key: a control character 1 to 26, none a command.
//   Ctrl+M is an action, Enter (13 too) is a key.
//
// A character from standard input, or typed as text in the window, is
// always a key. The commands of the actions are listed with the keys in the
// one table of keys (help_table.h).
#include <cstdint>

#include "platform/display.h"

namespace editor {

enum class KeyAction : std::uint8_t {
    Keys,         // the press's bytes, one key each (Insert: 0 and then "R")
    Arrow,        // Code: the scan code, 72 up, 80 down, 75 left, 77 right
    FunctionKey,  // Code: 1, 2, 4 to 8, 10 or 11
    Chord,        // Code: 'A' to 'Z'; Shift as held
};

struct KeyMeaning {
    KeyAction Kind = KeyAction::Keys;
    int Code = 0;
    bool Shift = false;
};

// The meaning of a report of kind Key.
KeyMeaning MeaningOf(const platform::InputEvent& press);

}  // namespace editor
