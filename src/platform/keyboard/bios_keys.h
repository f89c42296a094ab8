#pragma once
// Key presses as the PC BIOS gave them to a DOS program: a character code, or
// for an extended key a 0 followed by its scan code. Every display backend
// translates its keys through this one table, so a key gives the same bytes
// in the window and in a headless run's script of window actions.
//
// Only keys that type no text of their own (or type it with Ctrl or Alt
// held) are translated here; plain typed characters come from the display's
// text input (the window's, or standard input).
#include <cstdint>
#include <string_view>

namespace platform {

// A key of the keyboard, whatever it types: a key whose main character is
// ASCII is that character (letters in lower case, Enter 13, Escape 27,
// Backspace 8, Tab 9, Delete 127); any other is its USB HID keyboard usage
// number with bit 30 set. This is the numbering SDL2 gives its keycodes, so
// the window passes its keys through as they are (sdl/bios_keys.cpp checks
// each one).
enum class Key : std::int32_t {
    None = 0,
    Enter = 13,
    Escape = 27,
    Backspace = 8,
    Tab = 9,
    Space = ' ',
    Delete = 127,
    F1 = (1 << 30) | 58,  // F2 to F12 follow, 59 to 69
    F12 = (1 << 30) | 69,
    PrintScreen = (1 << 30) | 70,
    Pause = (1 << 30) | 72,
    Insert = (1 << 30) | 73,
    Home = (1 << 30) | 74,
    PageUp = (1 << 30) | 75,
    End = (1 << 30) | 77,
    PageDown = (1 << 30) | 78,
    Right = (1 << 30) | 79,
    Left = (1 << 30) | 80,
    Down = (1 << 30) | 81,
    Up = (1 << 30) | 82,
    KeypadDivide = (1 << 30) | 84,
    KeypadMultiply = (1 << 30) | 85,
    KeypadMinus = (1 << 30) | 86,
    KeypadPlus = (1 << 30) | 87,
    KeypadEnter = (1 << 30) | 88,
    Keypad1 = (1 << 30) | 89,  // Keypad2 to Keypad9 follow, 90 to 97
    Keypad0 = (1 << 30) | 98,
    KeypadPeriod = (1 << 30) | 99,
};

// The key of a character of the main block ('a' to 'z', '0' to '9', "-=[]\;'`,./").
constexpr Key CharacterKey(char c) {
    return static_cast<Key>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}
// F1 to F12 by number, the keypad's digits by digit.
constexpr Key FunctionKey(int number) { return static_cast<Key>(int(Key::F1) + number - 1); }
constexpr Key KeypadDigit(int digit) {
    return digit == 0 ? Key::Keypad0 : static_cast<Key>(int(Key::Keypad1) + digit - 1);
}

// The letter 'A' to 'Z' of a letter key; 0 for any other key.
constexpr char LetterOf(Key key) {
    const int k = static_cast<int>(key);
    return k >= 'a' && k <= 'z' ? char(k - 'a' + 'A') : '\0';
}

// 0: the press gives nothing; 1 to 255: that character; 0x100 | scan: the
// two reads 0 and scan.
using BiosCode = std::uint16_t;

constexpr BiosCode Extended(int scanCode) { return static_cast<BiosCode>(0x100 | scanCode); }
constexpr bool IsExtended(BiosCode code) { return code >= 0x100; }
constexpr int ScanCodeOf(BiosCode code) { return code & 0xFF; }

struct KeyModifiers {
    bool Shift = false;
    bool Ctrl = false;
    bool Alt = false;
    bool NumLock = false;
};

// What the PC gave for `key` pressed with `held`; 0 for a key that is left
// to text input (a letter without Ctrl or Alt) or that gave nothing.
BiosCode BiosCodeOf(Key key, KeyModifiers held);

// The key's name in a script of window actions ("F1", "Up", "KP8", "a",
// "="), and the key of a name (any case); Key::None for no key of the table.
std::string_view KeyName(Key key);
Key KeyNamed(std::string_view name);

}  // namespace platform
