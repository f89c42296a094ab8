// The status line, written into the window's title after every key.
#include "editor/status.h"

#include "editor/editor_state.h"
#include "editor/tile_painter.h"
#include "editor/undo.h"
#include "map/map_grid.h"
#include "map/open_map.h"
#include "platform/display.h"
#include "platform/files/file_service.h"
#include "tiles/tile_library.h"

namespace editor {

namespace {

constexpr const char* Separator = " \u2014 ";  // an em dash between spaces

// The length of the whole UTF-8 character that starts `text`: 0 when its
// first byte starts none (a DOS character past ASCII, a byte cut off), when
// its bytes are an overlong form or a surrogate, or when it is a control
// character (C0, DEL or C1).
std::size_t WholeCharacter(std::string_view text) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned first = byte(0);
    if (first < 0x80) return first >= 0x20 && first != 0x7F ? 1 : 0;
    const std::size_t length = first >= 0xC2 && first <= 0xDF   ? 2
                               : first >= 0xE0 && first <= 0xEF ? 3
                               : first >= 0xF0 && first <= 0xF4 ? 4
                                                                : 0;
    if (length == 0 || text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80) return 0;
    const unsigned second = byte(1);
    if ((first == 0xE0 && second < 0xA0) || (first == 0xED && second >= 0xA0) ||
        (first == 0xF0 && second < 0x90) || (first == 0xF4 && second >= 0x90) ||
        (first == 0xC2 && second < 0xA0))
        return 0;
    return length;
}

// A name as the title can show it: the title is UTF-8, so a UTF-8 name shows
// as it is; a byte of no whole character (a name of DOS text past ASCII) or
// a control character shows as "?", never as broken UTF-8 that the window
// would refuse.
std::string Printable(std::string_view name) {
    std::string text;
    text.reserve(name.size());
    while (!name.empty()) {
        const std::size_t length = WholeCharacter(name);
        text += length == 0 ? std::string_view("?") : name.substr(0, length);
        name.remove_prefix(length == 0 ? 1 : length);
    }
    return text;
}

}  // namespace

std::string StatusText() {
    auto& st = State;
    std::string text = "mapedit";
    const map::OpenMapRecord& open = map::OpenMap();
    if (!open.Path.empty()) text += Separator + Printable(open.Path);
    // A new map is unsaved until its first save, changed or not.
    if (map::OpenMapChanged() || map::OpenMap().New) text += " *";
    if (st.SaveError != 0) {
        text += Separator + ("not saved: error " + std::to_string(st.SaveError) + ", " +
                             std::string(platform::DosErrorText(st.SaveError)));
    }
    if (!st.KeptVersion.empty()) {
        const std::size_t slash = st.KeptVersion.find_last_of("/\\");
        text += Separator + ("changed on disk, the other version kept in " +
                             Printable(st.KeptVersion.substr(slash + 1)));
    }
    for (const std::string& part : PainterTitleParts()) text += Separator + part;
    text +=
        Separator + ("(" + std::to_string(st.CursorX) + ", " + std::to_string(st.CursorY) + ")");
    text += Separator + ("tile " + std::to_string(st.CurrentTile));
    const std::string_view file = tiles::TileNameOf(st.CurrentTile);
    if (!file.empty()) text += " " + Printable(file);
    text += Separator;
    const int counter = st.EditMode == RoomMode ? st.CurrentRoom : st.CurrentTrap;
    text += st.EditMode == RoomMode ? "room mode, room " : "trap mode, trap ";
    text += std::to_string(counter);
    // A cell keeps the low 8 bits: the title says what it will hold.
    if (counter < -128 || counter > 127) {
        text += " (stored as " + std::to_string(map::LowByte(counter)) + ")";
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
