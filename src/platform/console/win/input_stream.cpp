// Standard input on Windows, one byte per ReadFile: nothing is ever buffered
// ahead, so the console and the headless keyboard take their bytes from one
// stream in order.
#include <windows.h>

#include "platform/console/input_stream.h"

namespace platform {

int ReadInputByte() {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    unsigned char byte = 0;
    DWORD got = 0;
    // A closed pipe (ERROR_BROKEN_PIPE) and any other failure end the input.
    if (!ReadFile(input, &byte, 1, &got, nullptr) || got == 0) return -1;
    return byte;
}

bool InputByteWithin(int milliseconds) {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    switch (GetFileType(input)) {
    case FILE_TYPE_DISK: return true;  // a file has its bytes, or its end, at once
    case FILE_TYPE_CHAR:
        return WaitForSingleObject(
                   input, milliseconds < 0 ? 0 : static_cast<DWORD>(milliseconds)) == WAIT_OBJECT_0;
    case FILE_TYPE_PIPE: {
        const ULONGLONG deadline = GetTickCount64() + (milliseconds < 0 ? 0 : milliseconds);
        for (;;) {
            DWORD waiting = 0;
            if (!PeekNamedPipe(input, nullptr, 0, nullptr, &waiting, nullptr)) return false;
            if (waiting > 0) return true;
            if (GetTickCount64() >= deadline) return false;
            Sleep(1);
        }
    }
    default: return false;
    }
}

}  // namespace platform
