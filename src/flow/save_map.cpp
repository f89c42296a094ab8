// The end of a run: the map written under its name, then the wait for Enter.
// A run that cannot save (the save fails, the program is asked to end, the
// display is lost) keeps its edits in a rescue copy first.
#include "flow/save_map.h"

#include <cstdint>
#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "flow/ask_for_map.h"
#include "flow/rescue.h"
#include "map/map_file.h"
#include "platform/console/console.h"
#include "platform/console/end_request.h"
#include "platform/files/current_folder.h"
#include "platform/files/file_service.h"
#include "platform/run_error.h"

namespace flow {

void SaveMap() {
    const auto& name = flow::MapPath;
    const auto& st = editor::State;
    // Editing ended by a signal or a lost display rather than by "E".
    if (st.LastKey != 'E' && platform::EndRequested()) {
        platform::Tell(std::string(platform::EndRequestText()) + "; " + RescueUnsavedMap());
        platform::EndAsRequested();
    }
    // Whether the save replaces a file, which it then keeps as the backup:
    // looked at before the save, and only for the line a terminal is told.
    const bool told = platform::InputIsTerminal();
    std::vector<std::uint8_t> none;
    const bool replacing = told && platform::ReadFileStart(name, 0, none).Error == 0;
    if (const int number = map::SaveMapFile(name); number != 0) {
        const std::string kept = RescueUnsavedMap();
        platform::Tell(kept);
        map::WriteMapFileFailed(number, name);
    }
    // Saved: a request to end that came meanwhile ends the run now.
    if (platform::EndRequested()) platform::EndAsRequested();
    // On a terminal the wait is told, on standard error: standard output
    // stays as it always was.
    if (told) {
        const std::string path = platform::ResolveFileName(name);
        std::string said = "the map is saved as " + platform::ShownPath(path);
        const std::string backup = platform::BackupName(path);
        if (replacing && platform::ReadFileStart(backup, 0, none).Error == 0)
            said += "; its previous version is kept as " + platform::ShownPath(backup);
        platform::Tell(said + "; press Enter to end");
    }
    platform::WaitForEnter();
}

}  // namespace flow
