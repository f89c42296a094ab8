// The command line of mapedit-tmx.
#include "tmx/command_line.h"

#include "platform/program_name.h"

#include <vector>

namespace tmx {

// Holds the help and version texts and turns the arguments into a TmxOptions. The parser first
// walks all arguments, taking options where they stand and gathering the rest as positional words,
// and only then judges the command, the number of names and whether the options suit the command.
// So options may stand before, between or after the names. The first problem found ends the parse
// with one line in `error`.
const std::string_view UsageText =
    "Usage: mapedit-tmx export MAPFILE OUT.tmx [--tiles DIR]\n"
    "       mapedit-tmx import IN.tmx MAPFILE\n"
    "\n"
    "Carries a map to the Tiled map editor and back, exactly.\n"
    "\n"
    "export  writes OUT.tmx, a Tiled map of MapWidth x MapHeight cells of 30 x 25\n"
    "        pixels with the layers \"tiles\", \"rooms\" and \"traps\" (hidden), and\n"
    "        beside it the tilesets OUT-tiles.tsx and OUT-numbers.tsx with their\n"
    "        pictures OUT-tiles.png and OUT-numbers.png, drawn as the editor\n"
    "        draws its cells. OUT.tmj gives a Tiled JSON map. An OUT.tmx already\n"
    "        there is brought up to date: its other layers, objects, properties\n"
    "        and tilesets stay, and the file replaced is kept as OUT.BAK.\n"
    "import  reads IN.tmx (or a Tiled JSON map, IN.tmj) as Tiled saves it (any\n"
    "        layer format, tilesets embedded or not) and writes MAPFILE as the\n"
    "        editor saves a map. Layers left out and empty cells (taken as 0)\n"
    "        are named on standard error.\n"
    "\n"
    "  --tiles DIR     export: read GRAPHIC.GAM and its tile files from DIR\n"
    "                  (default: the current folder)\n"
    "  --help          show this text\n"
    "  --version       show the version\n"
    "\n"
    "Exit codes: 0 done; 1 the TMX map cannot become a map file (the reason names\n"
    "the cell or setting), or a TMX, tileset or picture file cannot be read or\n"
    "written; 2 wrong command line. A map or tile file that cannot be read, and a\n"
    "map file that cannot be written, end the run as in the editor, with its\n"
    "\"Runtime error\" report and number (2 file not found, 106 bad number, ...).\n";

// The three pieces are joined at compile time, so MAPEDIT_VERSION must be defined as a string
// literal.
const std::string_view VersionText = "mapedit-tmx " MAPEDIT_VERSION "\n";

// On false, `options` may already be partly filled (the folder, the action) and must not be used.
// MapFile and TmxFile are set last, after every check has passed.
bool ParseCommandLine(std::span<const std::string_view> args, TmxOptions& options,
                      std::string& error) {
    std::vector<std::string_view> positional;
    bool tilesGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Wins at once over anything missing or wrong further on: "export --help" succeeds without
        // names. An unknown option standing before it is still an error.
        if (arg == "--help" || arg == "--version" || platform::IsSystemHelpSwitch(arg)) {
            (arg == "--version" ? options.Version : options.Help) = true;
            return true;
        }
        if (arg == "--tiles") {
            // The next argument is the folder whatever it looks like, even with a leading dash. An
            // empty one is refused, because an empty TileFolder already means the current folder.
            if (i + 1 == args.size() || args[i + 1].empty()) {
                error = "--tiles needs a folder";
                return false;
            }
            // Steps over the value so that it is not taken for a positional word; given twice, the
            // last folder counts.
            options.TileFolder = args[++i];
            tilesGiven = true;
            continue;
        }
        // A lone "-" and an empty argument are no options and go on as positional words; an empty
        // file name is caught further down.
        if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option '" + std::string(arg) + "'";
            return false;
        }
        positional.push_back(arg);
    }
    if (positional.empty()) {
        error = "missing the command: export or import";
        return false;
    }
    const std::string_view command = positional[0];
    if (command != "export" && command != "import") {
        error = "unknown command '" + std::string(command) + "': export or import";
        return false;
    }
    const bool exporting = command == "export";
    options.Action = exporting ? Command::Export : Command::Import;
    // The command itself is counted, so a full line has three words. With one word both names are
    // missing, with two only the last.
    if (positional.size() < 3) {
        error = exporting
                    ? (positional.size() == 1 ? "missing MAPFILE and OUT.tmx" : "missing OUT.tmx")
                    : (positional.size() == 1 ? "missing IN.tmx and MAPFILE" : "missing MAPFILE");
        return false;
    }
    if (positional.size() > 3) {
        error = "too many arguments: '" + std::string(positional[3]) + "'";
        return false;
    }
    // Can be judged only here, as --tiles may come before the command is known.
    if (!exporting && tilesGiven) {
        error = "--tiles is for export only";
        return false;
    }
    // The source comes first in both commands, so the map file and the TMX file change places
    // between export and import.
    const std::string_view mapFile = exporting ? positional[1] : positional[2];
    const std::string_view tmxFile = exporting ? positional[2] : positional[1];
    if (mapFile.empty() || tmxFile.empty()) {
        error = mapFile.empty() ? "the map file's name is empty" : "the TMX file's name is empty";
        return false;
    }
    options.MapFile = mapFile;
    options.TmxFile = tmxFile;
    return true;
}

}  // namespace tmx
