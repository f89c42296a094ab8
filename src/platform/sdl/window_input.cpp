// The window's queue of input, and which key presses are window actions.
#include "platform/sdl/window_input.h"

namespace platform::sdl {

namespace {

// The BIOS scan codes of the arrow keys and of the function keys that carry
// a window action when pressed alone.
constexpr int ArrowUp = 72;
constexpr int ArrowDown = 80;
constexpr int ArrowLeft = 75;
constexpr int ArrowRight = 77;

// F-key numbers by their scan code; 0 for a scan code that is no such key.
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
    default: return 0;  // F3 (61) and F9 (67) are the keys "=" and "C"; F12 saves the screen
    }
}

}  // namespace

InputEvent KeyInputOf(SDL_Keycode key, KeyModifiers held, BiosCode code) {
    InputEvent input;
    input.Shift = held.Shift;
    input.Ctrl = held.Ctrl;
    if (IsExtended(code)) {
        const int scan = ScanCodeOf(code);
        if (scan == ArrowUp || scan == ArrowDown || scan == ArrowLeft || scan == ArrowRight) {
            input.Kind = InputKind::Arrow;
            input.Code = scan;
            return input;
        }
        if (const int number = FunctionKeyOf(scan); number != 0) {
            input.Kind = InputKind::FunctionKey;
            input.Code = number;
            return input;
        }
    } else if (held.Ctrl && !held.Alt && key >= SDLK_a && key <= SDLK_z && code >= 1 &&
               code <= 26) {
        input.Kind = InputKind::Chord;
        input.Code = 'A' + static_cast<int>(key - SDLK_a);
        return input;
    }
    input.Kind = InputKind::Key;
    return input;
}

void QueueTypedByte(std::deque<PendingInput>& queue, std::uint8_t byte) {
    PendingInput entry;
    entry.Input.Kind = InputKind::Key;
    entry.Input.Code = byte;
    entry.Bytes[0] = byte;
    entry.ByteCount = 1;
    queue.push_back(entry);
}

void QueueKeyPress(std::deque<PendingInput>& queue, SDL_Keycode key, KeyModifiers held,
                   BiosCode code) {
    const InputEvent input = KeyInputOf(key, held, code);
    if (input.Kind == InputKind::Key) {
        if (IsExtended(code)) {
            QueueTypedByte(queue, 0);
            QueueTypedByte(queue, static_cast<std::uint8_t>(ScanCodeOf(code)));
        } else {
            QueueTypedByte(queue, static_cast<std::uint8_t>(code));
        }
        return;
    }
    PendingInput entry;
    entry.Input = input;
    if (IsExtended(code)) {
        entry.Bytes[0] = 0;
        entry.Bytes[1] = static_cast<std::uint8_t>(ScanCodeOf(code));
        entry.ByteCount = 2;
    } else {
        entry.Bytes[0] = static_cast<std::uint8_t>(code);
        entry.ByteCount = 1;
    }
    queue.push_back(entry);
}

void QueueMouse(std::deque<PendingInput>& queue, const InputEvent& input) {
    PendingInput entry;
    entry.Input = input;
    queue.push_back(entry);
}

void QueueQuit(std::deque<PendingInput>& queue) {
    PendingInput entry;
    entry.Input.Kind = InputKind::Quit;
    entry.Bytes[0] = 'E';
    entry.ByteCount = 1;
    queue.push_back(entry);
}

bool NextKeyByte(std::deque<PendingInput>& queue, int& byte) {
    while (!queue.empty()) {
        PendingInput& front = queue.front();
        if (front.ByteCount == 0) {
            queue.pop_front();
            continue;
        }
        byte = front.Bytes[0];
        if (front.ByteCount == 2) {
            // The second byte waits as a key of its own.
            front.Input = InputEvent{};
            front.Input.Code = front.Bytes[1];
            front.Bytes[0] = front.Bytes[1];
            front.ByteCount = 1;
        } else {
            queue.pop_front();
        }
        return true;
    }
    return false;
}

InputEvent NextInput(std::deque<PendingInput>& queue) {
    const InputEvent input = queue.front().Input;
    queue.pop_front();
    return input;
}

}  // namespace platform::sdl
