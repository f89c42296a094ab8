// The end of a run: the map written under its name, then the wait for Enter.
#include "flow/save_map.h"

#include "flow/ask_for_map.h"
#include "map/map_file.h"
#include "platform/console/console.h"

namespace flow {

void SaveMap() {
    const auto& name = flow::MapName;
    map::WriteMapFile(name, flow::MapNameLength);
    platform::WaitForEnter();
}

}  // namespace flow
