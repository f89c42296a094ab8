// The file service's Linux calls in the browser's memory file system, which
// has neither renameat2 nor hard links, no extended attributes, and memory
// rather than a disk to fill.
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/files/posix_files.h"

namespace platform::posix {

// The program is the file system's only user and runs on one thread, so
// nothing can take the name between the look and the rename.
int RenameNoReplace(const std::string& from, const std::string& to) {
    struct stat taken {};
    if (::lstat(to.c_str(), &taken) == 0) return EEXIST;
    if (errno != ENOENT) return errno;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// No extended attributes to keep.
int CopyAttributes(const std::string&, int) { return 0; }

// Memory is taken as the file grows: nothing to reserve.
int ReserveSpace(int, std::size_t) { return 0; }

}  // namespace platform::posix
