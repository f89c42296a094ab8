// Where each rescue copy came from: a record beside the copy, and the search
// for the copies of one map file. Portable (std::filesystem, UTF-8 paths);
// the folders come from the system's form of rescue_folder.h.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/files/file_service.h"
#include "platform/files/rescue_folder.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

// The longest record read back: a path, with room.
constexpr std::size_t OriginRecordMax = 64 * 1024;

fs::path PathOf(std::string_view text) { return fs::path(std::u8string(text.begin(), text.end())); }

std::string TextOf(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The map file as the record names it: absolute, its folder with every link
// and "." or ".." resolved, so that one file has one name wherever it was
// opened from. The file itself need not exist (a new map).
std::string OriginOf(const std::string& mapPath) {
    std::error_code ec;
    fs::path path = fs::absolute(PathOf(mapPath), ec);
    if (ec) path = PathOf(mapPath);
    const fs::path folder = fs::weakly_canonical(path.parent_path(), ec);
    if (!ec) path = folder / path.filename();
    return TextOf(path.lexically_normal());
}

// The record's name for the copy `name`: ".NAME.from".
std::string RecordName(std::string_view name) { return "." + std::string(name) + ".from"; }

// "20240131-142501", maybe followed by "-N": a rescue copy's time stamp.
bool IsStamp(std::string_view text) {
    if (text.size() < 15 || text[8] != '-') return false;
    for (std::size_t i = 0; i < 15; ++i)
        if (i != 8 && (text[i] < '0' || text[i] > '9')) return false;
    text.remove_prefix(15);
    if (text.empty()) return true;
    if (text.size() < 2 || text[0] != '-') return false;
    return text.substr(1).find_first_not_of("0123456789") == std::string_view::npos;
}

// A record's text, or "" when it is no small regular file.
std::string ReadRecord(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec || !fs::is_regular_file(status) || fs::file_size(path, ec) > OriginRecordMax || ec)
        return {};
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Newer(const fs::path& copy, const fs::file_time_type& map) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(copy, ec))) return false;
    const fs::file_time_type time = fs::last_write_time(copy, ec);
    return !ec && time > map;
}

}  // namespace

int NoteRescueOrigin(const std::string& copy, const std::string& mapPath) {
    const std::size_t cut = copy.find_last_of("/\\");
    const std::string folder = cut == std::string::npos ? std::string() : copy.substr(0, cut + 1);
    const std::string name = cut == std::string::npos ? copy : copy.substr(cut + 1);
    const std::string origin = OriginOf(mapPath) + "\n";
    const std::vector<std::uint8_t> bytes(origin.begin(), origin.end());
    return WritePath(folder + RecordName(name), bytes, WriteRequest{});
}

std::vector<std::string> RescueCopiesNewerThan(const std::string& mapPath,
                                               std::string_view besidePrefix,
                                               std::string_view extension) {
    std::vector<std::string> newer;
    std::error_code ec;
    const fs::path map = PathOf(mapPath);
    const fs::file_time_type mapTime = fs::last_write_time(map, ec);
    if (ec) return newer;
    const std::string origin = OriginOf(mapPath);

    // The folders' copies, each by its record.
    for (const std::string& folder : RescueCopyFolders()) {
        for (auto it = fs::directory_iterator(PathOf(folder), ec); !ec && it != fs::end(it);
             it.increment(ec)) {
            const std::string name = TextOf(it->path().filename());
            if (name.size() < 7 || name[0] != '.' || !name.ends_with(".from")) continue;
            const std::string copyName = name.substr(1, name.size() - 6);
            if (ReadRecord(it->path()) != origin + "\n") continue;
            const fs::path copy = PathOf(folder) / PathOf(copyName);
            if (Newer(copy, mapTime)) newer.push_back(RescueFilePath(folder, copyName));
        }
        ec.clear();
    }

    // The copies beside the map, by their names.
    const fs::path besideFolder = PathOf(origin).parent_path();
    for (auto it = fs::directory_iterator(besideFolder, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        const std::string name = TextOf(it->path().filename());
        if (!name.starts_with(besidePrefix) || !name.ends_with(extension) ||
            name.size() < besidePrefix.size() + extension.size())
            continue;
        const std::string_view stamp = std::string_view(name).substr(
            besidePrefix.size(), name.size() - besidePrefix.size() - extension.size());
        if (IsStamp(stamp) && Newer(it->path(), mapTime)) newer.push_back(TextOf(it->path()));
    }
    std::sort(newer.begin(), newer.end());
    return newer;
}

}  // namespace platform
