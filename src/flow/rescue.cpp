// The rescue copy of a run's unsaved edits.
#include "flow/rescue.h"

#include <cstdint>
#include <vector>

#include "map/map_file.h"
#include "map/map_grid.h"
#include "map/open_map.h"
#include "platform/files/current_folder.h"
#include "platform/files/file_service.h"
#include "platform/files/rescue_folder.h"
#include "platform/run_error.h"

namespace flow {

namespace {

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

namespace {

// The map file's folder, where the second place's copy goes.
std::string FolderOfMap(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) return ".";
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

// Writes `bytes` under the first free name of `base`, `base-2`, `base-3`
// and on (no end to them), each followed by `extension`. Each name is taken
// by the write's last step itself, so a name another run takes at the same
// instant is only passed over. Returns 0 with the name in `path`, or the DOS
// number of the failure.
int ClaimCopy(const std::string& base, const std::string& extension,
              const std::vector<std::uint8_t>& bytes, std::string& path) {
    for (unsigned long long copy = 1;; ++copy) {
        path = base + (copy == 1 ? std::string() : "-" + std::to_string(copy)) + extension;
        platform::WriteRequest request;
        request.MustBeNew = true;
        const int number = platform::WritePath(path, bytes, request);
        if (number != platform::DosFileExists) return number;
    }
}

}  // namespace

std::string WriteRescueCopy(std::string& why, std::string& passed) {
    const auto& name = map::OpenMap().Path;
    std::string stem;
    std::string extension;
    SplitName(name, stem, extension);
    const std::string mapPath = platform::ResolveFileName(name);
    const std::string stamp = platform::LocalTimeStamp();
    const std::vector<std::uint8_t> bytes = map::FormatMapFile(map::Grid);

    // In order: the user's rescue folder, beside the map, a private folder of
    // this run's own in the temporary folder. Each place that fails is named
    // with its reason.
    struct Place {
        std::string Words;   // "the rescue folder X"
        std::string Folder;  // "" when it cannot be had; `Why` says why
        std::string Why;
        std::string Name;  // the copy's name before its number and extension
        bool Recorded;     // a record of the map it came from goes beside the copy
    };
    Place places[3];
    places[0].Folder = platform::DataRescueFolder(places[0].Why);
    places[0].Words =
        "the rescue folder" + (places[0].Folder.empty() ? std::string() : " " + places[0].Folder);
    places[0].Name = stem + "-" + stamp;
    places[0].Recorded = true;
    places[1].Folder = platform::ShownPath(FolderOfMap(mapPath));
    while (places[1].Folder.size() > 1 &&
           (places[1].Folder.back() == '/' || places[1].Folder.back() == '\\'))
        places[1].Folder.pop_back();
    places[1].Words = "the map's folder " + places[1].Folder;
    places[1].Name = stem + "-rescue-" + stamp;
    places[1].Recorded = false;
    places[2].Words = "the temporary folder";
    places[2].Name = stem + "-" + stamp;
    places[2].Recorded = true;

    std::string failures;
    for (int at = 0; at < 3; ++at) {
        Place& place = places[at];
        // The private folder is made only when it is needed.
        if (at == 2) {
            place.Folder = platform::PrivateTempFolder(place.Why);
            if (!place.Folder.empty()) place.Words = "the temporary folder " + place.Folder;
        }
        if (!place.Folder.empty()) {
            std::string path;
            const int number = ClaimCopy(platform::RescueFilePath(place.Folder, place.Name),
                                         extension, bytes, path);
            if (number == 0) {
                if (place.Recorded) platform::NoteRescueOrigin(path, mapPath);
                passed = failures;
                return path;
            }
            place.Why = "cannot write " + path + ": " + platform::FileErrorText(number, path);
        }
        failures += (failures.empty() ? "" : "; ") + place.Words + ": " + place.Why;
    }
    why = failures;
    return {};
}

std::string RescueUnsavedMap() {
    if (!map::OpenMapChanged()) return "the map was not changed in this run, so no edits are lost";
    std::string why;
    std::string passed;
    const std::string path = WriteRescueCopy(why, passed);
    if (path.empty()) return "the edited map could not be kept anywhere (" + why + ")";
    const std::string kept = "the edited map is kept in the rescue file " + path;
    return passed.empty() ? kept : "it cannot be kept in " + passed + "; " + kept;
}

void TellOfNewerRescueCopies(std::string_view mapPath) {
    std::string stem;
    std::string extension;
    SplitName(mapPath, stem, extension);
    const std::string path = platform::ResolveFileName(mapPath);
    // Only the copies of this very file: by the record of where each came
    // from, or beside it by its name.
    for (const std::string& copy :
         platform::RescueCopiesNewerThan(path, stem + "-rescue-", extension))
        platform::Tell("a rescue copy of a map named " + stem + extension +
                       ", newer than the file loaded, is kept in " + copy);
}

}  // namespace flow
