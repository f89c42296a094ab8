// The command line of mapedit-render.
#include "render/command_line.h"

#include "platform/program_name.h"

namespace render {

// Reads the arguments in one pass from left to right, and holds the usage and version texts.
// Option values go into the RenderOptions as they are met, while the two file names wait in a
// local array until the whole line has passed. The first bad argument, help switch or version
// switch ends the pass, so whichever stands first decides the result.
const std::string_view UsageText =
    "Usage: mapedit-render MAPFILE OUTPUT.png [--tiles DIR] [--labels room|trap|none]\n"
    "\n"
    "Draws the whole map in MAPFILE as the editor shows it, page by page with no\n"
    "cursor, into one PNG picture in the EGA colours: 30 pixels across and 25 down\n"
    "for each map cell.\n"
    "\n"
    "  --tiles DIR     read GRAPHIC.GAM and its tile files from DIR\n"
    "                  (default: the current folder)\n"
    "  --labels KIND   the numbers over the cells: room (default), trap or none\n"
    "  --help          show this text\n"
    "  --version       show the version\n"
    "\n"
    "Exit codes: 0 the picture was written; 1 no picture (empty map, tile folder\n"
    "or output that cannot be used); 2 wrong command line. A map or tile file that\n"
    "cannot be read ends the run as in the editor, with its \"Runtime error\" report\n"
    "and number (2 file not found, 106 bad number, ...).\n";

// Joined from adjacent literals, so MAPEDIT_VERSION must itself be a string literal.
const std::string_view VersionText = "mapedit-render " MAPEDIT_VERSION "\n";

// The span must not hold the program's own name, since it would count as MAPFILE. On false,
// options may already carry values from earlier arguments; error is written only then.
bool ParseCommandLine(std::span<const std::string_view> args, RenderOptions& options,
                      std::string& error) {
    std::string_view positional[2];
    std::size_t positionalCount = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Returns before the file names are checked, so "--help" alone succeeds with MapFile and
        // OutputFile untouched.
        if (arg == "--help" || arg == "--version" || platform::IsSystemHelpSwitch(arg)) {
            (arg == "--version" ? options.Version : options.Help) = true;
            return true;
        }
        if (arg == "--tiles" || arg == "--labels") {
            // The size test must come first: it keeps args[i + 1] inside the span.
            if (i + 1 == args.size() || args[i + 1].empty()) {
                error = std::string(arg) +
                        (arg == "--tiles" ? " needs a folder" : " needs room, trap or none");
                return false;
            }
            // Steps past the value, so it is never read as an option: "--tiles --help" names a
            // folder. A repeated option replaces the earlier value.
            const std::string_view value = args[++i];
            if (arg == "--tiles") {
                options.TileFolder = value;
            } else if (value == "room") {
                options.CellLabels = Labels::Room;
            } else if (value == "trap") {
                options.CellLabels = Labels::Trap;
            } else if (value == "none") {
                options.CellLabels = Labels::None;
            } else {
                error = "--labels takes room, trap or none, not '" + std::string(value) + "'";
                return false;
            }
            continue;
        }
        // A lone "-" and an empty argument pass as file names; the empty one is refused below.
        if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option '" + std::string(arg) + "'";
            return false;
        }
        // Also keeps the write below inside the array of two.
        if (positionalCount == 2) {
            error = "too many arguments: '" + std::string(arg) + "'";
            return false;
        }
        positional[positionalCount++] = arg;
    }
    if (positionalCount < 2) {
        error = positionalCount == 0 ? "missing MAPFILE and OUTPUT.png" : "missing OUTPUT.png";
        return false;
    }
    if (positional[0].empty() || positional[1].empty()) {
        error = positional[0].empty() ? "the map file's name is empty"
                                      : "the output file's name is empty";
        return false;
    }
    options.MapFile = positional[0];
    options.OutputFile = positional[1];
    return true;
}

}  // namespace render
