#pragma once
// The command line of mapedit-git.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "render/map_picture.h"

namespace mapgit {

// Exit codes, as diff and git's merge drivers have them.
constexpr int SameExit = 0;     // diff: the maps are equal; merge: merged cleanly; done
constexpr int DifferExit = 1;   // diff: the maps differ; merge: conflicts, listed
constexpr int TroubleExit = 2;  // a wrong command line, a file that cannot be read or written

enum class Command {
    Diff,      // diff A B
    Textconv,  // textconv MAP
    Merge,     // merge BASE OURS THEIRS
    Setup,     // setup [FOLDER]
};

struct GitOptions {
    Command Action = Command::Diff;
    std::vector<std::string> Maps;  // the map files named, in the command's order
    std::string MapName;            // merge --name: the map's path in the repository (git's %P)
    std::string PictureFile;        // --picture: the PNG to write; empty for none
    std::string TileFolder;         // --tiles: holds GRAPHIC.GAM; empty for the current folder
    render::Labels CellLabels = render::Labels::Room;
    std::string Folder;    // setup: the folder in the repository; empty for the current one
    bool Help = false;     // --help: print UsageText and do nothing else
    bool Version = false;  // --version: print VersionText and do nothing else
};

// What --help prints.
extern const std::string_view UsageText;

// What --version prints.
std::string VersionText();

// Reads the arguments that follow the program's name. On a wrong command line
// returns false and a one-line reason in `error`.
bool ParseCommandLine(std::span<const std::string_view> args, GitOptions& options,
                      std::string& error);

}  // namespace mapgit
