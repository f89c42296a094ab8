// The rescue folder, after the XDG base directory rules for user data.
#include "platform/files/rescue_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace platform {

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// Makes `path` and every missing folder above it; true when it is a folder then.
bool MakeFolders(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// A folder in a shared temp folder is used only when it is ours and closed to
// others, so that no one can plant files or links in it.
bool PrivateFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid() && (status.st_mode & 0077) == 0;
}

}  // namespace

std::string RescueFolder() {
    std::string data = Environment("XDG_DATA_HOME");
    if (data.empty() || data.front() != '/') {
        const std::string home = Environment("HOME");
        data = home.empty() || home.front() != '/' ? std::string() : home + "/.local/share";
    }
    while (data.size() > 1 && data.back() == '/') data.pop_back();
    if (!data.empty()) {
        const std::string folder = data + "/mapedit/rescue";
        if (MakeFolders(folder)) return folder;
    }

    std::string temp = Environment("TMPDIR");
    if (temp.empty() || temp.front() != '/') temp = "/tmp";
    while (temp.size() > 1 && temp.back() == '/') temp.pop_back();
    const std::string folder = temp + "/mapedit-rescue-" + std::to_string(::geteuid());
    return PrivateFolder(folder) ? folder : std::string();
}

}  // namespace platform
