// The display that is never shown, in the editor's --help.
#include "platform/display.h"

namespace platform {

std::string_view DisplayHelp() {
    return "Edits a tile map of the game as mapedit does, without a window, with the\n"
           "tile list GRAPHIC.GAM and the tile pictures of the current folder, for\n"
           "scripts and tests: the editor's keys, one byte each, come from standard\n"
           "input after the dialogue's lines, and when MAPEDIT_SCREENSHOT names a file\n"
           "the screen is written there as a PNG picture at every key wait.\n";
}

}  // namespace platform
