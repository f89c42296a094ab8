// The program's name on Windows, and its lines on a console window.
//
// The name is that of its .exe file, without the folder and the extension, in
// UTF-8, found once, on the first call, into a buffer of its own.
//
// A console window shows UTF-16: a line for it goes out by WriteConsoleW, so
// that every character of a name shows as it is, whatever the console's code
// page; a pipe or a file gets the program's UTF-8 bytes, as on Linux. A
// console that Windows made for this program alone, as it does when the
// program is started by double-click, closes the moment the program ends; so
// a program that showed a line there since it last read from it waits for
// Enter before it ends. Whether the console is the program's own is seen as
// it starts, before anything else can join it.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "platform/program_name.h"

namespace platform {

namespace {

struct NameBuffer {
    char Text[MAX_PATH * 3] = "mapedit";
};

NameBuffer FindName() {
    NameBuffer name;
    wchar_t path[MAX_PATH * 2];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
    if (n == 0 || n >= MAX_PATH * 2) return name;
    DWORD start = n;
    while (start > 0 && path[start - 1] != L'\\' && path[start - 1] != L'/') --start;
    DWORD end = n;
    if (end - start > 4 && CompareStringOrdinal(path + end - 4, 4, L".exe", 4, TRUE) == CSTR_EQUAL)
        end -= 4;
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, path + start, static_cast<int>(end - start),
                                          name.Text, sizeof name.Text - 1, nullptr, nullptr);
    if (bytes > 0) name.Text[bytes] = '\0';
    return name;
}

struct ConsoleState {
    bool Own = false;         // a console window made for this program alone
    volatile LONG Shown = 0;  // a line shown on it since the program last read from it
};

// A console window whose only process is this one. A console without a
// window (Wine's on a Unix terminal) belongs to the terminal, which stays.
bool ConsoleIsOwn() {
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1 && GetConsoleWindow() != nullptr;
}

ConsoleState Console = [] {
    ConsoleState state;
    state.Own = ConsoleIsOwn();
    // A run that ends by returning from main; the run's ends (run_error.h) hold it themselves.
    if (state.Own) std::atexit(HoldConsoleForReading);
    return state;
}();

// `text` on a console as UTF-16. A short text needs no allocation, so that
// the report of memory that cannot be had shows too.
bool WriteWide(HANDLE console, std::string_view text) {
    wchar_t small[512];
    std::wstring large;
    wchar_t* wide = small;
    int units = 0;
    if (text.size() <= sizeof small / sizeof small[0]) {
        units = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), small,
                                    static_cast<int>(sizeof small / sizeof small[0]));
    } else {
        units =
            MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
        large.resize(static_cast<std::size_t>(units > 0 ? units : 0));
        units = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                    large.data(), units);
        wide = large.data();
    }
    if (units <= 0) return false;
    int at = 0;
    while (at < units) {
        DWORD written = 0;
        if (!WriteConsoleW(console, wide + at, static_cast<DWORD>(units - at), &written, nullptr) ||
            written == 0)
            return at > 0;
        at += static_cast<int>(written);
    }
    return true;
}

}  // namespace

const char* ProgramName() {
    static const NameBuffer name = FindName();
    return name.Text;
}

bool IsSystemHelpSwitch(std::string_view arg) { return arg == "/?"; }

// The zip holds no manual pages: its README.txt is the manual.
std::string ManualLine(std::string_view) {
    return "/? is the same as --help. See README.txt beside the program.\n";
}

bool WriteToConsole(int stream, std::string_view text) {
    const HANDLE handle = GetStdHandle(stream == 1 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode))
        return false;
    if (text.empty()) return true;
    if (!WriteWide(handle, text)) return false;
    InterlockedExchange(&Console.Shown, 1);
    return true;
}

void NoteConsoleRead() { InterlockedExchange(&Console.Shown, 0); }

void HoldConsoleForReading() {
    if (!Console.Own || InterlockedExchange(&Console.Shown, 0) == 0) return;
    const HANDLE output =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    const HANDLE input =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (output == INVALID_HANDLE_VALUE || input == INVALID_HANDLE_VALUE) {
        if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
        if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
        return;
    }
    const std::string line = std::string(ProgramName()) + ": press Enter to close this window\r\n";
    if (WriteWide(output, line)) {
        // Keys pressed before the line was there do not close the window.
        FlushConsoleInputBuffer(input);
        DWORD saved = 0;
        const bool haveMode = GetConsoleMode(input, &saved) != 0;
        if (haveMode) SetConsoleMode(input, ENABLE_PROCESSED_INPUT);
        for (;;) {
            INPUT_RECORD record{};
            DWORD got = 0;
            if (!ReadConsoleInputW(input, &record, 1, &got) || got == 0) break;
            if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
                record.Event.KeyEvent.wVirtualKeyCode == VK_RETURN)
                break;
        }
        if (haveMode) SetConsoleMode(input, saved);
    }
    CloseHandle(output);
    CloseHandle(input);
}

}  // namespace platform
