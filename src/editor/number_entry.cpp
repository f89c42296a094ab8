// The counter typed as a number.
#include "editor/number_entry.h"

#include <charconv>
#include <string>

#include "editor/editor_state.h"
#include "editor/sidebar.h"
#include "platform/graph/graph.h"

namespace editor {

namespace {

constexpr int Black = 0;
constexpr int White = 15;
constexpr char Backspace = 8;
constexpr char Escape = 27;

bool InRange(const std::string& text) {
    if (text.empty() || text == "-") return true;  // not yet a number
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value >= EntryMin &&
           value <= EntryMax;
}

void DrawEntry() {
    auto& st = State;
    platform::SetActivePage(st.CurrentPage);
    // A white frame one pixel wide round a black box.
    platform::SetFillStyle(platform::SolidFill, White);
    platform::Bar(EntryLeft, EntryTop, EntryRight, EntryBottom);
    platform::SetFillStyle(platform::SolidFill, Black);
    platform::Bar(EntryLeft + 1, EntryTop + 1, EntryRight - 1, EntryBottom - 1);
    platform::OutTextXY(
        EntryTextX, EntryLabelY,
        st.EditMode == RoomMode ? "ROOM NUMBER, -128 TO 127:" : "TRAP NUMBER, -128 TO 127:");
    platform::OutTextXY(EntryTextX, EntryTextY, st.EntryText + "_");
}

}  // namespace

std::string TypedIntoEntry(const std::string& text, char key) {
    if (key == Backspace) return text.empty() ? text : text.substr(0, text.size() - 1);
    const bool digit = key >= '0' && key <= '9';
    if (!digit && !(key == '-' && text.empty())) return text;
    const std::string longer = text + key;
    // No leading zeros: "0" and "-0" take no more digits.
    if (digit && (text == "0" || text == "-0")) return text;
    return InRange(longer) ? longer : text;
}

bool NumberEntryOpen() { return !State.UnderEntry.empty(); }

void OpenNumberEntry() {
    auto& st = State;
    if (NumberEntryOpen()) return;
    platform::SetActivePage(st.CurrentPage);
    st.UnderEntry.resize(platform::ImageSize(EntryLeft, EntryTop, EntryRight, EntryBottom));
    platform::GetImage(EntryLeft, EntryTop, EntryRight, EntryBottom, st.UnderEntry.data());
    st.EntryText.clear();
    DrawEntry();
}

void CloseNumberEntry() {
    auto& st = State;
    if (!NumberEntryOpen()) return;
    platform::SetActivePage(st.CurrentPage);
    platform::PutImage(EntryLeft, EntryTop, st.UnderEntry.data(), platform::CopyPut);
    st.UnderEntry.clear();
    st.EntryText.clear();
}

void HandleNumberEntryInput(const platform::InputEvent& input) {
    auto& st = State;
    using platform::InputKind;
    if (input.Kind == InputKind::MouseDown) {
        CloseNumberEntry();
        return;
    }
    if (input.Kind != InputKind::Key || input.ByteCount != 1) return;
    const char key = static_cast<char>(input.Bytes[0]);
    if (key == Escape) {
        CloseNumberEntry();
        return;
    }
    if (key == '\r' || key == '\n') {
        const std::string text = st.EntryText;
        CloseNumberEntry();
        if (text.empty() || text == "-") return;
        const auto value = std::int16_t(std::stoi(text));
        if (st.EditMode == RoomMode) {
            st.CurrentRoom = value;
            ShowRoomCounter();
        } else {
            st.CurrentTrap = value;
            ShowTrapCounter();
        }
        return;
    }
    const std::string typed = TypedIntoEntry(st.EntryText, key);
    if (typed == st.EntryText) return;
    st.EntryText = typed;
    DrawEntry();
}

}  // namespace editor
