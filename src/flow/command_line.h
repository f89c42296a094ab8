#pragma once
// The command line of mapedit: nothing (the start dialogue), a map file's
// name, --help or --version.
#include <span>
#include <string>
#include <string_view>

namespace flow {

constexpr int UsageExit = 2;  // exit code for a wrong command line

struct CommandLine {
    bool Help = false;     // --help: print UsageText and end
    bool Version = false;  // --version: print the version line and end
    bool HasMapFile = false;
    std::string MapFile;  // the map to open, used whole
};

// What --help prints: the display's own lines (platform/display.h) and the
// system's manual.
std::string UsageText();

// What --version prints: the program's name and version, and a line end.
std::string VersionText();

// Reads the arguments that follow the program's name. On a wrong command line
// returns false and a one-line reason in `error`.
bool ParseCommandLine(std::span<const std::string_view> args, CommandLine& line,
                      std::string& error);

}  // namespace flow
