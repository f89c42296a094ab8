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

std::string ResolveFileName(std::string_view name, NameLength length) {
    std::string path(length == NameLength::Typed ? name.substr(0, FileNameMax) : name);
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

int ReadWholeFile(std::string_view name, std::vector<std::uint8_t>& bytes) {
    FileStamp stamp;
    return ReadWholeFile(name, bytes, stamp);
}

int ReadWholeFile(std::string_view name, std::vector<std::uint8_t>& bytes, FileStamp& stamp,
                  NameLength length) {
    const std::string path = ResolveFileName(name, length);
    bytes.clear();
    stamp = FileStamp{};
    if (const int refused = CheckLinks(path); refused != 0) return refused;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return NumberFor(errno, path);
    struct stat status {};
    if (::fstat(fd, &status) == 0) stamp = posix::StampOf(status);

    int err = 0;
    std::uint8_t chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;  // EISDIR for a folder: access denied
            break;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    const int closeErr = CloseChecked(fd);
    return DosErrorFromErrno(err != 0 ? err : closeErr);
}

}  // namespace platform
