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

std::string ShownPath(std::string_view path) {
    std::string absolute;
    std::string error;
    if (path.empty() || !AbsolutePath(path, absolute, error)) return std::string(path);
    return std::filesystem::path(absolute).lexically_normal().string();
}

std::string CurrentFolder() {
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    return ec ? std::string(".") : here.string();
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
