// Files by DOS names on a Linux file system. Names ignore case and take '\' as
// a separator, as DOS did; failures come back as DOS error numbers. The
// writes are in safe_write.cpp.
#include "platform/files/file_service.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/files/file_texts.h"
#include "platform/files/posix_files.h"

namespace platform {

using posix::CloseChecked;
using posix::NumberFor;

int DosErrorFromErrno(int err) {
    switch (err) {
    case 0: return 0;
    case ENOENT: return DosFileNotFound;
    case ENOTDIR:  // a folder in the path is a file
    case ENAMETOOLONG:
    case ELOOP:  // a cycle of symbolic links: the path leads nowhere
        return DosPathNotFound;
    case EMFILE:
    case ENFILE: return DosTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:  // a folder opened as a file
    case ETXTBSY: return DosAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:  // past the largest file the system or a limit allows
        return DosDiskFull;
    case EROFS: return DosWriteProtected;
    case ENXIO:  // a device or pipe with nothing behind it
    case ENODEV:
    case ENOMEDIUM: return DosDriveNotReady;
    default:  // EIO and whatever else the system reports
        return DosGeneralFailure;
    }
}

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

// The entry of `folder` that matches `component` ignoring case; the first in
// byte order when several do, so that the same name always finds the same file.
// Empty when none matches or the folder cannot be listed.
std::string MatchInFolder(const std::string& folder, const std::string& component) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return {};
    std::string best;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view entryName = entry->d_name;
        if (SameIgnoringCase(entryName, component) && (best.empty() || entryName < best))
            best = entryName;
    }
    ::closedir(dir);
    return best;
}

}  // namespace

std::string ResolveFileName(std::string_view name) {
    std::string path(name);
    while (!path.empty() && path.back() == ' ') path.pop_back();
    std::replace(path.begin(), path.end(), '\\', '/');

    // Component by component: one that exists as spelt is kept, otherwise the
    // folder's entry that matches it ignoring case, otherwise it stays as spelt
    // (the open then fails with "file not found" or "path not found").
    std::string resolved;
    std::size_t start = 0;
    if (!path.empty() && path[0] == '/') {
        resolved = "/";
        start = 1;
    }
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string component = path.substr(start, end - start);
        const std::string folder = resolved.empty() ? "." : resolved;
        std::string chosen = component;
        if (!component.empty() && component != "." && component != ".." &&
            !Exists(resolved + component)) {
            const std::string match = MatchInFolder(folder, component);
            if (!match.empty()) chosen = match;
        }
        resolved += chosen;
        if (end == path.size()) break;
        resolved += '/';
        start = end + 1;
    }
    return resolved;
}

namespace {

// Why a path that CheckLinks refuses is not read or written.
constexpr const char* RefusedLinkText =
    "it is a symbolic link planted in a shared folder, not followed";

// What stands at `path` when it is not a regular file, in words.
std::string KindInWords(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a folder, not a file";
    if (S_ISFIFO(mode)) return "it is a named pipe (FIFO), not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a file";
    if (S_ISSOCK(mode)) return "it is a socket, not a file";
    return "it is not a regular file";
}

// The failure of an open or read as a DOS number and its words.
void Failed(FileRead& result, int err) {
    result.Error = NumberFor(err, result.Path);
    result.Why = FileErrorText(result.Error, result.Path);
}

}  // namespace

std::string FileErrorText(int number, const std::string& path) {
    switch (number) {
    case DosPathNotFound: {
        const std::string folder = posix::FolderOf(path);
        struct stat st;
        if (::stat(folder.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
            return folder + " is a file, not a folder";
        return "the folder " + folder + " does not exist";
    }
    case DosAccessDenied: {
        if (posix::IsRefusedLink(path)) return RefusedLinkText;
        struct stat st;
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return KindInWords(st.st_mode);
        return "access is denied (no permission for the file or its folder)";
    }
    case DosWriteProtected: return "the file system is read-only";
    default: return PlainErrorText(number);
    }
}

FileRead ReadFileStart(std::string_view name, std::size_t maxBytes,
                       std::vector<std::uint8_t>& bytes, FileStamp* stamp) {
    FileRead result;
    result.Path = ResolveFileName(name);
    bytes.clear();
    if (stamp != nullptr) *stamp = FileStamp{};
    if (const int refused = CheckLinks(result.Path); refused != 0) {
        result.Error = refused;
        result.Why = RefusedLinkText;
        return result;
    }
    // O_NONBLOCK: a named pipe is opened without waiting for a writer, and
    // refused with the rest below.
    const int fd = ::open(result.Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        Failed(result, errno);
        return result;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        Failed(result, errno);
        ::close(fd);
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.Error = DosAccessDenied;
        result.Why = KindInWords(st.st_mode);
        ::close(fd);
        return result;
    }
    if (stamp != nullptr) *stamp = posix::StampOf(st);

    // Memory that cannot be had ends the run with the report of error 203
    // (the run's ends set the allocator's handler for that).
    int err = 0;
    bytes.reserve(std::min<std::size_t>(maxBytes, static_cast<std::size_t>(st.st_size)));
    std::uint8_t chunk[65536];
    // One byte past the limit tells whether the file goes on.
    std::size_t wanted = maxBytes == SIZE_MAX ? maxBytes : maxBytes + 1;
    while (wanted > 0) {
        const ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, wanted));
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        if (n == 0) break;
        wanted -= static_cast<std::size_t>(n);
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    if (bytes.size() > maxBytes) {
        bytes.resize(maxBytes);
        result.More = true;
    }
    const int closeErr = CloseChecked(fd);
    if (err == 0) err = closeErr;
    if (err != 0) Failed(result, err);
    return result;
}

int CheckCanSave(std::string_view name, std::string& why) {
    const std::string path = ResolveFileName(name);
    if (const int refused = CheckLinks(path); refused != 0) {
        why = path + " is a symbolic link planted in a shared folder";
        return refused;
    }
    // What the name stands for once its links are followed, when it exists.
    struct stat st;
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (posix::NameOf(path).empty() || (exists && S_ISDIR(st.st_mode))) {
        why = path + " is a folder";
        return DosAccessDenied;
    }
    if (!exists && errno != ENOENT) {
        const int number = NumberFor(errno, path);
        why = FileErrorText(number, path);
        return number;
    }
    char* real = exists ? ::realpath(path.c_str(), nullptr) : nullptr;
    const std::string target = real != nullptr ? std::string(real) : path;
    std::free(real);
    const std::string folder = posix::FolderOf(target);
    struct stat folderStatus;
    if (::stat(folder.c_str(), &folderStatus) != 0 || !S_ISDIR(folderStatus.st_mode)) {
        why = FileErrorText(DosPathNotFound, target);
        return DosPathNotFound;
    }
    // Replacing needs the file's own write right; a new file the folder's.
    const std::string& checked = exists ? target : folder;
    if (::faccessat(AT_FDCWD, checked.c_str(), W_OK, AT_EACCESS) != 0) {
        const int number = DosErrorFromErrno(errno);
        if (number == DosWriteProtected) {
            why = "the file system of " + folder + " is read-only";
        } else if (exists) {
            why = "no permission to write " + target;
        } else {
            why = "no permission to create files in the folder " + folder;
        }
        return number;
    }
    return 0;
}

}  // namespace platform
