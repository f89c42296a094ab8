// The rescue folder, after the XDG base directory rules for user data.
#include "platform/files/rescue_folder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string_view>

namespace platform {

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

bool IsFolder(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Makes `path` and every missing folder above it; true when it is a folder then.
bool MakeFolders(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    return IsFolder(path);
}

// A folder in a shared temp folder is used only when it is ours and closed to
// others (no link to one), so that no one can plant files or links in it.
bool IsPrivateFolder(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid() && (status.st_mode & 0077) == 0;
}

// Makes `path` unless it exists; true when it is a private folder then.
bool MakePrivateFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return IsPrivateFolder(path);
}

// The folder under the user's data folder, or "" when there is no such place.
std::string DataRescueFolder() {
    std::string data = Environment("XDG_DATA_HOME");
    if (data.empty() || data.front() != '/') {
        const std::string home = Environment("HOME");
        data = home.empty() || home.front() != '/' ? std::string() : home + "/.local/share";
    }
    while (data.size() > 1 && data.back() == '/') data.pop_back();
    return data.empty() ? std::string() : data + "/mapedit/rescue";
}

std::string TempRescueFolder() {
    std::string temp = Environment("TMPDIR");
    if (temp.empty() || temp.front() != '/') temp = "/tmp";
    while (temp.size() > 1 && temp.back() == '/') temp.pop_back();
    return temp + "/mapedit-rescue-" + std::to_string(::geteuid());
}

}  // namespace

std::string RescueFolder() {
    const std::string data = DataRescueFolder();
    if (!data.empty() && MakeFolders(data)) return data;
    const std::string temp = TempRescueFolder();
    return MakePrivateFolder(temp) ? temp : std::string();
}

std::string RescueFolderPlaces() {
    return "$XDG_DATA_HOME, ~/.local/share nor the temporary folder";
}

std::string ExistingRescueFolder() {
    const std::string data = DataRescueFolder();
    if (!data.empty() && IsFolder(data)) return data;
    const std::string temp = TempRescueFolder();
    return IsPrivateFolder(temp) ? temp : std::string();
}

std::vector<std::string> RescueCopiesNewerThan(const std::string& path, std::string_view prefix) {
    std::vector<std::string> newer;
    struct stat map {};
    if (::stat(path.c_str(), &map) != 0) return newer;
    const std::string folder = ExistingRescueFolder();
    if (folder.empty()) return newer;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return newer;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.substr(0, prefix.size()) != prefix) continue;
        const std::string copy = RescueFilePath(folder, name);
        struct stat status {};
        if (::stat(copy.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
        const bool later = status.st_mtim.tv_sec > map.st_mtim.tv_sec ||
                           (status.st_mtim.tv_sec == map.st_mtim.tv_sec &&
                            status.st_mtim.tv_nsec > map.st_mtim.tv_nsec);
        if (later) newer.push_back(copy);
    }
    ::closedir(dir);
    std::sort(newer.begin(), newer.end());
    return newer;
}

std::string LocalTimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[32] = "00000000-000000";
    if (::localtime_r(&now, &local) != nullptr)
        std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

std::string RescueFilePath(const std::string& folder, std::string_view name) {
    return folder + "/" + std::string(name);
}

}  // namespace platform
