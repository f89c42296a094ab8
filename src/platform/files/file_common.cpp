// The parts of the file service that every files backend shares: the words
// for the DOS error numbers and the causes that need no look at the file, the
// backup's name, the two forms of the write service by DOS name, and the
// whole-file reads over the backend's ReadFileStart.
#include <cstdint>
#include <string>

#include "platform/files/file_service.h"
#include "platform/files/file_texts.h"

namespace platform {

std::string_view DosErrorText(int number) {
    switch (number) {
    case 0: return "no error";
    case DosFileNotFound: return "file not found";
    case DosPathNotFound: return "path not found";
    case DosTooManyOpenFiles: return "too many open files";
    case DosAccessDenied: return "access denied";
    case DosFileExists: return "file exists";
    case DosDiskFull: return "disk full";
    case DosWriteProtected: return "disk write-protected";
    case DosDriveNotReady: return "drive not ready";
    default: return "general failure";
    }
}

std::string PlainErrorText(int number) {
    switch (number) {
    case DosFileNotFound: return "it does not exist";
    case DosTooManyOpenFiles: return "too many files are open";
    case DosFileExists: return "a file of that name exists already";
    case DosDiskFull: return "the disk is full (or a size limit was reached)";
    case DosDriveNotReady: return "no device or medium is behind it";
    case HeapOverflow: return "there is not enough memory";
    default: return "the system reported an input/output failure";
    }
}

std::string ChangedOnDiskText(const std::string& path, const std::string& kept, bool sinceSaved) {
    return path + " had changed on disk since " +
           (sinceSaved ? "this run last saved it" : "it was loaded") +
           "; it is saved as asked, and " +
           (kept.empty() ? std::string("the version found on disk could not be kept")
                         : "the version found on disk is kept in " + kept);
}

namespace {

bool IsBak(std::string_view extension) {
    if (extension.size() != 3) return false;
    const char upper[] = {'B', 'A', 'K'};
    for (std::size_t i = 0; i < 3; ++i) {
        const char c = extension[i];
        if (c != upper[i] && c != upper[i] - 'A' + 'a') return false;
    }
    return true;
}

}  // namespace

std::string BackupName(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    // A dot that opens the name (".hidden") starts no extension.
    const bool hasExtension = dot != std::string_view::npos && dot > nameStart;
    if (!hasExtension || IsBak(path.substr(dot + 1))) return std::string(path) + ".BAK";
    return std::string(path.substr(0, dot)) + ".BAK";
}

std::string TypedNamePath(std::string_view typed) {
    return std::string(typed.substr(0, FileNameMax));
}

std::string KeptVersionName(std::string_view fileName, std::string_view what, std::string_view time,
                            int copy) {
    const std::size_t dot = fileName.rfind('.');
    const bool hasExtension = dot != std::string_view::npos && dot > 0;
    std::string_view stem = hasExtension ? fileName.substr(0, dot) : fileName;
    const std::string_view extension = hasExtension ? fileName.substr(dot) : std::string_view();
    // Room for the rest within the longest name a folder takes (255 bytes),
    // the stem cut at a character's start.
    constexpr std::size_t StemMax = 160;
    if (stem.size() > StemMax) {
        std::size_t cut = StemMax;
        while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;
        stem = stem.substr(0, cut);
    }
    std::string name = std::string(stem) + "-" + std::string(what) + "-" + std::string(time);
    if (copy > 1) name += "-" + std::to_string(copy);
    return name + std::string(extension.substr(0, 32));
}

int WriteWholeFile(std::string_view path, std::span<const std::uint8_t> bytes) {
    return WritePath(ResolveFileName(path), bytes, WriteRequest{});
}

int SaveWholeFile(std::string_view path, std::span<const std::uint8_t> bytes,
                  DocumentRecord& document) {
    WriteRequest request;
    request.Document = &document;
    document.ChangedLine.clear();
    return WritePath(ResolveFileName(path), bytes, request);
}

// A whole file is a start without a limit.
int ReadWholeFile(std::string_view path, std::vector<std::uint8_t>& bytes) {
    return ReadFileStart(path, SIZE_MAX, bytes).Error;
}

int ReadWholeFile(std::string_view path, std::vector<std::uint8_t>& bytes, FileStamp& stamp) {
    return ReadFileStart(path, SIZE_MAX, bytes, &stamp).Error;
}

}  // namespace platform
