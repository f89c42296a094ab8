// The display that is never shown, in the editor's --help.
#include "platform/display.h"

namespace platform {

// The view is of a string literal, which lasts for the whole run, so the caller may keep it.
std::string_view DisplayHelp() {
    // The pieces join into one text, so each line needs its own newline. The examples stand two on
    // a line to save room, but in a script each takes a line of its own.
    return "Edits a tile map of the game as mapedit does, without a window, with the\n"
           "tile list GRAPHIC.GAM and the tile pictures of the current folder, for\n"
           "scripts and tests: the editor's keys, one byte each, come from standard\n"
           "input after the dialogue's lines, and it reads these variables:\n"
           "  MAPEDIT_SCREENSHOT=FILE  the screen as a PNG picture at every key wait\n"
           "  MAPEDIT_TITLE=FILE       the window's title, one line, at every key wait\n"
           "  MAPEDIT_ACTIONS=FILE     window actions, one a line, each after the\n"
           "                           number of keys it names:\n"
           "      at 0 click left cell 3 2      at 2 key F2       at 2 key ctrl+z\n"
           "      at 4 drag cell 2 4 to cell 7 4 shift            at 4 wheel -1\n"
           "    (see ACTIONS in man mapedit)\n";
}

}  // namespace platform
