// Files by DOS names on a Linux file system. Names ignore case and take '\' as
// a separator, as DOS did; failures come back as DOS error numbers; a save
// never leaves a half-written map where the old one was.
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

namespace platform {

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

// Folder part and name part of a path ("a/b/c" -> "a/b", "c"; "c" -> ".", "c").
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The number for a failure of `err` on `path`: a missing file whose folder is
// missing too is "path not found", as DOS told the two apart.
int NumberFor(int err, const std::string& path) {
    if (err == ENOENT) {
        struct stat st;
        const std::string folder = FolderOf(path);
        if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return DosPathNotFound;
    }
    return DosErrorFromErrno(err);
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

int CloseChecked(int fd) {
    // A failed close may still have released the descriptor: never retry it.
    return ::close(fd) == 0 ? 0 : errno;
}

// Writes all of `bytes`; a write that stores nothing is a full disk.
int WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return ENOSPC;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// The name after all symbolic links are followed, and what stands there.
struct SaveTarget {
    std::string Path;
    bool Exists = false;
    struct stat Status {};
};

// Follows symbolic links as the kernel would, up to its own limit of 40.
// Returns 0 or an errno value.
int FindTarget(const std::string& path, SaveTarget& target) {
    target.Path = path;
    for (int hops = 0; hops <= 40; ++hops) {
        if (::lstat(target.Path.c_str(), &target.Status) != 0) {
            if (errno != ENOENT) return errno;
            target.Exists = false;
            return 0;
        }
        if (!S_ISLNK(target.Status.st_mode)) {
            target.Exists = true;
            return 0;
        }
        char link[PATH_MAX];
        const ssize_t n = ::readlink(target.Path.c_str(), link, sizeof link);
        if (n < 0) return errno;
        if (static_cast<std::size_t>(n) >= sizeof link) return ENAMETOOLONG;
        std::string next(link, static_cast<std::size_t>(n));
        if (next.empty()) return ENOENT;
        // A relative link is read from the folder that holds the link.
        if (next[0] != '/' && target.Path.find('/') != std::string::npos)
            next = FolderOf(target.Path) + "/" + next;
        target.Path = next;
    }
    return ELOOP;
}

// A device, a pipe or a file with several names: truncated and written where it is.
int WriteInPlace(const SaveTarget& target, std::span<const std::uint8_t> bytes) {
    const int fd = ::open(target.Path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return NumberFor(errno, target.Path);
    int err = WriteAll(fd, bytes);
    // Only a file on a disk has anything to flush; a device would refuse it.
    if (err == 0 && S_ISREG(target.Status.st_mode) && ::fsync(fd) != 0) err = errno;
    const int closeErr = CloseChecked(fd);
    if (err == 0) err = closeErr;
    return DosErrorFromErrno(err);
}

// The permission bits a file created now gets (0666 less the umask).
mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Writes the new file beside the target and renames it over the target.
int WriteBeside(const SaveTarget& target, std::span<const std::uint8_t> bytes) {
    // Replacing a file the user may not write is refused as DOS refused it,
    // although the folder would allow a rename over it.
    if (target.Exists && ::faccessat(AT_FDCWD, target.Path.c_str(), W_OK, AT_EACCESS) != 0)
        return NumberFor(errno, target.Path);

    const std::string folder = FolderOf(target.Path);
    // ".NAME.XXXXXX": hidden, next to its target, and kept within a name's 255 bytes.
    std::string temp = folder + "/." + NameOf(target.Path).substr(0, 200) + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return NumberFor(errno, target.Path);

    const mode_t mode = target.Exists ? (target.Status.st_mode & 07777) : NewFileMode();
    int err = ::fchmod(fd, mode) == 0 ? 0 : errno;
    if (err == 0) err = WriteAll(fd, bytes);
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    const int closeErr = CloseChecked(fd);
    if (err == 0) err = closeErr;
    if (err == 0 && ::rename(temp.c_str(), target.Path.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(temp.c_str());
        return DosErrorFromErrno(err);
    }

    // The rename is on disk only once the folder is. A folder that cannot be
    // opened for reading (write and search rights only) cannot be flushed; the
    // file is in place then all the same.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return errno == EACCES ? 0 : DosErrorFromErrno(errno);
    err = ::fsync(dirFd) == 0 || errno == EINVAL ? 0 : errno;
    const int dirCloseErr = CloseChecked(dirFd);
    return DosErrorFromErrno(err != 0 ? err : dirCloseErr);
}

}  // namespace

std::string ResolveFileName(std::string_view name) {
    std::string path(name.substr(0, FileNameMax));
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
    case DosFileNotFound: return "it does not exist";
    case DosPathNotFound: {
        const std::string folder = FolderOf(path);
        struct stat st;
        if (::stat(folder.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
            return folder + " is a file, not a folder";
        return "the folder " + folder + " does not exist";
    }
    case DosTooManyOpenFiles: return "too many files are open";
    case DosAccessDenied: {
        struct stat st;
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return KindInWords(st.st_mode);
        return "access is denied (no permission for the file or its folder)";
    }
    case DosDiskFull: return "the disk is full (or a size limit was reached)";
    case DosWriteProtected: return "the file system is read-only";
    case DosDriveNotReady: return "no device or medium is behind it";
    case HeapOverflow: return "there is not enough memory";
    default: break;
    }
    return "the system reported an input/output failure";
}

FileRead ReadFileStart(std::string_view name, std::size_t maxBytes,
                       std::vector<std::uint8_t>& bytes) {
    FileRead result;
    result.Path = ResolveFileName(name);
    bytes.clear();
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

int ReadWholeFile(std::string_view name, std::vector<std::uint8_t>& bytes) {
    return ReadFileStart(name, SIZE_MAX, bytes).Error;
}

int ClaimNewFile(const std::string& path, bool& taken) {
    taken = false;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        taken = errno == EEXIST;
        return NumberFor(errno, path);
    }
    return DosErrorFromErrno(CloseChecked(fd));
}

void RemoveOwnFile(const std::string& path) { ::unlink(path.c_str()); }

int CheckCanSave(std::string_view name, std::string& why) {
    const std::string path = ResolveFileName(name);
    SaveTarget target;
    if (const int err = FindTarget(path, target); err != 0) {
        const int number = NumberFor(err, path);
        why = FileErrorText(number, path);
        return number;
    }
    const std::string folder = FolderOf(target.Path);
    struct stat st;
    if (NameOf(target.Path).empty() || (target.Exists && S_ISDIR(target.Status.st_mode))) {
        why = (target.Exists ? target.Path : path) + " is a folder";
        return DosAccessDenied;
    }
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        why = FileErrorText(DosPathNotFound, target.Path);
        return DosPathNotFound;
    }
    // Replacing needs the file's own write right; a new file the folder's.
    const std::string& checked = target.Exists ? target.Path : folder;
    if (::faccessat(AT_FDCWD, checked.c_str(), W_OK, AT_EACCESS) != 0) {
        const int number = DosErrorFromErrno(errno);
        if (number == DosWriteProtected) {
            why = "the file system of " + folder + " is read-only";
        } else if (target.Exists) {
            why = "no permission to write " + target.Path;
        } else {
            why = "no permission to create files in the folder " + folder;
        }
        return number;
    }
    return 0;
}

int WriteWholeFile(std::string_view name, std::span<const std::uint8_t> bytes) {
    return WriteFileAtPath(ResolveFileName(name), bytes);
}

int WriteFileAtPath(const std::string& path, std::span<const std::uint8_t> bytes) {
    SaveTarget target;
    const int err = FindTarget(path, target);
    if (err != 0) return NumberFor(err, path);
    // "" or a new name ending in '/' names no file that could be made.
    if (!target.Exists && NameOf(target.Path).empty()) return NumberFor(ENOENT, target.Path);

    const bool plainSingleFile =
        target.Exists && S_ISREG(target.Status.st_mode) && target.Status.st_nlink == 1;
    if (target.Exists && !plainSingleFile) return WriteInPlace(target, bytes);
    return WriteBeside(target, bytes);
}

}  // namespace platform
