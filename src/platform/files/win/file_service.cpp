// Files by DOS names on Windows. Windows takes DOS's names as they are (case
// ignored, '\' or '/' between folders) and reports DOS's error numbers; a save
// writes a new file beside the old one and swaps it in, so that a failure
// never leaves a half-written map where the old one was.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files/file_service.h"
#include "platform/files/win/wide_text.h"
#include "platform/files/win/win_errors.h"

namespace platform {

int DosErrorFromWin32(unsigned long error) {
    switch (error) {
    case ERROR_SUCCESS: return 0;
    case ERROR_FILE_NOT_FOUND: return DosFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:  // DOS's open said "path not found" for a drive that is not there
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY: return DosPathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES: return DosTooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:  // another program holds the file
    case ERROR_LOCK_VIOLATION:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_UNABLE_TO_REMOVE_REPLACED: return DosAccessDenied;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL: return DosDiskFull;
    default:
        // 19 to 31 are DOS's critical errors (19 write-protected ... 31
        // general failure), which the run-time library numbered from 150.
        if (error >= ERROR_WRITE_PROTECT && error <= ERROR_GEN_FAILURE)
            return static_cast<int>(error) + 131;
        return DosGeneralFailure;
    }
}

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The folder part of a path with its separator ("a\b\c" -> "a\b\"; "c" -> "").
std::wstring FolderOf(const std::wstring& path) {
    const auto last = std::find_if(path.rbegin(), path.rend(), IsSeparator);
    if (last != path.rend()) return path.substr(0, static_cast<std::size_t>(path.rend() - last));
    // "C:NAME" is NAME in drive C's current folder.
    if (path.size() >= 2 && path[1] == L':') return path.substr(0, 2);
    return {};
}

std::wstring NameOf(const std::wstring& path) { return path.substr(FolderOf(path).size()); }

struct Handle {
    HANDLE Value = INVALID_HANDLE_VALUE;
    explicit Handle(HANDLE h) : Value(h) {}
    Handle(Handle&& other) noexcept : Value(other.Value) { other.Value = INVALID_HANDLE_VALUE; }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (Value != INVALID_HANDLE_VALUE) CloseHandle(Value);
    }
    bool Valid() const { return Value != INVALID_HANDLE_VALUE; }
    // Closes now and says whether the close worked: a close can be the
    // first to report that the data did not reach the disk.
    DWORD Close() {
        const BOOL closed = CloseHandle(Value);
        Value = INVALID_HANDLE_VALUE;
        return closed ? ERROR_SUCCESS : GetLastError();
    }
};

// Writes all of `bytes`; a write that stores nothing is a full disk.
DWORD WriteAll(HANDLE file, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr)) return GetLastError();
        if (written == 0) return ERROR_DISK_FULL;
        done += written;
    }
    return ERROR_SUCCESS;
}

// What stands under a name now.
struct SaveTarget {
    std::wstring Path;  // the file itself, after any symbolic link
    bool Exists = false;
    DWORD Type = FILE_TYPE_UNKNOWN;
    DWORD Attributes = 0;
    DWORD Links = 1;
};

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

DWORD FindTarget(const std::wstring& path, SaveTarget& target) {
    target.Path = path;
    Handle probe(CreateFileW(path.c_str(), 0, ShareAll, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!probe.Valid()) {
        const DWORD err = GetLastError();
        if (err == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
        return err;
    }
    target.Exists = true;
    target.Type = GetFileType(probe.Value);
    if (target.Type != FILE_TYPE_DISK) return ERROR_SUCCESS;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(probe.Value, &info)) return GetLastError();
    target.Attributes = info.dwFileAttributes;
    target.Links = info.nNumberOfLinks;
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        // The name as it stands in its folder: a name typed in other case
        // replaces the file without renaming it.
        WIN32_FIND_DATAW found{};
        const HANDLE search = FindFirstFileW(path.c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            FindClose(search);
            target.Path = FolderOf(path) + found.cFileName;
        }
    } else {
        // A symbolic link: the new file goes beside the file it leads to.
        wchar_t final[MAX_PATH * 4];
        const DWORD n = GetFinalPathNameByHandleW(probe.Value, final, MAX_PATH * 4,
                                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0 || n >= MAX_PATH * 4)
            return n == 0 ? GetLastError() : ERROR_FILENAME_EXCED_RANGE;
        target.Path.assign(final, n);
    }
    return ERROR_SUCCESS;
}

// A device or a file with several names: written where it is, so that what
// it is stays as it was.
DWORD WriteInPlace(const SaveTarget& target, std::span<const std::uint8_t> bytes) {
    const bool disk = target.Type == FILE_TYPE_DISK;
    Handle file(CreateFileW(target.Path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            disk ? TRUNCATE_EXISTING : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr));
    if (!file.Valid()) return GetLastError();
    DWORD err = WriteAll(file.Value, bytes);
    if (err == ERROR_SUCCESS && disk && !FlushFileBuffers(file.Value)) err = GetLastError();
    const DWORD closeErr = file.Close();
    return err != ERROR_SUCCESS ? err : closeErr;
}

// A new file of our own beside `path`, not yet taken by anything else.
Handle MakeTempFile(const std::wstring& path, std::wstring& temp, DWORD& err) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        wchar_t suffix[32];
        const unsigned stamp = GetCurrentProcessId() * 7919u + GetTickCount() + ++counter;
        wsprintfW(suffix, L".~%06X", stamp & 0xFFFFFFu);
        temp = FolderOf(path) + NameOf(path).substr(0, 200) + suffix;
        Handle file(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.Valid()) return file;
        err = GetLastError();
        if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) break;
    }
    return Handle(INVALID_HANDLE_VALUE);
}

// Writes the new file beside the target, flushed, and swaps it in.
DWORD WriteBeside(const SaveTarget& target, std::span<const std::uint8_t> bytes) {
    std::wstring temp;
    DWORD err = ERROR_SUCCESS;
    Handle file = MakeTempFile(target.Path, temp, err);
    if (!file.Valid()) return err;
    err = WriteAll(file.Value, bytes);
    if (err == ERROR_SUCCESS && !FlushFileBuffers(file.Value)) err = GetLastError();
    const DWORD closeErr = file.Close();
    if (err == ERROR_SUCCESS) err = closeErr;
    if (err != ERROR_SUCCESS) {
        DeleteFileW(temp.c_str());
        return err;
    }

    if (target.Exists) {
        // ReplaceFileW keeps the old file's attributes, security and creation
        // time; the attributes are also set here, for the systems whose
        // ReplaceFileW does not (Wine).
        const DWORD kept =
            target.Attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                 FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
        SetFileAttributesW(temp.c_str(), kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL);
        if (ReplaceFileW(target.Path.c_str(), temp.c_str(), nullptr,
                         REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
            return ERROR_SUCCESS;
        err = GetLastError();
        // The old file is gone but the new one kept its temporary name: it is
        // the only copy now, so it is moved into place, never deleted.
        if (err == ERROR_UNABLE_TO_MOVE_REPLACEMENT) {
            if (MoveFileExW(temp.c_str(), target.Path.c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
                return ERROR_SUCCESS;
            return GetLastError();
        }
        DeleteFileW(temp.c_str());
        return err;
    }
    if (MoveFileExW(temp.c_str(), target.Path.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return ERROR_SUCCESS;
    err = GetLastError();
    DeleteFileW(temp.c_str());
    return err;
}

// The name as a full path: the swap of a new file for the old one is done
// by full paths, which every form of ReplaceFileW takes (Wine's takes no
// relative ones).
std::wstring FullPath(const std::wstring& path) {
    wchar_t full[MAX_PATH * 4];
    const DWORD n = GetFullPathNameW(path.c_str(), MAX_PATH * 4, full, nullptr);
    return n > 0 && n < MAX_PATH * 4 ? std::wstring(full, n) : path;
}

}  // namespace

std::string ResolveFileName(std::string_view name) {
    std::string path(name.substr(0, FileNameMax));
    while (!path.empty() && path.back() == ' ') path.pop_back();
    return path;
}

int ReadWholeFile(std::string_view name, std::vector<std::uint8_t>& bytes) {
    const std::wstring path = WideFromUtf8(ResolveFileName(name));
    bytes.clear();
    if (path.empty()) return DosFileNotFound;
    // A folder opened this way is refused with "access denied", as DOS did.
    Handle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.Valid()) return DosErrorFromWin32(GetLastError());

    DWORD err = ERROR_SUCCESS;
    std::vector<std::uint8_t> chunk(65536);
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.Value, chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr)) {
            err = GetLastError();
            // The end of a pipe or of the console's input is the end of the file.
            if (err == ERROR_BROKEN_PIPE || err == ERROR_HANDLE_EOF) err = ERROR_SUCCESS;
            break;
        }
        if (got == 0) break;
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
    }
    const DWORD closeErr = file.Close();
    return DosErrorFromWin32(err != ERROR_SUCCESS ? err : closeErr);
}

int WriteWholeFile(std::string_view name, std::span<const std::uint8_t> bytes) {
    const std::wstring typed = WideFromUtf8(ResolveFileName(name));
    if (typed.empty() || NameOf(typed).empty()) return DosErrorFromWin32(ERROR_FILE_NOT_FOUND);
    const std::wstring path = FullPath(typed);
    SaveTarget target;
    const DWORD err = FindTarget(path, target);
    if (err != ERROR_SUCCESS) return DosErrorFromWin32(err);
    if (target.Exists && target.Type == FILE_TYPE_DISK) {
        // A folder cannot be replaced; a read-only file is refused as DOS refused it.
        if ((target.Attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0)
            return DosAccessDenied;
        if (target.Links > 1) return DosErrorFromWin32(WriteInPlace(target, bytes));
    } else if (target.Exists) {
        return DosErrorFromWin32(WriteInPlace(target, bytes));
    }
    return DosErrorFromWin32(WriteBeside(target, bytes));
}

}  // namespace platform
