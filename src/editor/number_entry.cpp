// The counter typed as a number.
#include "editor/number_entry.h"

#include <charconv>
#include <string>

#include "editor/editor_state.h"
#include "editor/resize.h"
#include "editor/selection.h"
#include "editor/sidebar.h"
#include "map/map_grid.h"
#include "platform/graph/graph.h"
#include "platform/graph/small_font.h"

namespace editor {

namespace {

// Ink numbers for the box, its frame and the underline; DrawEntry gives them to SetFillStyle.
constexpr int Black = 0;
constexpr int White = 15;
constexpr char Backspace = 8;
constexpr char Escape = 27;

// Tells whether the text may stand in the entry. All of it must parse, and from_chars reports a
// number too large for an int as an error, so no length of text gets through by wrapping round.
bool InRange(const std::string& text, int low, int high) {
    if (text.empty() || text == "-") return true;  // not yet a number
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

struct Field {
    int Low;
    int High;
};

// The bounds for the number being typed now: the counter's, or by EntryField those of the resize
// questions, 0 and 1 for the sizes and 2 and 3 for the shifts.
Field FieldNow() {
    const auto& st = State;
    if (!st.EntryForSize) return {EntryMin, EntryMax};
    if (st.EntryField < 2) return {1, map::MaxMapSize};
    // A shift of a whole MaxMapSize would leave no old cell on the map, so the bounds stop one
    // short of it.
    return {-(map::MaxMapSize - 1), map::MaxMapSize - 1};
}

// The ranges are written out in these texts, so a change to EntryMin, EntryMax or MaxMapSize needs
// a change here too.
std::string Prompt() {
    const auto& st = State;
    const auto& grid = map::Grid;
    if (!st.EntryForSize) {
        return st.EditMode == RoomMode ? "ROOM NUMBER, -128 TO 127" : "TRAP NUMBER, -128 TO 127";
    }
    switch (st.EntryField) {
    case 0: return "NEW WIDTH, 1 TO 100 (NOW " + std::to_string(grid.MapWidth) + ")";
    case 1: return "NEW HEIGHT, 1 TO 100 (NOW " + std::to_string(grid.MapHeight) + ")";
    case 2: return "OLD CELLS MOVED RIGHT BY (0)";
    default: return "OLD CELLS MOVED DOWN BY (0)";
    }
}

// Draws the whole box anew each time, which also wipes a character taken back or the question
// before.
void DrawEntry() {
    auto& st = State;
    platform::SetActivePage(st.CurrentPage);
    // A white frame one pixel wide round a black box.
    platform::SetFillStyle(platform::SolidFill, White);
    platform::Bar(EntryLeft, EntryTop, EntryRight, EntryBottom);
    platform::SetFillStyle(platform::SolidFill, Black);
    platform::Bar(EntryLeft + 1, EntryTop + 1, EntryRight - 1, EntryBottom - 1);
    platform::OutTextXY(EntryTextX, EntryLabelY, Prompt());
    platform::OutTextXY(EntryTextX, EntryTextY, st.EntryText);
    // The place of the next character, underlined (the font has no "_").
    const int next = EntryTextX + int(st.EntryText.size()) * platform::SmallFontAdvance;
    platform::SetFillStyle(platform::SolidFill, White);
    platform::Bar(next, EntryTextY + platform::SmallFontHeight + 1, next + 3,
                  EntryTextY + platform::SmallFontHeight + 1);
    platform::SetFillStyle(platform::SolidFill, Black);
}

}  // namespace

std::string TypedIntoEntry(const std::string& text, char key, int low, int high) {
    // Backspace skips the range check, as a shorter text is always a start that was accepted
    // before.
    if (key == Backspace) return text.empty() ? text : text.substr(0, text.size() - 1);
    const bool digit = key >= '0' && key <= '9';
    // A minus is taken only as the first character and only where the range goes below zero, so
    // the map's sizes refuse it.
    if (!digit && !(key == '-' && text.empty() && low < 0)) return text;
    const std::string longer = text + key;
    // No leading zeros: "0" and "-0" take no more digits.
    if (digit && (text == "0" || text == "-0")) return text;
    // With the counter's range, "12" and 8 would make 128 and stay "12", while "-12" and 8 become
    // "-128".
    return InRange(longer, low, high) ? longer : text;
}

// The kept sidebar pixels double as the open flag: they are filled on opening and cleared on
// closing.
bool NumberEntryOpen() { return !State.UnderEntry.empty(); }

void OpenNumberEntry() {
    auto& st = State;
    if (NumberEntryOpen()) return;
    // Both are set before DrawEntry, whose Prompt reads them.
    st.EntryForSize = false;
    st.EntryField = 0;
    platform::SetActivePage(st.CurrentPage);
    st.UnderEntry.resize(platform::ImageSize(EntryLeft, EntryTop, EntryRight, EntryBottom));
    // The pixels must be taken before the first DrawEntry, or closing would put the box itself
    // back.
    platform::GetImage(EntryLeft, EntryTop, EntryRight, EntryBottom, st.UnderEntry.data());
    st.EntryText.clear();
    DrawEntry();
}

void OpenResizeEntry() {
    auto& st = State;
    // Without this check an open counter entry would turn into the resize entry with its typed
    // text kept.
    if (NumberEntryOpen()) return;
    // This keeps the pixels and sets EntryField to 0 but draws the counter's prompt; the second
    // DrawEntry replaces it with the question for the width.
    OpenNumberEntry();
    st.EntryForSize = true;
    DrawEntry();
}

void CloseNumberEntry() {
    auto& st = State;
    if (!NumberEntryOpen()) return;
    platform::SetActivePage(st.CurrentPage);
    platform::PutImage(EntryLeft, EntryTop, st.UnderEntry.data(), platform::CopyPut);
    st.UnderEntry.clear();
    // The typed text is lost here, so a caller that needs it copies it first.
    st.EntryText.clear();
}

void HandleNumberEntryInput(const platform::InputEvent& input) {
    auto& st = State;
    using platform::InputKind;
    if (input.Kind == InputKind::MouseDown) {
        CloseNumberEntry();
        return;
    }
    // A key that arrives as several bytes is dropped and the entry stays open.
    if (input.Kind != InputKind::Key || input.ByteCount != 1) return;
    const char key = static_cast<char>(input.Bytes[0]);
    if (key == Escape) {
        CloseNumberEntry();
        return;
    }
    if ((key == '\r' || key == '\n') && st.EntryForSize) {
        const auto& grid = map::Grid;
        // What Enter gives with nothing typed, or with a minus alone, in the order of EntryField:
        // width, height, columns right, rows down.
        const int kept[4] = {grid.MapWidth, grid.MapHeight, 0, 0};
        const bool typed = !st.EntryText.empty() && st.EntryText != "-";
        // stoi cannot throw here, because TypedIntoEntry let in only whole numbers within the
        // field's range.
        st.EntryValues[st.EntryField] = typed ? std::stoi(st.EntryText) : kept[st.EntryField];
        st.EntryText.clear();
        // The answers are only collected until the fourth, so Esc at any question leaves the map
        // untouched.
        if (st.EntryField < 3) {
            ++st.EntryField;
            DrawEntry();
            return;
        }
        CloseNumberEntry();
        GiveUpSelection();
        // EntryValues outlives CloseNumberEntry, which clears only the text and the kept pixels.
        ResizeMap(st.EntryValues[0], st.EntryValues[1], st.EntryValues[2], st.EntryValues[3]);
        return;
    }
    if (key == '\r' || key == '\n') {
        // Copied because CloseNumberEntry clears EntryText.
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
    const Field field = FieldNow();
    const std::string typed = TypedIntoEntry(st.EntryText, key, field.Low, field.High);
    // A refused key, or Backspace on an empty text, changes nothing and needs no drawing.
    if (typed == st.EntryText) return;
    st.EntryText = typed;
    DrawEntry();
}

}  // namespace editor
