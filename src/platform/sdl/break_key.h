#pragma once
// The window's break key: Ctrl+Break, which a PC keyboard sends for Ctrl+Pause.
// How it arrives differs by system, so each has its own form of this test
// (on Windows Ctrl+Pause can arrive as NumLock: win/break_key.cpp).
#include <SDL_keyboard.h>

namespace platform::sdl {

// True when the press of `key` with Ctrl held is the break key.
bool IsBreakKey(const SDL_Keysym& key);

}  // namespace platform::sdl
