// The command line of mapedit-tiles.
#include "tileset/command_line.h"

#include <charconv>
#include <vector>

namespace tileset {

// Turns the arguments of mapedit-tiles into a TilesOptions or a one-line reason for refusing them,
// and holds the help and version texts. ParseCommandLine walks the arguments once, storing option
// values as it goes and setting the other words aside. Only then does it look the command up in
// Shapes, which says how many paths and which options it takes, so options may stand before or
// after the command. The paths are copied into the options last, once the checks have passed.
const std::string_view UsageText =
    "Usage: mapedit-tiles export SHEET.png [--tiles DIR]\n"
    "       mapedit-tiles import SHEET.png [--tiles DIR] [--dither KIND] [--transparent N]\n"
    "       mapedit-tiles to-png TILEFILE OUT.png [--scale N]\n"
    "       mapedit-tiles from-png PICTURE.png TILEFILE [--size WxH] [--dither KIND]\n"
    "                     [--transparent N]\n"
    "       mapedit-tiles check [--tiles DIR]\n"
    "\n"
    "Carries the game's tile pictures to PNG pictures in the 16 EGA colours and back.\n"
    "\n"
    "export    writes every tile of GRAPHIC.GAM into one indexed PNG sheet, 14 cells\n"
    "          a row from tile -9, each picture at the top left of its cell; what is\n"
    "          no picture is magenta #FF00FF, which is none of the 16 colours.\n"
    "import    reads such a sheet back: writes each tile file whose pixels changed\n"
    "          (keeping the old one as NAME.BAK), and a picture in the cell of a\n"
    "          tile with no file as a new file TILEn.TIL, named in GRAPHIC.GAM.\n"
    "to-png    writes one tile file as an indexed PNG, each pixel N x N.\n"
    "from-png  writes any PNG picture into one tile file (the old one kept as\n"
    "          NAME.BAK). A picture in EGA colours is taken as it is; any other is\n"
    "          brought to the 16 colours by the nearest colour in OKLab.\n"
    "check     reads GRAPHIC.GAM as the editor does and shows every tile's file,\n"
    "          its size and its faults in a table.\n"
    "\n"
    "  --tiles DIR        read and write GRAPHIC.GAM and its tile files in DIR\n"
    "                     (default: the current folder)\n"
    "  --scale N          to-png: each pixel as N x N pixels (1 to 64, default 1)\n"
    "  --size WxH         from-png: fit the picture to W x H pixels (1 to 255 each);\n"
    "                     without it a picture larger than 255 x 255 is refused\n"
    "  --dither KIND      none (default), ordered or floyd-steinberg\n"
    "  --transparent N    the colour (0 to 15) see-through pixels become (default 0)\n"
    "  --help             show this text\n"
    "  --version          show the version\n"
    "\n"
    "Exit codes: 0 done (check: the list is sound); 1 check found a fault, or a\n"
    "picture or tile file cannot be read, used or written (nothing is written then);\n"
    "2 wrong command line. A tile list or tile file that the editor cannot read ends\n"
    "the run as in the editor, with its \"Runtime error\" report and number.\n";

// Adjacent literals are joined when compiled, so MAPEDIT_VERSION has to be defined as a quoted
// string; a bare number would not build.
const std::string_view VersionText = "mapedit-tiles " MAPEDIT_VERSION "\n";

namespace {

// Reads `text` as a decimal number from low to high, both ends included. `value` is written only
// on success, so a refused text leaves it as it was.
bool WholeNumber(std::string_view text, int low, int high, int& value) {
    int number = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    // from_chars reports an empty text, a leading plus or space and an overflow through ec, but it
    // stops quietly at a later character that is no digit. Comparing `end` catches that: "12a"
    // reads as 12 with `end` at the "a" and is refused.
    if (ec != std::errc() || end != text.data() + text.size() || number < low || number > high)
        return false;
    value = number;
    return true;
}

// What one command asks of the line. A new command needs a row in Shapes, and its name also in
// UsageText and in the two messages that list the commands.
struct CommandShape {
    std::string_view Name;
    Command Action;
    int Paths;
    const char* Missing[2];  // what is missing when none or one path is given
    bool TakesTiles, TakesScale, TakesSize, TakesDither;
};

// The four flags that end a row are plain bools in the order tiles, scale, size, dither, so a
// swapped pair still compiles and shows only as an option refused or accepted for the wrong
// command.
constexpr CommandShape Shapes[] = {
    {"export", Command::Export, 1, {"missing SHEET.png", ""}, true, false, false, false},
    {"import", Command::Import, 1, {"missing SHEET.png", ""}, true, false, false, true},
    {"to-png",
     Command::ToPng,
     2,
     {"missing TILEFILE and OUT.png", "missing OUT.png"},
     false,
     true,
     false,
     false},
    {"from-png",
     Command::FromPng,
     2,
     {"missing PICTURE.png and TILEFILE", "missing TILEFILE"},
     false,
     false,
     true,
     true},
    {"check", Command::Check, 0, {"", ""}, true, false, false, false},
};

}  // namespace

// `options` is filled while the arguments are read, so after a false return it may hold part of
// them. An option given twice keeps its last value.
bool ParseCommandLine(std::span<const std::string_view> args, TilesOptions& options,
                      std::string& error) {
    std::vector<std::string_view> positional;
    std::vector<std::string_view> given;  // the options given, to check against the command
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Help and version end the parse before a command is asked for, so "--help" alone is
        // accepted. Callers have to test these flags before Action, which has not been set by
        // then.
        if (arg == "--help" || arg == "--version") {
            (arg == "--help" ? options.Help : options.Version) = true;
            return true;
        }
        if (arg == "--tiles" || arg == "--scale" || arg == "--size" || arg == "--dither" ||
            arg == "--transparent") {
            // The next argument is the value even if it begins with a dash: "--tiles --scale"
            // names a folder "--scale". Only a missing or empty value is refused here.
            if (i + 1 == args.size() || args[i + 1].empty()) {
                error = std::string(arg) + (arg == "--tiles"   ? " needs a folder"
                                            : arg == "--scale" ? " needs a number from 1 to 64"
                                            : arg == "--size"  ? " needs a size such as 30x25"
                                            : arg == "--dither"
                                                ? " needs none, ordered or floyd-steinberg"
                                                : " needs a colour from 0 to 15");
                return false;
            }
            const std::string_view value = args[++i];
            given.push_back(arg);
            if (arg == "--tiles") {
                options.TileFolder = value;
            } else if (arg == "--scale") {
                if (!WholeNumber(value, 1, 64, options.Scale)) {
                    error = "--scale takes a number from 1 to 64, not '" + std::string(value) + "'";
                    return false;
                }
            } else if (arg == "--size") {
                // The split is at the first "x": "30x25" gives 30 and 25, while "30x25x2" leaves
                // "25x2" for the height, which WholeNumber refuses.
                const std::size_t x = value.find('x');
                if (x == std::string_view::npos ||
                    !WholeNumber(value.substr(0, x), 1, 255, options.Width) ||
                    !WholeNumber(value.substr(x + 1), 1, 255, options.Height)) {
                    error = "--size takes WIDTHxHEIGHT, each 1 to 255, not '" + std::string(value) +
                            "'";
                    return false;
                }
            } else if (arg == "--dither") {
                if (value == "none") {
                    options.DitherKind = Dither::None;
                } else if (value == "ordered") {
                    options.DitherKind = Dither::Ordered;
                } else if (value == "floyd-steinberg") {
                    options.DitherKind = Dither::FloydSteinberg;
                } else {
                    error = "--dither takes none, ordered or floyd-steinberg, not '" +
                            std::string(value) + "'";
                    return false;
                }
            } else if (!WholeNumber(value, 0, 15, options.ClearColor)) {
                error =
                    "--transparent takes a colour from 0 to 15, not '" + std::string(value) + "'";
                return false;
            }
            continue;
        }
        // A lone "-" and an empty argument go on as positional words; the size test also keeps
        // arg[0] from being read in an empty one.
        if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option '" + std::string(arg) + "'";
            return false;
        }
        positional.push_back(arg);
    }
    if (positional.empty()) {
        error = "missing the command: export, import, to-png, from-png or check";
        return false;
    }
    const CommandShape* shape = nullptr;
    for (const CommandShape& s : Shapes) {
        if (s.Name == positional[0]) shape = &s;
    }
    if (shape == nullptr) {
        error = "unknown command '" + std::string(positional[0]) +
                "': export, import, to-png, from-png or check";
        return false;
    }
    options.Action = shape->Action;
    const int paths = static_cast<int>(positional.size()) - 1;
    if (paths < shape->Paths) {
        // `paths` is 0 or 1 here, since no row asks for more than two, so it stays inside Missing.
        // "to-png A.TIL" has one path and gives "missing OUT.png".
        error = shape->Missing[paths];
        return false;
    }
    if (paths > shape->Paths) {
        error = "too many arguments: '" + std::string(positional[1 + shape->Paths]) + "'";
        return false;
    }
    // An option that does not apply is an error and is not passed over: "check --scale 2" ends
    // with "--scale is not for check".
    for (const std::string_view option : given) {
        const bool takes = option == "--tiles"   ? shape->TakesTiles
                           : option == "--scale" ? shape->TakesScale
                           : option == "--size"  ? shape->TakesSize
                                                 : shape->TakesDither;  // --dither, --transparent
        if (!takes) {
            error = std::string(option) + " is not for " + std::string(shape->Name);
            return false;
        }
    }
    // An empty argument still counts as a path in the tests above, so it has to be caught by
    // itself.
    for (int i = 1; i <= shape->Paths; ++i) {
        if (positional[static_cast<std::size_t>(i)].empty()) {
            error = "a file's name is empty";
            return false;
        }
    }
    if (shape->Paths >= 1) options.First = positional[1];
    if (shape->Paths >= 2) options.Second = positional[2];
    return true;
}

}  // namespace tileset
