#pragma once
// A display's queue of input in the order it came: each entry one report
// (display.h), read whole by ReadInput, or byte by byte by ReadKey, which
// passes over the mouse. Both backends keep their input in one.
#include <cstdint>
#include <deque>
#include <string>

#include "platform/display.h"
#include "platform/keyboard/bios_keys.h"

namespace platform {

using InputQueue = std::deque<InputEvent>;

// A key press that gave `code` (not 0): one entry with its bytes.
void QueueKeyPress(InputQueue& queue, Key key, KeyModifiers held, BiosCode code);

// A character typed as text, or read from standard input: one byte, no key.
void QueueTypedByte(InputQueue& queue, std::uint8_t byte);

// The window closed: Quit, which ReadKey reads as "E".
void QueueQuit(InputQueue& queue);

// The display told `line` on standard error (F12's picture): Told, no bytes.
void QueueTold(InputQueue& queue, std::string line);

// Takes the next byte for ReadKey, passing over entries without bytes (the
// mouse). The second byte of an extended key stays as a key of its own.
// False when no byte waits.
bool NextKeyByte(InputQueue& queue, int& byte);

// Takes the next entry for ReadInput; the queue must hold one.
InputEvent NextInput(InputQueue& queue);

}  // namespace platform
