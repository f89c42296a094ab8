#pragma once
// A fresh folder for one test, removed with everything in it afterwards.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

struct TempFolder {
    std::filesystem::path Path;

    // A folder that cannot be made ends the test at once (the exception fails
    // it), so that nothing it writes lands in the folder the tests run in.
    TempFolder() {
        const char* base = std::getenv("TMPDIR");
        std::error_code ec;
        const std::filesystem::path parent = base != nullptr && *base != '\0'
                                                 ? std::filesystem::path(base)
                                                 : std::filesystem::temp_directory_path(ec);
        // A name of our own: create_directory fails on one that is taken.
        std::random_device random;
        for (int attempt = 0; attempt < 100 && Path.empty(); ++attempt) {
            const std::filesystem::path candidate =
                parent / ("mapedit-test-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate, ec)) Path = candidate;
        }
        if (Path.empty()) {
            throw std::runtime_error("cannot make a temporary folder in " + parent.string() + ": " +
                                     ec.message());
        }
        std::filesystem::permissions(Path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, ec);
    }

    ~TempFolder() {
        std::error_code ec;
        // A test may have taken rights away; give them back so that all of it goes.
        for (auto it = std::filesystem::recursive_directory_iterator(Path, ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_symlink(ec))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
        }
        std::filesystem::permissions(Path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(Path, ec);
    }

    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string operator/(const std::string& name) const { return (Path / name).string(); }
};

inline std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The same bytes as text, for comparing files with each other or with text.
inline std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void PutFile(const std::string& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

inline std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Names in a folder, sorted.
inline std::vector<std::string> Entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace testing_support
