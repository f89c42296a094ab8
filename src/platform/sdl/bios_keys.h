#pragma once
// Key presses as the PC BIOS gave them to a DOS program: a character code, or
// for an extended key a 0 followed by its scan code. Only keys that type no
// text of their own (or type it with Ctrl or Alt held) are translated here;
// plain typed characters come from the window's text input.
#include <SDL_keycode.h>

#include <cstdint>

namespace platform::sdl {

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
BiosCode TranslateKey(SDL_Keycode key, KeyModifiers held);

}  // namespace platform::sdl
