// Another program run to its end: CreateProcessW on a command line quoted
// as the C library's start-up takes it apart, then the wait for its end.
#include <windows.h>

#include <string>

#include "platform/files/win/wide_text.h"
#include "platform/process/child_program.h"

namespace platform {

namespace {

// One argument as the C run-time splits a command line: quoted when it holds
// a blank or a quote (or is empty); a quote and the backslashes before it,
// and the backslashes before the closing quote, doubled or escaped.
std::wstring QuotedArgument(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
    std::wstring quoted = L"\"";
    for (std::size_t i = 0;; ++i) {
        std::size_t backslashes = 0;
        while (i < arg.size() && arg[i] == L'\\') {
            ++backslashes;
            ++i;
        }
        if (i == arg.size()) {
            quoted.append(backslashes * 2, L'\\');
            break;
        }
        if (arg[i] == L'"') {
            quoted.append(backslashes * 2 + 1, L'\\');
        } else {
            quoted.append(backslashes, L'\\');
        }
        quoted.push_back(arg[i]);
    }
    quoted.push_back(L'"');
    return quoted;
}

}  // namespace

int RunChildProgram(std::span<const std::string> args, std::string& error) {
    if (args.empty()) {
        error = "no program named";
        return -1;
    }
    std::wstring line;
    for (const std::string& arg : args) {
        if (!line.empty()) line.push_back(L' ');
        line += QuotedArgument(WideFromUtf8(arg));
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
        error =
            "cannot start " + args[0] + " (Windows error " + std::to_string(GetLastError()) + ")";
        return -1;
    }
    CloseHandle(process.hThread);
    DWORD code = 0;
    const bool waited = WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
                        GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    if (!waited) {
        error = "cannot wait for " + args[0];
        return -1;
    }
    return static_cast<int>(code);
}

}  // namespace platform
