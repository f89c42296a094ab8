// The rescue folder on Windows: the user's local application data, where
// Windows programs keep what is not to roam with the user.
#include <windows.h>

#include <string>

#include "platform/files/rescue_folder.h"
#include "platform/files/win/wide_text.h"

namespace platform {

namespace {

std::wstring Environment(const wchar_t* name) {
    wchar_t value[MAX_PATH * 2];
    const DWORD n = GetEnvironmentVariableW(name, value, MAX_PATH * 2);
    return n > 0 && n < MAX_PATH * 2 ? std::wstring(value, n) : std::wstring();
}

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// "C:\x" or "\\server\share\x": a path that does not depend on the current folder.
bool IsAbsolute(const std::wstring& path) {
    return (path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/')) ||
           (path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\');
}

std::wstring WithoutTrailingSeparator(std::wstring path) {
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
    return path;
}

// Makes `base`\mapedit\rescue and the folders between; true when it is a folder then.
bool MakeRescueFolders(const std::wstring& base, std::wstring& folder) {
    folder = base;
    for (const wchar_t* part : {L"mapedit", L"rescue"}) {
        folder += L'\\';
        folder += part;
        if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    }
    return IsFolder(folder);
}

}  // namespace

std::string RescueFolder() {
    std::wstring folder;
    const std::wstring local = WithoutTrailingSeparator(Environment(L"LOCALAPPDATA"));
    if (IsAbsolute(local) && IsFolder(local) && MakeRescueFolders(local, folder))
        return Utf8FromWide(folder);

    // The user's temp folder, which Windows keeps per user.
    wchar_t temp[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    if (n == 0 || n > MAX_PATH) return {};
    const std::wstring base = WithoutTrailingSeparator(std::wstring(temp, n));
    if (!IsAbsolute(base) || !MakeRescueFolders(base, folder)) return {};
    return Utf8FromWide(folder);
}

}  // namespace platform
