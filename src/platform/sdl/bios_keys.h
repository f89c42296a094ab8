#pragma once
// The window's keys through the BIOS key table (keyboard/bios_keys.h): an
// SDL keycode is the table's Key, by the numbering they share.
#include <SDL_keycode.h>

#include "platform/keyboard/bios_keys.h"

namespace platform::sdl {

using platform::BiosCode;
using platform::Extended;
using platform::IsExtended;
using platform::KeyModifiers;
using platform::ScanCodeOf;

// The table's key for an SDL keycode.
constexpr Key KeyOf(SDL_Keycode key) { return static_cast<Key>(key); }

// What the PC gave for `key` pressed with `held`; 0 for a key that is left
// to text input (a letter without Ctrl or Alt) or that gave nothing.
BiosCode TranslateKey(SDL_Keycode key, KeyModifiers held);

}  // namespace platform::sdl
