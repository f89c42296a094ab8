// The editor's lines to the user, and the band that shows the last of them.
#include "editor/messages.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <string>

#include "editor/editor_state.h"
#include "editor/map_view.h"
#include "platform/graph/graph.h"
#include "platform/graph/small_font.h"
#include "platform/program_name.h"
#include "tiles/tile_library.h"

namespace editor {

namespace {

// The product of the map view's own constants, so the band always spans the view exactly and its
// edge moves with them.
constexpr int BandWidth = ViewColumns * tiles::CellWidth;  // 420
constexpr int Black = 0;
// 408 pixels are left once the margin MessageTextX is taken off both sides; the division drops a
// character that would only partly fit.
constexpr std::size_t RowRoom =
    std::size_t(BandWidth - 2 * MessageTextX) / platform::SmallFontAdvance;  // 81

// The steady clock does not jump when the system time is set; its values mean something only as
// differences.
long long NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::string MessageBandText(std::string_view line) {
    const std::size_t room = RowRoom;
    std::string text;
    for (const char c : line.substr(0, std::min(line.size(), room))) {
        // toupper is undefined for a negative char, hence the cast to unsigned char first.
        const char upper = char(std::toupper(static_cast<unsigned char>(c)));
        // The font has no colon, quote or question mark: a comma or a space.
        if (platform::SmallFontHas(upper)) {
            text += upper;
        } else {
            // Each character gives exactly one, so the cut made before the loop also bounds the
            // result.
            text += upper == ':' || upper == ';' ? ',' : ' ';
        }
    }
    return text;
}

std::vector<std::string> MessageBandRows(std::string_view line) {
    if (line.size() <= RowRoom) return {MessageBandText(line)};
    // The first row ends at its last space; a word longer than a row is cut.
    std::size_t cut = line.substr(0, RowRoom + 1).rfind(' ');
    // The search covers one character more than a row, so a space at index 81 counts and a first
    // row of 81 characters stays whole. The space itself goes to neither row.
    std::size_t next = cut + 1;
    // A space at index 0 would leave the first row empty, so it counts as no space at all.
    if (cut == std::string_view::npos || cut == 0) {
        cut = RowRoom;
        next = RowRoom;
    }
    return {MessageBandText(line.substr(0, cut)), MessageBandText(line.substr(next))};
}

// Only stores the text, replacing a message still waiting; ShowMessageBand draws it later and
// splits the rows at the newline put here.
void ShowInBand(std::string_view line) {
    auto& st = State;
    st.Message.clear();
    for (const std::string& row : MessageBandRows(line)) {
        if (!st.Message.empty()) st.Message += '\n';
        st.Message += row;
    }
    st.MessageWaiting = true;
}

void Say(std::string_view line) {
    platform::Tell(line);
    ShowInBand(line);
}

void ShowMessageBand() {
    auto& st = State;
    // Under an overlay MessageWaiting stays set, so the message is held for a later call.
    if (!st.MessageWaiting || st.Overlay != NoOverlay) return;
    // An older band must go first, or GetImage below would keep its pixels as the view's.
    HideMessageBand();
    st.MessageWaiting = false;
    platform::SetActivePage(st.CurrentPage);
    const int bottom = MessageBandTop + MessageBandHeight - 1;
    st.UnderMessage.resize(platform::ImageSize(0, MessageBandTop, BandWidth - 1, bottom));
    platform::GetImage(0, MessageBandTop, BandWidth - 1, bottom, st.UnderMessage.data());
    platform::SetFillStyle(platform::SolidFill, Black);
    platform::Bar(0, MessageBandTop, BandWidth - 1, bottom);
    const std::size_t newline = st.Message.find('\n');
    if (newline == std::string::npos) {
        platform::OutTextXY(MessageTextX, MessageTextY, st.Message);
    } else {
        platform::OutTextXY(MessageTextX, MessageFirstRowY, st.Message.substr(0, newline));
        platform::OutTextXY(MessageTextX, MessageSecondRowY, st.Message.substr(newline + 1));
    }
    // Counted from the drawing, so time spent waiting behind an overlay does not shorten the stay.
    st.MessageShownUntilMs = NowMs() + MessageShownMs;
}

void HideMessageBand() {
    auto& st = State;
    // A filled UnderMessage is the mark that a band is shown. Its pixels go back to CurrentPage,
    // so the band must be hidden before that changes.
    if (st.UnderMessage.empty()) return;
    platform::SetActivePage(st.CurrentPage);
    platform::PutImage(0, MessageBandTop, st.UnderMessage.data(), platform::CopyPut);
    st.UnderMessage.clear();
}

int MessageBandLeftMs() {
    auto& st = State;
    if (st.UnderMessage.empty()) return -1;
    // 0 means that the time is up but the band is still on the screen.
    return int(std::clamp<long long>(st.MessageShownUntilMs - NowMs(), 0, MessageShownMs));
}

}  // namespace editor
