// The program's entry: the command line, the start dialogue (or the map the
// command line names), the editor, the closing save.
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_loop.h"
#include "flow/ask_for_map.h"
#include "flow/command_line.h"
#include "flow/save_map.h"
#include "platform/console/end_request.h"
#include "platform/display.h"
#include "platform/run_error.h"

int main(int argc, char** argv) {
    // A line on a standard error that no one reads any more never ends a save.
    platform::IgnoreClosedPipes();
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    flow::CommandLine line;
    std::string error;
    if (!flow::ParseCommandLine(args, line, error)) {
        platform::TellAndEnd(error + " (see " + platform::ProgramName() + " --help)",
                             flow::UsageExit);
    }
    // A text that did not reach its file (a full disk) is a failed run.
    if (line.Help) platform::PrintAndEnd(flow::UsageText(), "the help text");
    if (line.Version) platform::PrintAndEnd(flow::VersionText(), "the version");

    if (line.HasMapFile) {
        flow::OpenNamedMap(line.MapFile);
    } else {
        flow::AskForMap();
    }
    editor::RunEditor();
    flow::SaveMap();
    return 0;
}
