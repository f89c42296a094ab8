#pragma once
// Helpers that the POSIX forms of the file service share: paths split into
// folder and name, DOS numbers for a failure on a path, checked writes.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <span>
#include <string>

#include "platform/files/file_service.h"

namespace platform::posix {

// Folder part and name part of a path ("a/b/c" -> "a/b", "c"; "c" -> ".", "c").
inline std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

inline std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The number for a failure of `err` on `path`: a missing file whose folder is
// missing too is "path not found", as DOS told the two apart.
inline int NumberFor(int err, const std::string& path) {
    if (err == ENOENT) {
        struct stat st;
        const std::string folder = FolderOf(path);
        if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return DosPathNotFound;
    }
    return DosErrorFromErrno(err);
}

// The calls only Linux has, with a form for the browser's memory file system
// (file_forms.cpp, web/file_forms.cpp). Each returns 0 or an errno value.
//
// Gives the file `from` the name `to` only while that name is free, in one
// step that no other writer can come between (EEXIST: the name is taken).
int RenameNoReplace(const std::string& from, const std::string& to);

// Copies every extended attribute of `from` onto the open file `fd`: the
// user's own ("user."), the POSIX ACLs ("system.posix_acl_access") and those
// of the system. A file system without them has none to copy.
int CopyAttributes(const std::string& from, int fd);

// Reserves room for `bytes` bytes of the open file `fd` without changing its
// size, where the file system can promise it (ENOSPC, EDQUOT, EFBIG: it cannot).
int ReserveSpace(int fd, std::size_t bytes);

// Whether CheckLinks would refuse `path` (a planted link on its way), asked
// without a line on standard error.
bool IsRefusedLink(const std::string& path);

inline int CloseChecked(int fd) {
    // A failed close may still have released the descriptor: never retry it.
    return ::close(fd) == 0 ? 0 : errno;
}

// Writes all of `bytes` from the file offset `at`, or where the descriptor
// stands when `at` is negative (a device or pipe, which has no offsets); a
// write that stores nothing is a full disk. Returns 0 or an errno value.
inline int WriteAll(int fd, std::span<const std::uint8_t> bytes, off_t at = -1) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = at < 0 ? ::write(fd, bytes.data() + done, bytes.size() - done)
                                 : ::pwrite(fd, bytes.data() + done, bytes.size() - done,
                                            at + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return ENOSPC;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

inline FileStamp StampOf(const struct stat& st) {
    FileStamp stamp;
    stamp.Known = true;
    stamp.Device = static_cast<std::uint64_t>(st.st_dev);
    stamp.Inode = static_cast<std::uint64_t>(st.st_ino);
    stamp.Size = static_cast<std::uint64_t>(st.st_size);
    stamp.ModifiedSeconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    stamp.ModifiedNanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    return stamp;
}

}  // namespace platform::posix
