// Which key presses are the editor's actions.
#include "editor/key_actions.h"

#include "platform/keyboard/bios_keys.h"

namespace editor {

namespace {

// The BIOS scan codes of the arrow keys.
constexpr int ArrowUp = 72;
constexpr int ArrowDown = 80;
constexpr int ArrowLeft = 75;
constexpr int ArrowRight = 77;

// F-key numbers by the scan code they give alone; 0 for a scan code that is
// no such key. F3 (61) and F9 (67) are the keys "=" and "C"; F12 saves the
// screen in the display and reaches no program.
int FunctionKeyOf(int scanCode) {
    switch (scanCode) {
    case 59: return 1;
    case 60: return 2;
    case 62: return 4;
    case 63: return 5;
    case 64: return 6;
    case 65: return 7;
    case 66: return 8;
    case 68: return 10;
    case 133: return 11;
    default: return 0;
    }
}

}  // namespace

KeyMeaning MeaningOf(const platform::InputEvent& press) {
    KeyMeaning meaning;
    meaning.Shift = press.Shift;
    if (press.ByteCount == 2 && press.Bytes[0] == 0) {
        const int scan = press.Bytes[1];
        if (scan == ArrowUp || scan == ArrowDown || scan == ArrowLeft || scan == ArrowRight) {
            meaning.Kind = KeyAction::Arrow;
            meaning.Code = scan;
        } else if (const int number = FunctionKeyOf(scan); number != 0) {
            meaning.Kind = KeyAction::FunctionKey;
            meaning.Code = number;
        }
        return meaning;
    }
    const char letter = platform::LetterOf(press.Pressed);
    if (press.ByteCount == 1 && press.Ctrl && !press.Alt && letter != '\0' && press.Bytes[0] >= 1 &&
        press.Bytes[0] <= 26) {
        meaning.Kind = KeyAction::Chord;
        meaning.Code = letter;
    }
    return meaning;
}

}  // namespace editor
