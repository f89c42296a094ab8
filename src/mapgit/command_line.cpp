// The command line of mapedit-git.
#include "mapgit/command_line.h"

#include <cstddef>

namespace mapgit {

// Turns the program's arguments into GitOptions, or into a one-line reason why they are wrong.
// ParseCommandLine looks for --help and --version first, then finds the command's row in Shapes,
// and that row decides which options are accepted and how many map files must follow. Options and
// plain arguments may be mixed; the plain ones are collected and checked once the loop is done.
// The usage text is not built from Shapes, so a change to a command has to be made in both.
const std::string_view UsageText =
    "Usage: mapedit-git diff A.MAP B.MAP [--picture OUT.png [--tiles DIR] [--labels KIND]]\n"
    "       mapedit-git textconv MAPFILE\n"
    "       mapedit-git merge BASE OURS THEIRS [--name PATH] [--picture OUT.png ...]\n"
    "       mapedit-git setup [FOLDER]\n"
    "\n"
    "Maps in git, cell by cell.\n"
    "\n"
    "  diff      lists the cells that differ from A to B, layer by layer, a block\n"
    "            of cells that changed alike as one line: tiles (12..15, 3): 4 \u2192 17\n"
    "  textconv  writes the map as one line per cell in use, for git diff\n"
    "  merge     merges two maps changed from BASE into OURS, as git's merge driver\n"
    "            (%O %A %B); conflicting cells keep our value and are listed on\n"
    "            standard output and in PATH.conflicts.txt (PATH: --name, or OURS)\n"
    "  setup     writes .gitattributes in FOLDER and sets up the diff and merge\n"
    "            drivers in its repository's git config\n"
    "\n"
    "  --name PATH       merge: the map's path in the repository (git's %P)\n"
    "  --picture OUT.png diff: B with the changed cells framed, beside A;\n"
    "                    merge: the merged map with the conflicts framed, beside theirs\n"
    "  --tiles DIR       read GRAPHIC.GAM and its tile files from DIR for the picture\n"
    "                    (default: the current folder)\n"
    "  --labels KIND     the numbers over the picture's cells: room (default), trap, none\n"
    "  --help            show this text\n"
    "  --version         show the version\n"
    "\n"
    "Exit codes: 0 equal maps, a clean merge, done; 1 the maps differ, or the merge\n"
    "has conflicts; 2 trouble: a wrong command line, or a file that cannot be read or\n"
    "written (a map that cannot be read gives the editor's \"Runtime error\" report).\n"
    "See man mapedit-git.\n";

// The literals are joined at compile time, so MAPEDIT_VERSION must be a macro that expands to a
// quoted string.
std::string VersionText() { return "mapedit-git " MAPEDIT_VERSION "\n"; }

namespace {

struct CommandShape {
    std::string_view Word;
    Command Action;
    std::size_t Maps;          // how many map files it takes
    std::string_view Missing;  // what it says when they are not all there
    bool Picture;              // takes --picture, --tiles and --labels
};

// Setup's row has 0 maps and no message because its optional folder is checked in a branch of its
// own, before the map count is looked at.
constexpr CommandShape Shapes[] = {
    {"diff", Command::Diff, 2, "diff needs two map files, A and B", true},
    {"textconv", Command::Textconv, 1, "textconv needs a map file", false},
    {"merge", Command::Merge, 3, "merge needs three map files, BASE, OURS and THEIRS", true},
    {"setup", Command::Setup, 0, "", false},
};

}  // namespace

// Expects a fresh `options`: map names are appended to Maps, and fields not named on the command
// line keep their defaults. On false, `options` may be partly filled; on true, `error` is left
// untouched.
bool ParseCommandLine(std::span<const std::string_view> args, GitOptions& options,
                      std::string& error) {
    // This pass runs before any other check, so --help works without a command, after a wrong one,
    // and even where an option's value would stand, as in "diff --picture --help".
    for (const std::string_view arg : args) {
        if (arg == "--help") {
            options.Help = true;
            return true;
        }
        if (arg == "--version") {
            options.Version = true;
            return true;
        }
    }
    if (args.empty()) {
        error = "missing the command: diff, textconv, merge or setup";
        return false;
    }
    const CommandShape* shape = nullptr;
    for (const CommandShape& candidate : Shapes) {
        if (args[0] == candidate.Word) shape = &candidate;
    }
    if (shape == nullptr) {
        error = "unknown command '" + std::string(args[0]) + "': diff, textconv, merge or setup";
        return false;
    }
    options.Action = shape->Action;

    std::vector<std::string_view> positional;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // An option that belongs to another command is not taken here and falls through to the
        // unknown option error: "textconv --tiles X" is refused, naming --tiles.
        const bool takesValue =
            (shape->Picture && (arg == "--picture" || arg == "--tiles" || arg == "--labels")) ||
            (shape->Action == Command::Merge && arg == "--name");
        if (takesValue) {
            // An empty value is refused like a missing one, since an empty string in GitOptions
            // means the option was not given.
            if (i + 1 == args.size() || args[i + 1].empty()) {
                error = std::string(arg) + (arg == "--picture" ? " needs a file name"
                                            : arg == "--tiles" ? " needs a folder"
                                            : arg == "--name"  ? " needs the map's path"
                                                               : " needs room, trap or none");
                return false;
            }
            // Stepping `i` here keeps the value from being read again as a map file. The value may
            // itself begin with "-", and when an option is repeated the last one counts.
            const std::string_view value = args[++i];
            if (arg == "--picture") {
                options.PictureFile = value;
            } else if (arg == "--tiles") {
                options.TileFolder = value;
            } else if (arg == "--name") {
                options.MapName = value;
            } else if (value == "room") {
                options.CellLabels = render::Labels::Room;
            } else if (value == "trap") {
                options.CellLabels = render::Labels::Trap;
            } else if (value == "none") {
                options.CellLabels = render::Labels::None;
            } else {
                error = "--labels takes room, trap or none, not '" + std::string(value) + "'";
                return false;
            }
            continue;
        }
        // A lone "-" has no second character and so passes as a plain argument; "--" is refused as
        // an unknown option.
        if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option '" + std::string(arg) + "' for " + std::string(shape->Word);
            return false;
        }
        positional.push_back(arg);
    }

    if (shape->Action == Command::Setup) {
        if (positional.size() > 1) {
            error = "setup takes one folder, not also '" + std::string(positional[1]) + "'";
            return false;
        }
        if (!positional.empty()) options.Folder = positional[0];
        return true;
    }
    if (positional.size() < shape->Maps) {
        error = std::string(shape->Missing);
        return false;
    }
    // The first argument too many stands at index Maps: "diff A B C" has Maps 2 and names C.
    if (positional.size() > shape->Maps) {
        error = "too many arguments: '" + std::string(positional[shape->Maps]) + "'";
        return false;
    }
    for (const std::string_view name : positional) {
        if (name.empty()) {
            error = "a map file's name is empty";
            return false;
        }
        options.Maps.emplace_back(name);
    }
    // Labels are compared with their default, so "--labels room" without --picture passes, while
    // "--labels trap" is refused.
    if (options.PictureFile.empty() &&
        (!options.TileFolder.empty() || options.CellLabels != render::Labels::Room)) {
        error = "--tiles and --labels are for the picture: give --picture too";
        return false;
    }
    return true;
}

}  // namespace mapgit
