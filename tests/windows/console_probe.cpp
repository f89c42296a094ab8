// console-probe: runs a Windows program in a console window and reads back
// what that window shows, as a user looking at it would.
//   console-probe own MILLISECONDS PROGRAM [ARG...]
//     starts PROGRAM in a console window of its own (CREATE_NEW_CONSOLE, as
//     Windows starts a program opened by double-click), waits MILLISECONDS,
//     reads the window's text once it shows the line of a program waiting
//     for Enter (or the program has ended, or 20 seconds have passed),
//     presses Enter in it, and waits for the end;
//   console-probe shared MILLISECONDS PROGRAM [ARG...]
//     the same in a console window that this probe made for itself and the
//     program shares, as a program started from cmd shares cmd's.
//   console-probe own|shared MILLISECONDS --type TEXT PROGRAM [ARG...]
//     the same, TEXT typed in the window after MILLISECONDS ("|" as
//     Enter), before the window is read;
//   console-probe settings PROGRAM
//     says the settings of PROGRAM's manifest, as the system reads them;
//   console-probe icons PROGRAM
//     says how many icons PROGRAM holds, as Explorer finds them.
// Writes on standard output, in UTF-8: "running: 1" when PROGRAM was still
// running after MILLISECONDS, "ended: 1" when it then ended before the
// probe pressed Enter, "exit: N", then "screen:" and the window's
// lines, without their trailing spaces (a line that fills the window's width
// is joined to the next, as it is one line the window wrapped).
#include <windows.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// The line of a program that waits for Enter before its console closes.
const char* const HoldLine = "press Enter to close this window";

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                        nullptr, nullptr);
    return out;
}

// Standard output as the probe was started with, before any console change.
const HANDLE Out = GetStdHandle(STD_OUTPUT_HANDLE);

void Say(const std::string& text) {
    DWORD written = 0;
    WriteFile(Out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

HANDLE OpenConsole(const wchar_t* name) {
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

// The lines the console window shows, each without its trailing spaces.
std::string ScreenText() {
    const HANDLE output = OpenConsole(L"CONOUT$");
    CONSOLE_SCREEN_BUFFER_INFO info{};
    std::string text;
    if (output == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(output, &info)) {
        Say("no console to read\n");
        return text;
    }
    for (SHORT y = 0; y <= info.dwCursorPosition.Y && y < info.dwSize.Y; ++y) {
        std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
        DWORD got = 0;
        ReadConsoleOutputCharacterW(output, row.data(), static_cast<DWORD>(row.size()), COORD{0, y},
                                    &got);
        row.resize(got);
        // A row filled to the window's edge goes on in the next one.
        const bool full = !row.empty() && row.back() != L' ';
        while (!row.empty() && row.back() == L' ') row.pop_back();
        text += Utf8(row) + (full ? "" : "\n");
    }
    CloseHandle(output);
    return text;
}

// `text` typed on the console's keyboard, a line end or "|" as Enter.
void Type(const std::wstring& text) {
    const HANDLE input = OpenConsole(L"CONIN$");
    for (const wchar_t c : text) {
        const bool enter = c == L'\n' || c == L'|';
        INPUT_RECORD keys[2]{};
        for (int i = 0; i < 2; ++i) {
            keys[i].EventType = KEY_EVENT;
            keys[i].Event.KeyEvent.bKeyDown = i == 0;
            keys[i].Event.KeyEvent.wRepeatCount = 1;
            keys[i].Event.KeyEvent.wVirtualKeyCode = enter ? VK_RETURN : LOBYTE(VkKeyScanW(c));
            keys[i].Event.KeyEvent.wVirtualScanCode = enter ? 0x1C : 0;
            keys[i].Event.KeyEvent.uChar.UnicodeChar = enter ? L'\r' : c;
        }
        DWORD written = 0;
        WriteConsoleInputW(input, keys, 2, &written);
    }
    CloseHandle(input);
}

void PressEnter() { Type(L"\n"); }

// The settings of PROGRAM's manifest as the system's loader reads them.
void Settings(const wchar_t* program) {
    ACTCTXW context{};
    context.cbSize = sizeof context;
    context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    context.lpSource = program;
    context.lpResourceName = MAKEINTRESOURCEW(1);
    const HANDLE handle = CreateActCtxW(&context);
    if (handle == INVALID_HANDLE_VALUE) {
        Say("no manifest: error " + std::to_string(GetLastError()) + "\n");
        return;
    }
    const std::pair<const wchar_t*, const wchar_t*> settings[] = {
        {L"http://schemas.microsoft.com/SMI/2019/WindowsSettings", L"activeCodePage"},
        {L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"longPathAware"},
        {L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"},
        {L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"}};
    for (const auto& [space, name] : settings) {
        wchar_t value[256] = L"";
        SIZE_T written = 0;
        const bool found = QueryActCtxSettingsW(0, handle, space, name, value, 256, &written) != 0;
        Say(Utf8(name) + ": " + (found ? Utf8(value) : "(none)") + "\n");
    }
    ReleaseActCtx(handle);
}

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv != nullptr && argc == 3 && std::wstring(argv[1]) == L"icons") {
        Say("icons: " + std::to_string(ExtractIconExW(argv[2], -1, nullptr, nullptr, 0)) + "\n");
        return 0;
    }
    if (argv != nullptr && argc == 3 && std::wstring(argv[1]) == L"settings") {
        Settings(argv[2]);
        return 0;
    }
    if (argv == nullptr || argc < 4) {
        Say("usage: console-probe own|shared MILLISECONDS PROGRAM [ARG...]\n");
        return 2;
    }
    const bool own = std::wstring(argv[1]) == L"own";
    const DWORD wait = static_cast<DWORD>(_wtoi(argv[2]));
    int first = 3;
    std::wstring typed;
    if (argc > 5 && std::wstring(argv[3]) == L"--type") {
        typed = argv[4];
        first = 5;
    }
    std::wstring line;
    for (int i = first; i < argc; ++i)
        line += (i > first ? L" \"" : L"\"") + std::wstring(argv[i]) + L"\"";

    if (!own) {
        FreeConsole();
        if (!AllocConsole()) {
            Say("no console of the probe's own\n");
            return 1;
        }
    }
    STARTUPINFOW start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, own ? CREATE_NEW_CONSOLE : 0,
                        nullptr, nullptr, &start, &process)) {
        Say("cannot start the program: error " + std::to_string(GetLastError()) + "\n");
        return 1;
    }
    const bool running = WaitForSingleObject(process.hProcess, wait) == WAIT_TIMEOUT;
    // A console of its own is gone with the program: nothing is left to read.
    if (own && !running) {
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        Say("running: 0\nexit: " + std::to_string(code) + "\nscreen:\n");
        return 0;
    }
    if (own) {
        FreeConsole();
        if (!AttachConsole(process.dwProcessId)) {
            Say("running: " + std::to_string(running) + "\ncannot attach: error " +
                std::to_string(GetLastError()) + "\n");
            TerminateProcess(process.hProcess, 99);
            return 1;
        }
    }
    // A program that holds its console says so in a line of its own; the
    // screen is read once that line is there (or the program has ended).
    if (running) Type(typed);
    std::string screen = ScreenText();
    bool ended = false;
    for (int i = 0; i < 200 && running && screen.find(HoldLine) == std::string::npos; ++i) {
        if (WaitForSingleObject(process.hProcess, 100) != WAIT_TIMEOUT) {
            ended = true;
            break;
        }
        screen = ScreenText();
    }
    if (running && !ended) PressEnter();
    if (WaitForSingleObject(process.hProcess, 20000) == WAIT_TIMEOUT) {
        Say("the program did not end after Enter\n");
        TerminateProcess(process.hProcess, 99);
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    Say("running: " + std::to_string(running) + "\nended: " + std::to_string(ended) +
        "\nexit: " + std::to_string(code) + "\nscreen:\n" + screen);
    return 0;
}
