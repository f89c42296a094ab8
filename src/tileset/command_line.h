#pragma once
// The command line of mapedit-tiles.
#include <span>
#include <string>
#include <string_view>

#include "tileset/quantize.h"

namespace tileset {

// Exit codes of mapedit-tiles besides 0 and the run-time error numbers.
constexpr int RefusedExit = 1;  // a fault found, or a file that cannot be read or written
constexpr int UsageExit = 2;    // wrong command line

enum class Command { Export, ToPng, Import, FromPng, Check };

struct TilesOptions {
    Command Action = Command::Check;
    std::string First;       // export, import: SHEET.png; to-png: TILEFILE; from-png: PICTURE.png
    std::string Second;      // to-png: OUT.png; from-png: TILEFILE
    std::string TileFolder;  // holds GRAPHIC.GAM; empty for the current folder
    int Scale = 1;           // to-png
    Dither DitherKind = Dither::None;
    int Width = 0;  // from-png --size; 0 to keep the picture's size
    int Height = 0;
    int ClearColor = 0;  // what see-through pixels become
    bool Help = false;
    bool Version = false;
};

extern const std::string_view UsageText;
extern const std::string_view VersionText;

// Reads the arguments that follow the program's name. On a wrong command line
// returns false and a one-line reason in `error`.
bool ParseCommandLine(std::span<const std::string_view> args, TilesOptions& options,
                      std::string& error);

}  // namespace tileset
