// The rescue folders on Windows: the user's local application data, where
// Windows programs keep what is not to roam with the user, and a folder of
// the run's own in the user's temporary folder (which Windows keeps per user).
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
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

// The user's local application data folder, or "" when it is unknown.
std::wstring LocalBase() {
    const std::wstring local = WithoutTrailingSeparator(Environment(L"LOCALAPPDATA"));
    return IsAbsolute(local) && IsFolder(local) ? local : std::wstring();
}

// The user's temp folder, which Windows keeps per user; "" when it is unknown.
std::wstring TempBase() {
    wchar_t temp[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    if (n == 0 || n > MAX_PATH) return {};
    const std::wstring base = WithoutTrailingSeparator(std::wstring(temp, n));
    return IsAbsolute(base) ? base : std::wstring();
}

}  // namespace

std::string DataRescueFolder(std::string& why) {
    std::wstring folder;
    if (const std::wstring local = LocalBase(); !local.empty() && MakeRescueFolders(local, folder))
        return Utf8FromWide(folder);
    if (const std::wstring temp = TempBase(); !temp.empty() && MakeRescueFolders(temp, folder))
        return Utf8FromWide(folder);
    why = "no folder can be made under " + RescueFolderPlaces();
    return {};
}

std::string PrivateTempFolder(std::string& why) {
    static std::wstring made;
    const std::wstring base = TempBase();
    if (base.empty()) {
        why = "the temporary folder is unknown";
        return {};
    }
    if (!made.empty() && made.rfind(base + L"\\", 0) == 0 && IsFolder(made))
        return Utf8FromWide(made);
    // A new folder of a random name: CreateDirectoryW fails on a taken one.
    static constexpr wchar_t Letters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::uint64_t seed = GetTickCount64() ^ (std::uint64_t{GetCurrentProcessId()} << 32);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring folder = base + L"\\mapedit-rescue-";
        for (int i = 0; i < 6; ++i) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            folder += Letters[(seed >> 33) % 36];
        }
        if (CreateDirectoryW(folder.c_str(), nullptr)) {
            made = folder;
            return Utf8FromWide(folder);
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    why = "no folder can be made in " + Utf8FromWide(base);
    return {};
}

std::string RescueFolder() {
    std::string why;
    if (std::string data = DataRescueFolder(why); !data.empty()) return data;
    return PrivateTempFolder(why);
}

std::string RescueFolderPlaces() { return "%LOCALAPPDATA% nor the temporary folder"; }

std::string ExistingRescueFolder() {
    for (const std::wstring& base : {LocalBase(), TempBase()}) {
        if (base.empty()) continue;
        const std::wstring folder = base + L"\\mapedit\\rescue";
        if (IsFolder(folder)) return Utf8FromWide(folder);
    }
    return {};
}

std::vector<std::string> RescueCopyFolders() {
    std::vector<std::string> folders;
    if (std::string data = ExistingRescueFolder(); !data.empty()) folders.push_back(data);
    const std::wstring temp = TempBase();
    if (temp.empty()) return folders;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((temp + L"\\mapedit-rescue-*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return folders;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) continue;
        folders.push_back(Utf8FromWide(temp + L"\\" + found.cFileName));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return folders;
}

std::string LocalTimeStamp() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char text[32];
    std::snprintf(text, sizeof text, "%04u%02u%02u-%02u%02u%02u", now.wYear, now.wMonth, now.wDay,
                  now.wHour, now.wMinute, now.wSecond);
    return text;
}

std::string RescueFilePath(const std::string& folder, std::string_view name) {
    return folder + "\\" + std::string(name);
}

}  // namespace platform
