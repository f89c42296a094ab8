// The program's entry: the command line, the start dialogue (or the map the
// command line names), the editor, the closing save.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_loop.h"
#include "flow/ask_for_map.h"
#include "flow/command_line.h"
#include "flow/save_map.h"
#include "platform/display.h"
#include "platform/run_error.h"

namespace {

void Print(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    flow::CommandLine line;
    std::string error;
    if (!flow::ParseCommandLine(args, line, error)) {
        platform::Fatal("mapedit: " + error + " (see mapedit --help)", flow::UsageExit);
    }
    if (line.Help || line.Version) {
        Print(line.Help ? flow::UsageText : flow::VersionText());
        if (line.Help) Print(platform::DisplayHelp());  // the headless display's variables
        // A text that did not reach its file (a full disk) is a failed run.
        if (std::fflush(stdout) != 0) platform::Fatal("mapedit: cannot write the text", 1);
        return 0;
    }

    if (line.HasMapFile) {
        flow::OpenNamedMap(line.MapFile);
    } else {
        flow::AskForMap();
    }
    editor::RunEditor(flow::MapName, flow::MapNameLength);
    flow::SaveMap();
    return 0;
}
