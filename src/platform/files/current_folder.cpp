// The current folder.
#include "platform/files/current_folder.h"

#include <filesystem>
#include <system_error>

namespace platform {

bool AbsolutePath(std::string_view path, std::string& absolute, std::string& error) {
    std::error_code ec;
    const std::filesystem::path joined = std::filesystem::absolute(std::filesystem::path(path), ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    absolute = joined.string();
    return true;
}

bool EnterFolder(std::string_view folder, std::string& error) {
    std::error_code ec;
    std::filesystem::current_path(std::filesystem::path(folder), ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    return true;
}

}  // namespace platform
