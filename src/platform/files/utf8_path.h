#pragma once
// A program's UTF-8 path as std::filesystem takes it, and back. Never through
// std::string's own constructor or .string(), which on Windows go through the
// system's code page and turn every name past ASCII into other characters.
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

inline std::filesystem::path PathFromUtf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace platform
