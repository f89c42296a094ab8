// The rescue folders: the user's, after the XDG base directory rules for user
// data, and a private one of the run's own in the temporary folder.
#include "platform/files/rescue_folder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

#include "platform/files/file_service.h"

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

// Makes `path` and every missing folder above it; true when it is a folder
// then, else false with the reason in `why`.
bool MakeFolders(const std::string& path, std::string& why) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            why = "cannot make " + part + ": " + std::strerror(errno);
            return false;
        }
        if (slash == std::string::npos) break;
    }
    if (IsFolder(path)) return true;
    why = path + " is not a folder";
    return false;
}

// A folder in a shared temp folder is used only when it is ours and closed to
// others (no link to one), so that no one can plant files or links in it.
bool IsPrivateFolder(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid() && (status.st_mode & 0077) == 0;
}

// The folder under the user's data folder, or "" when there is no such place.
std::string DataRescuePath() {
    std::string data = Environment("XDG_DATA_HOME");
    if (data.empty() || data.front() != '/') {
        const std::string home = Environment("HOME");
        data = home.empty() || home.front() != '/' ? std::string() : home + "/.local/share";
    }
    while (data.size() > 1 && data.back() == '/') data.pop_back();
    return data.empty() ? std::string() : data + "/mapedit/rescue";
}

std::string TempBase() {
    std::string temp = Environment("TMPDIR");
    if (temp.empty() || temp.front() != '/') temp = "/tmp";
    while (temp.size() > 1 && temp.back() == '/') temp.pop_back();
    return temp;
}

// "mapedit-rescue-UID-": the private temporary folders' names begin so.
std::string PrivatePrefix() { return "mapedit-rescue-" + std::to_string(::geteuid()) + "-"; }

// The run's private temporary folder, once made.
std::string MadeTempFolder;

}  // namespace

std::string DataRescueFolder(std::string& why) {
    const std::string data = DataRescuePath();
    if (data.empty()) {
        why = "neither XDG_DATA_HOME nor HOME names an absolute folder";
        return {};
    }
    // No folder is made through a link that the system's rule would refuse.
    if (CheckLinks(data) != 0) {
        why = "a symbolic link on its way is another user's, in a shared folder";
        return {};
    }
    return MakeFolders(data, why) ? data : std::string();
}

std::string PrivateTempFolder(std::string& why) {
    const std::string base = TempBase();
    if (!MadeTempFolder.empty() && MadeTempFolder.starts_with(base + "/") &&
        IsPrivateFolder(MadeTempFolder))
        return MadeTempFolder;
    std::string pattern = base + "/" + PrivatePrefix() + "XXXXXX";
    // mkdtemp makes a new folder of a random name, mode 0700, or fails: a
    // name someone else took first is never used.
    if (::mkdtemp(pattern.data()) == nullptr) {
        why = "cannot make a folder in " + base + ": " + std::strerror(errno);
        return {};
    }
    if (!IsPrivateFolder(pattern)) {
        why = pattern + " is not a private folder";
        return {};
    }
    MadeTempFolder = pattern;
    return pattern;
}

std::string RescueFolder() {
    std::string why;
    if (std::string data = DataRescueFolder(why); !data.empty()) return data;
    return PrivateTempFolder(why);
}

std::string RescueFolderPlaces() {
    return "$XDG_DATA_HOME, ~/.local/share nor the temporary folder";
}

std::string ExistingRescueFolder() {
    const std::string data = DataRescuePath();
    return !data.empty() && IsFolder(data) ? data : std::string();
}

std::vector<std::string> RescueCopyFolders() {
    std::vector<std::string> folders;
    if (std::string data = ExistingRescueFolder(); !data.empty()) folders.push_back(data);
    const std::string temp = TempBase();
    const std::string prefix = PrivatePrefix();
    DIR* dir = ::opendir(temp.c_str());
    if (dir == nullptr) return folders;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) continue;
        // Only ours and closed to others: a folder another user made under
        // such a name holds nothing this user wrote.
        const std::string folder = temp + "/" + std::string(name);
        if (IsPrivateFolder(folder)) folders.push_back(folder);
    }
    ::closedir(dir);
    return folders;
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
