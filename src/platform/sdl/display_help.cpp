// The window display in the editor's --help.
#include "platform/display.h"

namespace platform {

std::string_view DisplayHelp() {
    return "Edits a tile map of the game in a window, with the tile list GRAPHIC.GAM\n"
           "and the tile pictures of the current folder.\n";
}

}  // namespace platform
