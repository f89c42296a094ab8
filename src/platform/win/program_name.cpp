// The program's name on Windows: the name of its .exe file, without the
// folder and the extension, in UTF-8. Found once, on the first call, into a
// buffer of its own.
#include <windows.h>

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

}  // namespace

const char* ProgramName() {
    static const NameBuffer name = FindName();
    return name.Text;
}

}  // namespace platform
