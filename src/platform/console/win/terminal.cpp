// The console in a Windows console window.
//
// Keys come as console input records: a key-down record gives the key's
// character, or none and the key's scan code for a key without one, so no
// escape sequences are parsed here. Each read turns off the console's own line
// input, echo and Ctrl+C handling just for its own length, with our own echo
// and line editing, and the mode is put back on every way out of the program.
// The break key is Ctrl+C, read as character 3 during a read or as a control
// event between reads, and Ctrl+Break, always a control event.
//
// Text goes to the console as UTF-16, so that any character of a typed name
// shows as it was typed; to a pipe or a file it goes as the program's bytes.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/console/console.h"
#include "platform/console/line_editor.h"
#include "platform/console/terminal.h"
#include "platform/error_numbers.h"
#include "platform/files/win/wide_text.h"
#include "platform/files/win/win_errors.h"
#include "platform/run_error.h"

namespace platform {

namespace {

constexpr int KeyBreak = 3;  // Ctrl+C
constexpr int KeyEnter = 13;
constexpr int KeyExtended = 0;  // what a key read gives for an extended key

constexpr ErrorSite ConsoleWriteSite{5, 0x0101};  // text to standard output

// The program writes its own line ends ("\r\n" in the run-time error report);
// the C library's text mode would turn each "\n" into "\r\n" once more.
const bool BinaryStreams = [] {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    return true;
}();

struct TerminalState {
    bool Started = false;
    HANDLE Input = INVALID_HANDLE_VALUE;
    HANDLE Output = INVALID_HANDLE_VALUE;
    bool InputIsTerminal = false;
    bool OutputIsTerminal = false;
    DWORD SavedMode = 0;        // the console's input mode when the program started
    volatile LONG KeyMode = 0;  // our own mode is on now
    wchar_t HighSurrogate = 0;  // the first half of a character outside the BMP
    LineEditor Editor;          // keeps the previous line for Ctrl-D and Ctrl-F
};

TerminalState Terminal;

// Runs on a thread of its own that the system starts for the event.
BOOL WINAPI OnControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
        RestoreTerminal();
        return FALSE;  // closing the window, logging off: the system's default
    }
    RestoreTerminal();
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "^C\n", 3, &written, nullptr);
    ExitProcess(255);
}

void EnterKeyMode() {
    auto& t = Terminal;
    if (!t.InputIsTerminal) return;
    const DWORD mode = t.SavedMode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                                         ENABLE_PROCESSED_INPUT);
    InterlockedExchange(&t.KeyMode, 1);
    SetConsoleMode(t.Input, mode);
}

bool IsModifierOnly(WORD virtualKey) {
    switch (virtualKey) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN: return true;
    default: return false;
    }
}

// A pressed key: its character (a code point) and scan code; false at the
// end of input. A key without a character gives character 0.
bool NextKey(unsigned& character, int& scanCode) {
    auto& t = Terminal;
    for (;;) {
        INPUT_RECORD record{};
        DWORD got = 0;
        if (!ReadConsoleInputW(t.Input, &record, 1, &got) || got == 0) return false;
        if (record.EventType != KEY_EVENT) continue;
        const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
        if (!key.bKeyDown) continue;
        const wchar_t c = key.uChar.UnicodeChar;
        if (c >= 0xD800 && c <= 0xDBFF) {
            t.HighSurrogate = c;
            continue;
        }
        if (c >= 0xDC00 && c <= 0xDFFF) {
            if (t.HighSurrogate == 0) continue;
            character = 0x10000u + ((t.HighSurrogate - 0xD800u) << 10) + (c - 0xDC00u);
            t.HighSurrogate = 0;
            scanCode = key.wVirtualScanCode;
            return true;
        }
        t.HighSurrogate = 0;
        if (c == 0 && IsModifierOnly(key.wVirtualKeyCode)) continue;
        character = c;
        scanCode = key.wVirtualScanCode;
        return true;
    }
}

std::string Utf8Of(unsigned character) {
    const wchar_t units[2] = {
        static_cast<wchar_t>(character < 0x10000 ? character
                                                 : 0xD800 + ((character - 0x10000) >> 10)),
        static_cast<wchar_t>(0xDC00 + ((character - 0x10000) & 0x3FF))};
    return Utf8FromWide(std::wstring_view(units, character < 0x10000 ? 1 : 2));
}

}  // namespace

void StartTerminal() {
    auto& t = Terminal;
    if (t.Started) return;
    t.Started = true;
    t.Input = GetStdHandle(STD_INPUT_HANDLE);
    t.Output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    t.InputIsTerminal = t.Input != nullptr && t.Input != INVALID_HANDLE_VALUE &&
                        GetConsoleMode(t.Input, &t.SavedMode) != 0;
    t.OutputIsTerminal = t.Output != nullptr && t.Output != INVALID_HANDLE_VALUE &&
                         GetConsoleMode(t.Output, &mode) != 0;
    SetConsoleCtrlHandler(OnControl, TRUE);
}

bool InputIsTerminal() {
    StartTerminal();
    return Terminal.InputIsTerminal;
}

bool OutputIsTerminal() { return Terminal.OutputIsTerminal; }

void WriteOutput(std::string_view text) {
    auto& t = Terminal;
    if (text.empty()) return;
    if (t.OutputIsTerminal) {
        const std::wstring wide = WideFromUtf8(text);
        std::wstring_view left = wide;
        while (!left.empty()) {
            DWORD written = 0;
            if (!WriteConsoleW(t.Output, left.data(), static_cast<DWORD>(left.size()), &written,
                               nullptr))
                RunError(DosErrorFromWin32(GetLastError()), ConsoleWriteSite);
            left.remove_prefix(written);
        }
        return;
    }
    while (!text.empty()) {
        DWORD written = 0;
        if (!WriteFile(t.Output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr))
            RunError(DosErrorFromWin32(GetLastError()), ConsoleWriteSite);
        if (written == 0) RunError(DosDiskFull, ConsoleWriteSite);
        text.remove_prefix(written);
    }
}

void ClearTerminalScreen() {
    auto& t = Terminal;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(t.Output, &info)) return;
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    DWORD done = 0;
    FillConsoleOutputCharacterW(t.Output, L' ', cells, COORD{0, 0}, &done);
    FillConsoleOutputAttribute(t.Output, info.wAttributes, cells, COORD{0, 0}, &done);
    SetConsoleCursorPosition(t.Output, COORD{0, 0});
}

// Windows has no job control: the prompt is never drawn again.
int ReadTerminalKey(std::string_view) {
    EnterKeyMode();
    unsigned character = 0;
    int scanCode = 0;
    const bool got = NextKey(character, scanCode);
    RestoreTerminal();
    NoteConsoleRead();
    if (!got) return -1;
    if (character == KeyBreak) Break();
    if (character == 0) return KeyExtended;
    // A key read gives one byte: a character beyond it counts as no letter.
    return character < 256 ? static_cast<int>(character) : '?';
}

bool ReadTerminalLine(std::string& line, std::string_view) {
    auto& t = Terminal;
    EnterKeyMode();
    BeginLine(t.Editor);
    while (!t.Editor.Done) {
        unsigned character = 0;
        int scanCode = 0;
        if (!NextKey(character, scanCode)) {
            RestoreTerminal();
            return false;
        }
        if (character == KeyBreak) Break();
        if (character == 0) continue;  // extended keys do not edit the line
        if (character == '\n') character = KeyEnter;
        std::string echo;
        for (const char byte : Utf8Of(character))
            echo += EditLine(t.Editor, static_cast<unsigned char>(byte), false);
        WriteOutput(echo);
    }
    RestoreTerminal();
    NoteConsoleRead();
    line = t.Editor.Line;
    return true;
}

void RestoreTerminal() {
    auto& t = Terminal;
    if (InterlockedExchange(&t.KeyMode, 0) == 0) return;
    SetConsoleMode(t.Input, t.SavedMode);
}

}  // namespace platform
