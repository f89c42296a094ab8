// The current folder.
#include "platform/files/current_folder.h"

#include <filesystem>
#include <system_error>

namespace platform {

namespace {

// Paths are UTF-8 text in the program on every system.
std::filesystem::path PathOf(std::string_view text) {
    // Going through char8_t marks the bytes as UTF-8; a path built from plain char would be read
    // in the system's own narrow encoding, which on Windows is often a code page.
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string TextOf(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

bool AbsolutePath(std::string_view path, std::string& absolute, std::string& error) {
    std::error_code ec;
    const std::filesystem::path joined = std::filesystem::absolute(PathOf(path), ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    // Set only on success, so a failed call leaves the caller's `absolute` as it was.
    absolute = TextOf(joined);
    return true;
}

std::string ShownPath(std::string_view path) {
    std::string absolute;
    std::string error;
    if (path.empty() || !AbsolutePath(path, absolute, error)) return std::string(path);
    // Works on the text alone, without looking at links: "/maps/old/../a.map" becomes
    // "/maps/a.map".
    return TextOf(PathOf(absolute).lexically_normal());
}

std::string CurrentFolder() {
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    return ec ? std::string(".") : TextOf(here);
}

bool EnterFolder(std::string_view folder, std::string& error) {
    std::error_code ec;
    // The current folder belongs to the whole process, so relative paths used afterwards, on any
    // thread, start from the new one.
    std::filesystem::current_path(PathOf(folder), ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    return true;
}

}  // namespace platform
