// The headless display's clipboard: its own text for the run, or the file
// that MAPEDIT_CLIPBOARD names, so that tests can put text on it, read what
// a copy left and carry it from one run to the next.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/files/file_service.h"

namespace platform {

namespace {

// More than any map file in the writer's layout.
constexpr std::size_t ClipboardReadMax = 4 * 1024 * 1024;

std::string HeldText;

const char* ClipboardFile() {
    const char* path = std::getenv("MAPEDIT_CLIPBOARD");
    return path != nullptr && *path != '\0' ? path : nullptr;
}

}  // namespace

bool SetClipboardText(std::string_view text, std::string& failureReason) {
    failureReason.clear();
    if (const char* path = ClipboardFile(); path != nullptr) {
        const std::vector<std::uint8_t> bytes(text.begin(), text.end());
        const int error = WritePath(path, bytes, WriteRequest{});
        if (error != 0) {
            failureReason = "cannot write " + std::string(path) + ": " + FileErrorText(error, path);
            return false;
        }
    }
    HeldText = text;
    return true;
}

bool GetClipboardText(std::string& text, std::string& failureReason) {
    failureReason.clear();
    text.clear();
    const char* path = ClipboardFile();
    if (path == nullptr) {
        text = HeldText;
        return true;
    }
    std::vector<std::uint8_t> bytes;
    const FileRead read = ReadFileStart(path, ClipboardReadMax, bytes, nullptr);
    if (read.Error == DosFileNotFound) return true;  // nothing copied yet
    if (read.Error != 0) {
        failureReason = "cannot read " + std::string(path) + ": " +
                        (read.Why.empty() ? FileErrorText(read.Error, read.Path) : read.Why);
        return false;
    }
    if (read.More) {
        failureReason =
            std::string(path) + " is longer than " + std::to_string(ClipboardReadMax) + " bytes";
        return false;
    }
    text.assign(bytes.begin(), bytes.end());
    return true;
}

}  // namespace platform
