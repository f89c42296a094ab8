// The queue of a display's input.
#include "platform/keyboard/input_queue.h"

#include <utility>

namespace platform {

void QueueKeyPress(InputQueue& queue, Key key, KeyModifiers held, BiosCode code) {
    InputEvent entry;
    entry.Kind = InputKind::Key;
    entry.Pressed = key;
    entry.Shift = held.Shift;
    entry.Ctrl = held.Ctrl;
    entry.Alt = held.Alt;
    // Up, coded 0x100 | 72, becomes the bytes 0 and 72; Enter, coded 13, takes the other branch
    // and becomes the single byte 13.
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

void QueueTypedByte(InputQueue& queue, std::uint8_t byte) {
    InputEvent entry;
    entry.Kind = InputKind::Key;
    entry.Bytes[0] = byte;
    entry.ByteCount = 1;
    queue.push_back(entry);
}

void QueueQuit(InputQueue& queue) {
    InputEvent entry;
    entry.Kind = InputKind::Quit;
    entry.Bytes[0] = 'E';
    entry.ByteCount = 1;
    queue.push_back(entry);
}

void QueueTold(InputQueue& queue, std::string line) {
    InputEvent entry;
    entry.Kind = InputKind::Told;
    entry.Text = std::move(line);
    queue.push_back(std::move(entry));
}

bool NextKeyByte(InputQueue& queue, int& byte) {
    while (!queue.empty()) {
        InputEvent& front = queue.front();
        if (front.ByteCount == 0) {
            // An entry dropped here is gone for NextInput too, so mixing byte reads with whole
            // reads loses the mouse and Told reports passed over.
            queue.pop_front();
            continue;
        }
        byte = front.Bytes[0];
        if (front.ByteCount == 2) {
            // The second byte waits as a key of its own.
            const std::uint8_t second = front.Bytes[1];
            // Overwriting in place keeps the scan code ahead of later input, and the reset clears
            // the key and modifiers, so NextInput would now see a bare byte. The scan code is
            // copied first because front refers to the entry being reset.
            front = InputEvent{};
            front.Bytes[0] = second;
            front.ByteCount = 1;
        } else {
            queue.pop_front();
        }
        return true;
    }
    return false;
}

InputEvent NextInput(InputQueue& queue) {
    // Copied before the pop, which destroys the entry; on an empty queue front() is undefined.
    const InputEvent input = queue.front();
    queue.pop_front();
    return input;
}

}  // namespace platform
