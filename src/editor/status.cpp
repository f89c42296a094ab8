// The status line, written into the window's title after every key.
#include "editor/status.h"

#include "editor/editor_state.h"
#include "map/open_map.h"
#include "platform/display.h"
#include "platform/files/file_service.h"
#include "tiles/tile_library.h"

namespace editor {

namespace {

constexpr const char* Separator = " \u2014 ";  // an em dash between spaces

// A name as the title can show it: the title is UTF-8, and a name typed or
// read from the tile list is DOS text, so a byte past ASCII (or a control
// byte) shows as "?", never as broken UTF-8 that the window would refuse.
std::string Printable(std::string_view name) {
    std::string text(name);
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F) c = '?';
    }
    return text;
}

}  // namespace

std::string StatusText() {
    auto& st = State;
    std::string text = "mapedit";
    const map::OpenMapRecord& open = map::OpenMap();
    if (!open.Path.empty()) text += Separator + Printable(open.Path);
    if (map::OpenMapChanged()) text += " *";
    if (st.SaveError != 0) {
        text += Separator + ("not saved: error " + std::to_string(st.SaveError) + ", " +
                             std::string(platform::DosErrorText(st.SaveError)));
    }
    if (!st.KeptVersion.empty()) {
        const std::size_t slash = st.KeptVersion.find_last_of("/\\");
        text += Separator + ("changed on disk, the other version kept in " +
                             Printable(st.KeptVersion.substr(slash + 1)));
    }
    text +=
        Separator + ("(" + std::to_string(st.CursorX) + ", " + std::to_string(st.CursorY) + ")");
    text += Separator + ("tile " + std::to_string(st.CurrentTile));
    const std::string_view file = tiles::TileNameOf(st.CurrentTile);
    if (!file.empty()) text += " " + Printable(file);
    text += Separator;
    if (st.EditMode == RoomMode) {
        text += "room mode, room " + std::to_string(st.CurrentRoom);
    } else {
        text += "trap mode, trap " + std::to_string(st.CurrentTrap);
    }
    return text;
}

void ShowStatus() {
    auto& st = State;
    std::string text = StatusText();
    if (text == st.ShownTitle) return;
    platform::SetDisplayTitle(text);
    st.ShownTitle = std::move(text);
}

}  // namespace editor
