// The rescue copy of a run's unsaved edits.
#include "flow/rescue.h"

#include <cstdint>
#include <vector>

#include "flow/ask_for_map.h"
#include "map/map_file.h"
#include "map/map_grid.h"
#include "platform/files/file_service.h"
#include "platform/files/rescue_folder.h"
#include "platform/run_error.h"

namespace flow {

namespace {

// The map file's bytes when editing began.
std::vector<std::uint8_t> MapAtStart;

// Copies of one name: 1 is the plain name, 2 to this get "-2" and onwards.
constexpr int RescueCopiesMax = 99;
constexpr std::size_t StemMax = 32;  // bytes of the map's name kept in the copy's

// The last part of the map's name, split before its extension ("LEVEL1", ".MAP").
void SplitName(std::string_view mapPath, std::string& stem, std::string& extension) {
    std::string path = platform::ResolveFileName(mapPath);
    const std::size_t slash = path.find_last_of("/\\");
    if (slash != std::string::npos) path.erase(0, slash + 1);
    const std::size_t dot = path.rfind('.');
    if (dot != std::string::npos && dot > 0) {
        extension = path.substr(dot);
        path.erase(dot);
    } else {
        extension = ".MAP";
    }
    if (path.empty()) path = "MAP";
    if (path.size() > StemMax) path.resize(StemMax);
    if (extension.size() > 8) extension = ".MAP";
    stem = path;
}

}  // namespace

void NoteMapAtStart() { MapAtStart = map::FormatMapFile(map::Grid); }

bool MapChanged() {
    // Against the last save of the run (Ctrl+S) when there was one.
    const std::vector<std::uint8_t> now = map::FormatMapFile(map::Grid);
    const std::vector<std::uint8_t>& saved = map::LastSavedMap();
    return now != (saved.empty() ? MapAtStart : saved);
}

std::string WriteRescueCopy(std::string& why) {
    const auto& name = flow::MapPath;
    const std::string folder = platform::RescueFolder();
    if (folder.empty()) {
        why = "no rescue folder can be made (neither under " + platform::RescueFolderPlaces() + ")";
        return {};
    }
    std::string stem;
    std::string extension;
    SplitName(name, stem, extension);
    const std::string base =
        platform::RescueFilePath(folder, stem + "-" + platform::LocalTimeStamp());
    const std::vector<std::uint8_t> bytes = map::FormatMapFile(map::Grid);
    for (int copy = 1; copy <= RescueCopiesMax; ++copy) {
        const std::string path =
            base + (copy == 1 ? std::string() : "-" + std::to_string(copy)) + extension;
        // Only a name not yet taken, so that no other file is ever replaced.
        platform::WriteRequest request;
        request.MustBeNew = true;
        const int number = platform::WritePath(path, bytes, request);
        if (number == platform::DosFileExists) continue;
        if (number != 0) {
            why = "cannot write " + path + ": " + platform::FileErrorText(number, path);
            return {};
        }
        return path;
    }
    why = "every name from " + base + extension + " on is taken";
    return {};
}

std::string RescueUnsavedMap() {
    if (!MapChanged()) return "the map was not changed in this run, so no edits are lost";
    std::string why;
    const std::string path = WriteRescueCopy(why);
    if (path.empty()) return "the edited map could not be kept: " + why;
    return "the edited map is kept in the rescue file " + path;
}

void TellOfNewerRescueCopies(std::string_view mapPath) {
    std::string stem;
    std::string extension;
    SplitName(mapPath, stem, extension);
    const std::string path = platform::ResolveFileName(mapPath);
    const std::string prefix = stem + "-";
    for (const std::string& copy : platform::RescueCopiesNewerThan(path, prefix)) {
        // Only "STEM-YYYYMMDD-..." : not the copies of a map named "STEM-2".
        const std::string rest = copy.substr(copy.find_last_of("/\\") + 1 + prefix.size());
        const bool stamped =
            rest.size() > 9 && rest[8] == '-' && rest.find_first_not_of("0123456789") == 8;
        if (!stamped) continue;
        platform::Tell("a rescue copy of a map named " + stem + extension +
                       ", newer than the file loaded, is kept in " + copy);
    }
}

}  // namespace flow
