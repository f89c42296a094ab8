// The command line of mapedit.
#include "flow/command_line.h"

#include "platform/display.h"
#include "platform/program_name.h"

namespace flow {

namespace {

// Turns the arguments into a CommandLine or an error text, and builds the help and version texts.
// ParseCommandLine goes through the arguments once, from left to right, and stops at the first
// that asks for help or the version, or that is wrong.
constexpr std::string_view CommonUsage =
    "Without MAPFILE it asks on the terminal: MAKE NEW MAP Y/N, then the map's\n"
    "name (and for a new map its size). With MAPFILE it opens that map at once;\n"
    "when no file has that name, it makes a new map of that name and asks only\n"
    "for its size. E ends editing and saves the map under its name.\n"
    "\n"
    "  --help      show this text\n"
    "  --version   show the version\n"
    "  --          the next argument is MAPFILE, even when it starts with -\n"
    "\n"
    "Exit codes: 0 saved; 2 wrong command line; 255 Ctrl+Break (nothing saved);\n"
    "a file that cannot be read or written ends the run with its \"Runtime error\"\n"
    "report and number (2 file not found, 5 access denied, 106 bad number, ...).\n";

}  // namespace

std::string UsageText() {
    return "Usage: " + std::string(platform::ProgramName()) + " [MAPFILE]\n\n" +
           std::string(platform::DisplayHelp()) + "\n" + std::string(CommonUsage) +
           platform::ManualLine("mapedit");
}

// Literals joined at compile time, so MAPEDIT_VERSION has to be a quoted string.
std::string VersionText() { return "mapedit " MAPEDIT_VERSION "\n"; }

// Expects a fresh line: with HasMapFile already set, the first name would be refused.
bool ParseCommandLine(std::span<const std::string_view> args, CommandLine& line,
                      std::string& error) {
    bool optionsEnded = false;
    for (const std::string_view arg : args) {
        // Only the first one is a switch: "-- --" names a file called "--".
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && (arg == "--help" || platform::IsSystemHelpSwitch(arg))) {
            line.Help = true;
            // Later arguments are not looked at, so a mistake after --help goes untold.
            return true;
        }
        if (!optionsEnded && arg == "--version") {
            line.Version = true;
            return true;
        }
        // A lone "-" is no option and passes on as a file name.
        if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            error = "unknown option '" + std::string(arg) + "'";
            return false;
        }
        if (line.HasMapFile) {
            error = "one map file at a time, not also '" + std::string(arg) + "'";
            return false;
        }
        // True for an empty argument as well as for one of blanks alone.
        if (arg.find_first_not_of(' ') == std::string_view::npos) {
            error = "the map file's name is empty";
            return false;
        }
        line.HasMapFile = true;
        line.MapFile = arg;
    }
    return true;
}

}  // namespace flow
