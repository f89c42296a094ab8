#pragma once
// The window's input in the order it came: each key press as the bytes the
// PC BIOS gave for it (what ReadKey reads), and, for the keys that give the
// editor a window action and for the mouse, that action (what ReadInput
// reads). A key whose bytes are a command of the editor is never an action,
// so the keys the editor has always read arrive exactly as before.
#include <SDL_keycode.h>

#include <cstdint>
#include <deque>

#include "platform/display.h"
#include "platform/sdl/bios_keys.h"

namespace platform::sdl {

struct PendingInput {
    InputEvent Input;            // what ReadInput gives
    std::uint8_t Bytes[2] = {};  // what ReadKey gives, in order
    std::uint8_t ByteCount = 0;  // 0 for the mouse
};

// What a key press gives ReadInput beside its BIOS code `code`: Arrow for
// the four cursor keys (the keypad's too, with NumLock off), FunctionKey
// for F1, F2, F4 to F8, F10 and F11 alone, Chord for Ctrl with a letter, and
// Key (the bytes, one by one) for everything else. Shift+F1 (0, 84) stays
// the key it was, which acts as "T"; F3 (0, 61) and F9 (0, 67) too.
InputEvent KeyInputOf(SDL_Keycode key, KeyModifiers held, BiosCode code);

// Queues a key press: one entry for an action (with the press's bytes), one
// entry per byte for a key.
void QueueKeyPress(std::deque<PendingInput>& queue, SDL_Keycode key, KeyModifiers held,
                   BiosCode code);

// Queues typed characters, one key each.
void QueueTypedByte(std::deque<PendingInput>& queue, std::uint8_t byte);

// Queues a mouse action (it has no bytes) or the window's closing (read by
// ReadKey as "E").
void QueueMouse(std::deque<PendingInput>& queue, const InputEvent& input);
void QueueQuit(std::deque<PendingInput>& queue);

// Takes the next byte for ReadKey (passing over the mouse), or the next entry
// for ReadInput; the queue must hold one.
bool NextKeyByte(std::deque<PendingInput>& queue, int& byte);
InputEvent NextInput(std::deque<PendingInput>& queue);

}  // namespace platform::sdl
