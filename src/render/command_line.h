#pragma once
// The command line of mapedit-render.
#include <span>
#include <string>
#include <string_view>

#include "render/map_picture.h"

namespace render {

// Exit codes of mapedit-render besides 0 and the run-time error numbers.
constexpr int NoPictureExit = 1;  // empty map, unusable tile folder, output not written
constexpr int UsageExit = 2;      // wrong command line

struct RenderOptions {
    std::string MapFile;     // read by the editor's rules
    std::string OutputFile;  // the PNG to write
    std::string TileFolder;  // holds GRAPHIC.GAM; empty for the current folder
    Labels CellLabels = Labels::Room;
    bool Help = false;     // --help: print UsageText and do nothing else
    bool Version = false;  // --version: print VersionText and do nothing else
};

// What --help prints.
extern const std::string_view UsageText;

// What --version prints: the program's name and version, and a line end.
extern const std::string_view VersionText;

// Reads the arguments that follow the program's name. On a wrong command line
// returns false and a one-line reason in `error`.
bool ParseCommandLine(std::span<const std::string_view> args, RenderOptions& options,
                      std::string& error);

}  // namespace render
