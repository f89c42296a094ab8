// Files by DOS names on Windows, and the write service. Windows takes DOS's
// names as they are (case ignored, '\' or '/' between folders) and reports
// DOS's error numbers. A write never destroys what was on disk:
//  - a file is replaced by a new file written beside it, flushed, and swapped
//    in by ReplaceFileW, which keeps the old file's attributes, security and
//    creation time;
//  - a file with several hard links, a file in a folder where no new file
//    can be made, and a device, are written in place, a file only after its
//    old contents are kept, and with them put back when the write fails;
//  - a map keeps the version its run loaded as NAME.BAK (made by the run's
//    first save that changes it, never replaced by a later one), or under a
//    time-stamped name in the rescue folder when its folder cannot hold it;
//    a version another program wrote meanwhile is kept under a time-stamped
//    name of its own; a save of the bytes the file holds writes nothing;
//  - temporary files are named as ours and held open without sharing while
//    written, so those of killed saves, which no one holds, are removed by
//    the next save of the same target.
// What POSIX has and Windows does not (owners and modes to carry, the
// protected-symlinks rule) has no counterpart here.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/files/file_service.h"
#include "platform/files/file_texts.h"
#include "platform/files/rescue_folder.h"
#include "platform/files/win/wide_text.h"
#include "platform/files/win/win_errors.h"
#include "platform/program_name.h"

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
    case ERROR_UNABLE_TO_REMOVE_REPLACED: return DosAccessDenied;
    case ERROR_FILE_EXISTS:  // 80, DOS's own number
    case ERROR_ALREADY_EXISTS: return DosFileExists;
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

std::string Reason(DWORD err) { return std::string(DosErrorText(DosErrorFromWin32(err))); }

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

// The name as a full path. The swap of a new file for the old one is done by
// full paths, which every ReplaceFileW takes (Wine's takes no relative ones).
std::wstring FullPath(const std::wstring& path) {
    wchar_t full[MAX_PATH * 4];
    const DWORD n = GetFullPathNameW(path.c_str(), MAX_PATH * 4, full, nullptr);
    return n > 0 && n < MAX_PATH * 4 ? std::wstring(full, n) : path;
}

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

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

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

// Reads the whole open file from where it stands. Returns a Windows error code.
DWORD ReadAll(HANDLE file, std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> chunk(65536);
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr)) {
            const DWORD err = GetLastError();
            // The end of a pipe or of the console's input is the end of the file.
            return err == ERROR_BROKEN_PIPE || err == ERROR_HANDLE_EOF ? ERROR_SUCCESS : err;
        }
        if (got == 0) return ERROR_SUCCESS;
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
    }
}

// What a save compares: the volume, the file's index on it, its size and the
// time of its last write (in 100 ns steps since 1601).
FileStamp StampOf(const BY_HANDLE_FILE_INFORMATION& info) {
    FileStamp stamp;
    stamp.Known = true;
    stamp.Device = info.dwVolumeSerialNumber;
    stamp.Inode = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    stamp.Size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    const std::uint64_t ticks = (std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                                info.ftLastWriteTime.dwLowDateTime;
    stamp.ModifiedSeconds = static_cast<std::int64_t>(ticks / 10000000);
    stamp.ModifiedNanoseconds = static_cast<std::int64_t>(ticks % 10000000) * 100;
    return stamp;
}

FileStamp StampOfPath(const std::wstring& path) {
    Handle file(CreateFileW(path.c_str(), 0, ShareAll, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file.Valid() || !GetFileInformationByHandle(file.Value, &info)) return {};
    return StampOf(info);
}

// What stands under a name now.
struct Target {
    std::wstring Path;  // the file itself: its name as in its folder, after any link
    bool Exists = false;
    DWORD Type = FILE_TYPE_UNKNOWN;
    DWORD Attributes = 0;
    DWORD Links = 1;
    FileStamp Stamp;
};

std::string Shown(const Target& target) { return Utf8FromWide(target.Path); }

DWORD FindTarget(const std::wstring& path, Target& target) {
    target.Path = path;
    Handle probe(CreateFileW(path.c_str(), 0, ShareAll, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!probe.Valid()) {
        const DWORD err = GetLastError();
        return err == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : err;
    }
    target.Exists = true;
    target.Type = GetFileType(probe.Value);
    if (target.Type != FILE_TYPE_DISK) return ERROR_SUCCESS;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(probe.Value, &info)) return GetLastError();
    target.Attributes = info.dwFileAttributes;
    target.Links = info.nNumberOfLinks;
    target.Stamp = StampOf(info);
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        // A symbolic link: the new file goes beside the file it leads to.
        wchar_t final[MAX_PATH * 4];
        const DWORD n = GetFinalPathNameByHandleW(probe.Value, final, MAX_PATH * 4,
                                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0 || n >= MAX_PATH * 4)
            return n == 0 ? GetLastError() : ERROR_FILENAME_EXCED_RANGE;
        target.Path.assign(final, n);
        return ERROR_SUCCESS;
    }
    // The name as it stands in its folder: a name typed in other case
    // replaces the file without renaming it.
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(path.c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        FindClose(search);
        target.Path = FolderOf(path) + found.cFileName;
    }
    return ERROR_SUCCESS;
}

// ---------------------------------------------------------------------------
// Temporary files

// Ours are "NAME.mapedit-XXXXXX", beside the file they become.
std::wstring TempPrefix(const std::wstring& path) {
    return FolderOf(path) + NameOf(path).substr(0, 200) + L".mapedit-";
}

// Removes the temporary files that killed saves of `path` left. One that a
// save is writing is held open without sharing, and its removal fails.
void RemoveStaleTemps(const std::wstring& path) {
    const std::wstring prefix = TempPrefix(path);
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((prefix + L"??????").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            DeleteFileW((FolderOf(path) + found.cFileName).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// A new file of our own beside `path`, not yet taken by anything else.
Handle MakeTemp(const std::wstring& path, std::wstring& temp, DWORD& err) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        wchar_t letters[16];
        const unsigned stamp = GetCurrentProcessId() * 7919u + GetTickCount() * 31u + ++counter;
        wsprintfW(letters, L"%06X", stamp & 0xFFFFFFu);
        temp = TempPrefix(path) + letters;
        Handle file(CreateFileW(temp.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.Valid()) return file;
        err = GetLastError();
        if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) break;
    }
    return Handle(INVALID_HANDLE_VALUE);
}

// Whether the folder of `path` refuses a new file (error 5, access denied):
// a file of our own is made there and removed at once.
bool FolderRefusesNewFiles(const std::wstring& path) {
    std::wstring temp;
    DWORD err = ERROR_SUCCESS;
    Handle probe = MakeTemp(path, temp, err);
    if (!probe.Valid()) return err == ERROR_ACCESS_DENIED;
    probe.Close();
    DeleteFileW(temp.c_str());
    return false;
}

// ---------------------------------------------------------------------------
// Backups

// The backup's name for a full path, by the rules every system shares.
std::wstring BackupPathOf(const std::wstring& path) {
    std::string slashed = Utf8FromWide(path);
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    std::wstring backup = WideFromUtf8(BackupName(slashed));
    std::replace(backup.begin(), backup.end(), L'/', L'\\');
    return backup;
}

// A copy of the file at `from` put under `path` by a temporary file moved
// over it, so that an old backup is replaced in one step.
DWORD PutCopy(const std::wstring& from, const std::wstring& path) {
    std::wstring temp;
    DWORD err = ERROR_SUCCESS;
    {
        Handle reserved = MakeTemp(path, temp, err);
        if (!reserved.Valid()) return err;
    }
    if (!CopyFileW(from.c_str(), temp.c_str(), FALSE) ||
        !MoveFileExW(temp.c_str(), path.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        err = GetLastError();
        DeleteFileW(temp.c_str());
        return err;
    }
    return ERROR_SUCCESS;
}

// `bytes` put under `path` by a temporary file moved there, flushed: over a
// file of that name, or, `mustBeNew`, only onto a free name.
DWORD PutBytes(std::span<const std::uint8_t> bytes, const std::wstring& path, bool mustBeNew) {
    RemoveStaleTemps(path);
    std::wstring temp;
    DWORD err = ERROR_SUCCESS;
    {
        Handle file = MakeTemp(path, temp, err);
        if (!file.Valid()) return err;
        err = WriteAll(file.Value, bytes);
        if (err == ERROR_SUCCESS && !FlushFileBuffers(file.Value)) err = GetLastError();
        const DWORD closeErr = file.Close();
        if (err == ERROR_SUCCESS) err = closeErr;
    }
    const DWORD how =
        mustBeNew ? MOVEFILE_WRITE_THROUGH : MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    if (err == ERROR_SUCCESS && !MoveFileExW(temp.c_str(), path.c_str(), how)) err = GetLastError();
    if (err != ERROR_SUCCESS) DeleteFileW(temp.c_str());
    return err;
}

// `bytes` put in `folder` (ending in its separator) under KeptVersionName,
// on the first name of the series that is free. Its path, or "".
std::wstring PutNewCopy(const std::wstring& folder, const std::wstring& fileName,
                        std::string_view what, std::span<const std::uint8_t> bytes, DWORD& err) {
    const std::string time = LocalTimeStamp();
    for (int copy = 1; copy <= 100000; ++copy) {
        const std::wstring path =
            folder + WideFromUtf8(KeptVersionName(Utf8FromWide(fileName), what, time, copy));
        err = PutBytes(bytes, path, true);
        if (err == ERROR_SUCCESS) return path;
        if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) return {};
    }
    return {};
}

// Keeps `bytes`, a version of `target`, under a name of its own that no
// save replaces: beside it, or failing that in the rescue folder. Where, or "".
std::string KeepVersion(const Target& target, std::string_view what,
                        std::span<const std::uint8_t> bytes) {
    DWORD err = ERROR_SUCCESS;
    std::wstring kept = PutNewCopy(FolderOf(target.Path), NameOf(target.Path), what, bytes, err);
    const std::string rescue = kept.empty() ? RescueFolder() : std::string();
    if (!rescue.empty())
        kept = PutNewCopy(WideFromUtf8(rescue) + L"\\", NameOf(target.Path), what, bytes, err);
    return Utf8FromWide(kept);
}

// Keeps the version of `target` that a run's first save replaces (`old`,
// or the file itself when null) as the run's backup beside it, or failing
// that in the rescue folder under a time-stamped name, with a line on
// standard error. Where it went, or "" when nowhere.
std::string KeepBackup(const Target& target, const std::vector<std::uint8_t>* old) {
    const std::wstring backup = BackupPathOf(target.Path);
    RemoveStaleTemps(backup);
    const DWORD err = old == nullptr ? PutCopy(target.Path, backup) : PutBytes(*old, backup, false);
    if (err == ERROR_SUCCESS) return Utf8FromWide(backup);
    std::vector<std::uint8_t> read;
    if (old == nullptr) {
        Handle file(CreateFileW(target.Path.c_str(), GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.Valid() && ReadAll(file.Value, read) == ERROR_SUCCESS) old = &read;
    }
    const std::string rescue = old == nullptr ? std::string() : RescueFolder();
    if (!rescue.empty()) {
        DWORD rescueErr = ERROR_SUCCESS;
        const std::wstring elsewhere =
            PutNewCopy(WideFromUtf8(rescue) + L"\\", NameOf(backup), "backup", *old, rescueErr);
        if (!elsewhere.empty()) {
            Tell("the backup of " + Shown(target) + " cannot be made beside it (" + Reason(err) +
                 "); the version from before this run is kept in " + Utf8FromWide(elsewhere));
            return Utf8FromWide(elsewhere);
        }
    }
    Tell("no backup of " + Shown(target) + " could be made (" + Reason(err) +
         "), neither beside it nor in the rescue folder");
    return {};
}

// Before a document's file is replaced (`found` its contents, null when
// unread): a version another program wrote since the run last read or wrote
// it kept under a name of its own, and at the run's first save that changes
// the file the run's backup, the version loaded.
void BeforeReplacing(const Target& target, const WriteRequest& request,
                     const std::vector<std::uint8_t>* found) {
    if (request.Document == nullptr) return;
    DocumentRecord& document = *request.Document;
    const bool changed = document.Stamp.Known && target.Stamp != document.Stamp;
    if (changed) {
        const std::string kept =
            found == nullptr ? std::string() : KeepVersion(target, "found", *found);
        if (!kept.empty()) document.Found.push_back(kept);
        document.ChangedLine = ChangedOnDiskText(Shown(target), kept, document.Written);
        Tell(document.ChangedLine);
        // Kept (or told lost) once: a save that fails and is tried again does not keep it twice.
        document.Stamp = target.Stamp;
    }
    if (document.BackupDone) return;
    document.BackupDone = true;
    if (!changed) {
        document.Backup = KeepBackup(target, nullptr);
    } else if (!document.Loaded.empty()) {
        // The version loaded is no longer on disk; the run still holds it.
        document.Backup = KeepBackup(target, &document.Loaded);
    }
}

void AfterWriting(const Target& target, const WriteRequest& request) {
    if (request.Document == nullptr) return;
    request.Document->Stamp = StampOfPath(target.Path);
    request.Document->Written = true;
    request.Document->BackupDone = true;  // a new file had no version to keep
}

// ---------------------------------------------------------------------------
// The ways of writing

// The new contents in a temporary file of ours beside the target, flushed and
// closed; nothing is left behind when that fails.
DWORD WriteTemp(const Target& target, std::span<const std::uint8_t> bytes, std::wstring& temp) {
    RemoveStaleTemps(target.Path);
    DWORD err = ERROR_SUCCESS;
    Handle file = MakeTemp(target.Path, temp, err);
    // A hundred taken temporary names are no taken target name.
    if (!file.Valid())
        return err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS ? ERROR_GEN_FAILURE : err;
    err = WriteAll(file.Value, bytes);
    if (err == ERROR_SUCCESS && !FlushFileBuffers(file.Value)) err = GetLastError();
    const DWORD closeErr = file.Close();
    if (err == ERROR_SUCCESS) err = closeErr;
    if (err != ERROR_SUCCESS) DeleteFileW(temp.c_str());
    return err;
}

// A name not yet taken: the file is made under a temporary name and then
// given its own, so that no one ever sees half of it. A name that must be new
// is taken only if still free, in one step.
DWORD WriteNew(const Target& target, std::span<const std::uint8_t> bytes,
               const WriteRequest& request) {
    std::wstring temp;
    DWORD err = WriteTemp(target, bytes, temp);
    if (err != ERROR_SUCCESS) return err;
    const DWORD how = request.MustBeNew ? MOVEFILE_WRITE_THROUGH
                                        : MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    if (!MoveFileExW(temp.c_str(), target.Path.c_str(), how)) {
        err = GetLastError();
        DeleteFileW(temp.c_str());
        return err;
    }
    AfterWriting(target, request);
    return ERROR_SUCCESS;
}

// A device (NUL, CON, a pipe): simply written, for what it is stays as it was.
DWORD WriteDevice(const Target& target, std::span<const std::uint8_t> bytes) {
    Handle file(CreateFileW(target.Path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) return GetLastError();
    const DWORD err = WriteAll(file.Value, bytes);
    const DWORD closeErr = file.Close();
    return err != ERROR_SUCCESS ? err : closeErr;
}

// Rewrites the open file from its start with `bytes`, cut to their length, flushed.
DWORD Overwrite(HANDLE file, std::span<const std::uint8_t> bytes) {
    if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        return GetLastError();
    DWORD err = WriteAll(file, bytes);
    if (err == ERROR_SUCCESS && !SetEndOfFile(file)) err = GetLastError();
    if (err == ERROR_SUCCESS && !FlushFileBuffers(file)) err = GetLastError();
    return err;
}

// A file with several hard links, or in a folder that takes no new file:
// written where it is, so that every name keeps showing the same file, after
// its old contents are kept. A write that
// fails puts them back.
DWORD WriteInPlace(const Target& target, std::span<const std::uint8_t> bytes,
                   const WriteRequest& request) {
    Handle file(CreateFileW(target.Path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) return GetLastError();
    std::vector<std::uint8_t> old;
    DWORD err = ReadAll(file.Value, old);
    if (err != ERROR_SUCCESS) return err;
    BeforeReplacing(target, request, &old);
    err = Overwrite(file.Value, bytes);
    if (err != ERROR_SUCCESS) {
        const bool putBack = Overwrite(file.Value, old) == ERROR_SUCCESS;
        Tell("writing " + Shown(target) + " in place failed (" + Reason(err) + ")" +
             (putBack ? "; its old contents are put back"
                      : " and its old contents could not be put back"));
        return err;
    }
    err = file.Close();
    if (err == ERROR_SUCCESS) AfterWriting(target, request);
    return err;
}

// A file replaced by a new one written beside it and swapped in.
DWORD ReplaceBeside(const Target& target, std::span<const std::uint8_t> bytes,
                    const WriteRequest& request, const std::vector<std::uint8_t>* found) {
    std::wstring temp;
    DWORD err = WriteTemp(target, bytes, temp);
    if (err != ERROR_SUCCESS) return err;
    // ReplaceFileW keeps the old file's attributes, security and creation
    // time; the attributes are also set here, for the systems whose
    // ReplaceFileW does not (Wine).
    const DWORD kept =
        target.Attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                             FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    SetFileAttributesW(temp.c_str(), kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL);

    BeforeReplacing(target, request, found);
    if (ReplaceFileW(target.Path.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                     nullptr, nullptr)) {
        AfterWriting(target, request);
        return ERROR_SUCCESS;
    }
    err = GetLastError();
    // The old file is gone but the new one kept its temporary name: it is
    // the only copy now, so it is moved into place, never deleted.
    if (err == ERROR_UNABLE_TO_MOVE_REPLACEMENT) {
        if (!MoveFileExW(temp.c_str(), target.Path.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            err = GetLastError();
            Tell("the new " + Shown(target) + " could not be given its name (" + Reason(err) +
                 "); it is kept as " + Utf8FromWide(temp));
            return err;
        }
        AfterWriting(target, request);
        return ERROR_SUCCESS;
    }
    DeleteFileW(temp.c_str());
    return err;
}

}  // namespace

std::string ResolveFileName(std::string_view name) {
    std::string path(name);
    while (!path.empty() && path.back() == ' ') path.pop_back();
    return path;
}

namespace {

// What an open handle that is no file on disk stands for, in words.
std::string KindInWords(DWORD type) {
    switch (type) {
    case FILE_TYPE_CHAR: return "it is a device, not a file";
    case FILE_TYPE_PIPE: return "it is a named pipe, not a file";
    default: return "it is not a regular file";
    }
}

bool IsFolderPath(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The folder part of a path without its last separator (a drive's root
// keeps it), "." for the current folder: as a message shows it, and as the
// system finds a file that stands where the folder should.
std::wstring FolderPart(const std::wstring& path) {
    std::wstring folder = FolderOf(path);
    while (folder.size() > 1 && IsSeparator(folder.back()) && folder[folder.size() - 2] != L':')
        folder.pop_back();
    return folder.empty() ? std::wstring(L".") : folder;
}

std::string ShownFolder(const std::wstring& path) { return Utf8FromWide(FolderPart(path)); }

// The failure of an open or read as a DOS number and its words.
void Failed(FileRead& result, DWORD err) {
    result.Error = DosErrorFromWin32(err);
    result.Why = FileErrorText(result.Error, result.Path);
}

}  // namespace

std::string FileErrorText(int number, const std::string& pathText) {
    const std::wstring path = WideFromUtf8(pathText);
    switch (number) {
    case DosPathNotFound: {
        const DWORD attributes = GetFileAttributesW(FolderPart(path).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            return ShownFolder(path) + " is a file, not a folder";
        return "the folder " + ShownFolder(path) + " does not exist";
    }
    case DosAccessDenied: {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return "it is a folder, not a file";
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
            return "the file is read-only";
        return "access is denied (no permission for the file or its folder, or another "
               "program holds the file)";
    }
    case DosWriteProtected: return "the disk is write-protected";
    default: return PlainErrorText(number);
    }
}

FileRead ReadFileStart(std::string_view name, std::size_t maxBytes,
                       std::vector<std::uint8_t>& bytes, FileStamp* stamp) {
    FileRead result;
    result.Path = ResolveFileName(name);
    bytes.clear();
    if (stamp != nullptr) *stamp = FileStamp{};
    const std::wstring path = WideFromUtf8(result.Path);
    if (path.empty()) {
        Failed(result, ERROR_FILE_NOT_FOUND);
        return result;
    }
    // A folder is refused with "access denied", as DOS did.
    if (IsFolderPath(path)) {
        result.Error = DosAccessDenied;
        result.Why = "it is a folder, not a file";
        return result;
    }
    // Opening a device or a pipe does not wait; it is refused below, before
    // anything is read from it.
    Handle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.Valid()) {
        Failed(result, GetLastError());
        return result;
    }
    const DWORD type = GetFileType(file.Value);
    if (type != FILE_TYPE_DISK) {
        result.Error = DosAccessDenied;
        result.Why = KindInWords(type);
        return result;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file.Value, &info)) {
        Failed(result, GetLastError());
        return result;
    }
    if (stamp != nullptr) *stamp = StampOf(info);

    // Memory that cannot be had ends the run with the report of error 203
    // (the run's ends set the allocator's handler for that).
    const std::uint64_t size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(maxBytes, size)));
    DWORD err = ERROR_SUCCESS;
    std::vector<std::uint8_t> chunk(65536);
    // One byte past the limit tells whether the file goes on.
    std::size_t wanted = maxBytes == SIZE_MAX ? maxBytes : maxBytes + 1;
    while (wanted > 0) {
        DWORD got = 0;
        const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(chunk.size(), wanted));
        if (!ReadFile(file.Value, chunk.data(), ask, &got, nullptr)) {
            err = GetLastError();
            if (err == ERROR_HANDLE_EOF) err = ERROR_SUCCESS;
            break;
        }
        if (got == 0) break;
        wanted -= got;
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
    }
    if (bytes.size() > maxBytes) {
        bytes.resize(maxBytes);
        result.More = true;
    }
    const DWORD closeErr = file.Close();
    if (err == ERROR_SUCCESS) err = closeErr;
    if (err != ERROR_SUCCESS) Failed(result, err);
    return result;
}

int CheckCanSave(std::string_view name, std::string& why) {
    const std::string shown = ResolveFileName(name);
    const std::wstring typed = WideFromUtf8(shown);
    if (typed.empty() || NameOf(typed).empty() || IsFolderPath(typed)) {
        why = shown + " is a folder";
        return DosAccessDenied;
    }
    const std::wstring path = FullPath(typed);
    Target target;
    if (const DWORD err = FindTarget(path, target); err != ERROR_SUCCESS) {
        const int number = DosErrorFromWin32(err);
        why = FileErrorText(number, shown);
        return number;
    }
    if (!IsFolderPath(FolderPart(target.Path))) {
        why = FileErrorText(DosPathNotFound, Utf8FromWide(target.Path));
        return DosPathNotFound;
    }
    // A device takes what is written as it is.
    if (target.Exists && target.Type != FILE_TYPE_DISK) return 0;
    if (target.Exists) {
        if ((target.Attributes & FILE_ATTRIBUTE_READONLY) != 0) {
            why = Shown(target) + " is read-only";
            return DosAccessDenied;
        }
        // Replacing needs the file's own write right.
        Handle file(CreateFileW(target.Path.c_str(), GENERIC_WRITE, ShareAll, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.Valid()) {
            const DWORD err = GetLastError();
            why = "no permission to write " + Shown(target) + " (" + Reason(err) + ")";
            return DosErrorFromWin32(err);
        }
        return 0;
    }
    // A new file needs the folder's: a file of our own is made there and removed.
    std::wstring temp;
    DWORD err = ERROR_SUCCESS;
    {
        Handle probe = MakeTemp(target.Path, temp, err);
        if (probe.Valid()) {
            probe.Close();
            DeleteFileW(temp.c_str());
            return 0;
        }
    }
    const int number = DosErrorFromWin32(err);
    if (number == DosWriteProtected) {
        why = "the disk of " + ShownFolder(target.Path) + " is write-protected";
    } else {
        why = "no permission to create files in the folder " + ShownFolder(target.Path) + " (" +
              Reason(err) + ")";
    }
    return number;
}

// The Windows form keeps no record of its in-place saves: nothing to mend.
void MendUnfinishedSave(std::string_view) {}

// Windows follows no rule like the kernel's protected symlinks: nothing to refuse.
int CheckLinks(std::string_view) { return 0; }

int WritePath(std::string_view pathText, std::span<const std::uint8_t> bytes,
              const WriteRequest& request) {
    const std::wstring typed = WideFromUtf8(pathText);
    if (typed.empty() || NameOf(typed).empty()) return DosErrorFromWin32(ERROR_FILE_NOT_FOUND);
    const std::wstring path = FullPath(typed);
    // A name that must be new is never followed through a link either.
    if (request.MustBeNew && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        return DosFileExists;
    Target target;
    DWORD err = FindTarget(path, target);
    if (err != ERROR_SUCCESS) return DosErrorFromWin32(err);
    // Taken meanwhile: the claim is MoveFileExW's, never a replace.
    if (request.MustBeNew && target.Exists) return DosFileExists;
    if (!target.Exists) return DosErrorFromWin32(WriteNew(target, bytes, request));
    if (target.Type != FILE_TYPE_DISK) return DosErrorFromWin32(WriteDevice(target, bytes));
    // A folder cannot be replaced; a read-only file is refused as DOS refused it.
    if ((target.Attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0)
        return DosAccessDenied;
    if (request.Document != nullptr) request.Document->LastWroteNothing = false;
    // A document that holds these bytes already is left as it is, and so is its backup.
    std::vector<std::uint8_t> found;
    bool foundRead = false;
    if (request.Document != nullptr) {
        Handle file(CreateFileW(target.Path.c_str(), GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        foundRead = file.Valid() && ReadAll(file.Value, found) == ERROR_SUCCESS;
        // Its stamp stays: had another program written these bytes, the
        // version loaded is still to be kept by the next save that changes it.
        if (foundRead && std::equal(found.begin(), found.end(), bytes.begin(), bytes.end())) {
            request.Document->LastWroteNothing = true;
            return 0;
        }
    }
    // In place too, as on Linux: a file in a folder where no new file can be
    // made (its backup then goes to the rescue folder).
    if (target.Links > 1 || FolderRefusesNewFiles(target.Path))
        return DosErrorFromWin32(WriteInPlace(target, bytes, request));
    return DosErrorFromWin32(ReplaceBeside(target, bytes, request, foundRead ? &found : nullptr));
}

}  // namespace platform
