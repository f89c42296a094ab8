// The end of a run: the map written under its name, then the wait for Enter.
// A run that cannot save (the save fails, the program is asked to end, the
// display is lost) keeps its edits in a rescue copy first.
#include "flow/save_map.h"

#include <cstdint>
#include <string>
#include <vector>

#include "flow/rescue.h"
#include "map/map_file.h"
#include "map/open_map.h"
#include "platform/console/console.h"
#include "platform/console/end_request.h"
#include "platform/files/current_folder.h"
#include "platform/files/file_service.h"
#include "platform/run_error.h"

namespace flow {

namespace {

// Where the run's saves left the map and every version they kept, as the
// run's last line says it: the same places its earlier lines named.
std::string SavedText(const std::string& path) {
    const platform::DocumentRecord& document = map::OpenMap().Document;
    std::string said = "the map is saved as " + platform::ShownPath(path);
    if (!document.Written) return said + " (the file held it already, so it was not written)";
    if (!document.Backup.empty())
        said +=
            "; its version from before this run is kept as " + platform::ShownPath(document.Backup);
    for (std::size_t i = 0; i < document.Found.size(); ++i) {
        said +=
            i == 0 ? "; the version another program wrote meanwhile is kept as " : ", another as ";
        said += platform::ShownPath(document.Found[i]);
    }
    return said;
}

}  // namespace

void SaveMap() {
    const map::OpenMapRecord& open = map::OpenMap();
    const auto& name = open.Path;
    // Editing ended by a signal or a lost display rather than by "E".
    if (open.End == map::EditingEnd::EndRequested) {
        platform::Tell(std::string(platform::EndRequestText()) + "; " + RescueUnsavedMap());
        platform::EndAsRequested();
    }
    const bool told = platform::InputIsTerminal();
    if (const int number = map::SaveMapFile(name); number != 0) {
        const std::string kept = RescueUnsavedMap();
        platform::Tell(kept);
        map::WriteMapFileFailed(number, name);
    }
    // Saved: a request to end that came meanwhile ends the run now.
    if (platform::EndRequested()) platform::EndAsRequested();
    // On a terminal the wait is told, on standard error: standard output
    // stays as it always was.
    if (told) platform::Tell(SavedText(platform::ResolveFileName(name)) + "; press Enter to end");
    platform::WaitForEnter();
}

}  // namespace flow
