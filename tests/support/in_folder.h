#pragma once
// Makes a folder the current one while it lives, and goes back after: for
// code under test that works with names relative to where it runs.
#include <filesystem>

namespace testing_support {

struct InFolder {
    std::filesystem::path Previous;

    explicit InFolder(const std::filesystem::path& folder)
        : Previous(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }

    ~InFolder() {
        std::error_code ec;
        std::filesystem::current_path(Previous, ec);
    }

    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;
};

}  // namespace testing_support
