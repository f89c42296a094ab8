// mapedit-git: maps in git, cell by cell. The diff of two maps, the map as
// lines for git's own diff, the three-way merge as git's merge driver, and
// the setup of a repository for them.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "mapgit/command_line.h"
#include "mapgit/commands.h"
#include "platform/files/current_folder.h"
#include "platform/program_name.h"
#include "platform/run_error.h"

namespace {

// How git is to start this program: by the path it was started by when that
// names a folder, made absolute; otherwise by its name, from PATH.
std::string ProgramForGit(const char* argv0) {
    const std::string started = argv0 != nullptr ? argv0 : "";
    if (started.find_first_of("/\\") == std::string::npos) return "mapedit-git";
    std::string absolute;
    std::string error;
    return platform::AbsolutePath(started, absolute, error) ? absolute : started;
}

}  // namespace

int main(int argc, char** argv) {
    // As diff: 0 equal, 1 different, 2 trouble, whatever the trouble's own number.
    platform::EndFailuresWith(mapgit::TroubleExit);
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    mapgit::GitOptions options;
    std::string error;
    if (!mapgit::ParseCommandLine(args, options, error)) {
        platform::TellAndEnd(error + " (see " + platform::ProgramName() + " --help)",
                             mapgit::TroubleExit);
    }
    if (options.Help) platform::PrintAndEnd(mapgit::UsageText, "the help text");
    if (options.Version) platform::PrintAndEnd(mapgit::VersionText(), "the version");
    switch (options.Action) {
    case mapgit::Command::Diff: return mapgit::RunDiff(options);
    case mapgit::Command::Textconv: return mapgit::RunTextconv(options);
    case mapgit::Command::Merge: return mapgit::RunMerge(options);
    case mapgit::Command::Setup:
        return mapgit::RunSetup(options, ProgramForGit(argc > 0 ? argv[0] : nullptr));
    }
    return mapgit::TroubleExit;
}
