// The file service's calls that only Linux has: the rename that claims a
// free name, extended attributes, room reserved ahead of a write. The
// browser's forms are web/file_forms.cpp.
#include <fcntl.h>
#include <stdio.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files/posix_files.h"

namespace platform::posix {

namespace {

// The names of a file's extended attributes. Returns 0 or an errno value; a
// file system without them has none.
int AttributeNames(const std::string& path, std::vector<std::string>& names) {
    names.clear();
    std::vector<char> list;
    for (;;) {
        const ssize_t size = ::llistxattr(path.c_str(), nullptr, 0);
        if (size < 0) return errno == ENOTSUP ? 0 : errno;
        list.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::llistxattr(path.c_str(), list.data(), list.size());
        if (got >= 0) {
            list.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE) return errno;  // ERANGE: the list grew between the calls
    }
    for (std::size_t at = 0; at < list.size();) {
        const std::string name(list.data() + at);
        at += name.size() + 1;
        if (!name.empty()) names.push_back(name);
    }
    return 0;
}

}  // namespace

// Copies every extended attribute of `from` onto the open file `fd`: the
// user's own ("user."), the POSIX ACLs ("system.posix_acl_access") and those
// of the system. Returns 0 or an errno value.
int CopyAttributes(const std::string& from, int fd) {
    std::vector<std::string> names;
    if (const int err = AttributeNames(from, names); err != 0) return err;
    for (const std::string& name : names) {
        std::vector<char> value;
        ssize_t size = ::lgetxattr(from.c_str(), name.c_str(), nullptr, 0);
        if (size >= 0) {
            value.resize(static_cast<std::size_t>(size));
            size = ::lgetxattr(from.c_str(), name.c_str(), value.data(), value.size());
        }
        if (size < 0) return errno;
        if (::fsetxattr(fd, name.c_str(), value.data(), static_cast<std::size_t>(size), 0) == 0)
            continue;
        const int err = errno;
        // One the system set on its own already (a security label) counts as kept.
        std::vector<char> now(static_cast<std::size_t>(size) + 1);
        const ssize_t nowSize = ::fgetxattr(fd, name.c_str(), now.data(), now.size());
        if (nowSize != size || std::memcmp(now.data(), value.data(), value.size()) != 0) return err;
    }
    return 0;
}

int RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // A file system without renameat2's flag: a hard link is the same test.
    if (errno != EINVAL) return errno;
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
    return 0;
}

int ReserveSpace(int fd, std::size_t bytes) {
    return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes)) == 0 ? 0 : errno;
}

}  // namespace platform::posix
