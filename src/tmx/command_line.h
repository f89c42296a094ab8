#pragma once
// The command line of mapedit-tmx.
#include <span>
#include <string>
#include <string_view>

namespace tmx {

// Exit codes of mapedit-tmx besides 0 and the run-time error numbers.
constexpr int RefusedExit = 1;  // the TMX map refused, or a file not written
constexpr int UsageExit = 2;    // wrong command line

enum class Command {
    Export,  // map file to TMX map
    Import,  // TMX map to map file
};

struct TmxOptions {
    Command Action = Command::Export;
    std::string MapFile;     // read by the editor's rules (export) or written by its save (import)
    std::string TmxFile;     // written (export) or read (import)
    std::string TileFolder;  // export: holds GRAPHIC.GAM; empty for the current folder
    bool Help = false;       // --help: print UsageText and do nothing else
    bool Version = false;    // --version: print VersionText and do nothing else
};

// What --help prints.
extern const std::string_view UsageText;

// What --version prints: the program's name and version, and a line end.
extern const std::string_view VersionText;

// Reads the arguments that follow the program's name. On a wrong command line
// returns false and a one-line reason in `error`.
bool ParseCommandLine(std::span<const std::string_view> args, TmxOptions& options,
                      std::string& error);

}  // namespace tmx
