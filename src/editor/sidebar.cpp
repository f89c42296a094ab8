// The sidebar: drawn whole once on each display page when the editor starts,
// then kept the same on both pages piece by piece as the commands change it.
#include "editor/sidebar.h"

#include <string_view>

#include "editor/editor_state.h"
#include "editor/map_view.h"
#include "platform/graph/graph.h"
#include "tiles/tile_library.h"

namespace editor {

void DrawSidebar() {
    auto& st = State;
    platform::MoveTo(SidebarLabelX, TileLabelY);
    platform::SetTextStyle(platform::SmallFont, platform::HorizDir, LabelTextSize);
    platform::OutText("CURRENT TILE");
    platform::PutImage(TilePreviewX, TilePreviewY, tiles::TileImageOf(st.CurrentTile),
                       platform::CopyPut);
    platform::MoveTo(SidebarLabelX, RoomLabelY);
    platform::OutText("CURRENT ROOM");
    platform::OutTextXY(CounterTextX, RoomTextY, NumberText(st.CurrentRoom));
    platform::MoveTo(SidebarLabelX, TrapLabelY);
    platform::OutText("CURRENT TRAP");
    platform::OutTextXY(CounterTextX, TrapTextY, NumberText(st.CurrentTrap));
}

void ShowTilePreview() {
    auto& st = State;
    const void* image = tiles::TileImageOf(st.CurrentTile);
    platform::PutImage(TilePreviewX, TilePreviewY, image, platform::CopyPut);
    platform::SetActivePage(1 - st.CurrentPage);
    platform::PutImage(TilePreviewX, TilePreviewY, image, platform::CopyPut);
    platform::SetActivePage(st.CurrentPage);
}

// The bar reaches the right edge of the screen, not just past the number's
// start: a number of four or more digits is wider than the space up to x 530,
// and a shorter bar would leave pieces of the old number beside the new one.
static void ShowCounterOnActivePage(int labelY, std::string_view label, int textY, int value) {
    platform::SetFillStyle(platform::SolidFill, 0);  // the old number cleared to black
    platform::Bar(SidebarLabelX, textY, platform::ScreenWidth - 1, textY + CounterTextHeight);
    platform::SetTextStyle(platform::SmallFont, platform::HorizDir, LabelTextSize);
    platform::MoveTo(SidebarLabelX, labelY);
    platform::OutText(label);
    platform::OutTextXY(CounterTextX, textY, NumberText(value));
}

static void ShowCounter(int labelY, std::string_view label, int textY, int value) {
    auto& st = State;
    platform::SetActivePage(st.CurrentPage);
    ShowCounterOnActivePage(labelY, label, textY, value);
    platform::SetActivePage(1 - st.CurrentPage);
    ShowCounterOnActivePage(labelY, label, textY, value);
    platform::SetActivePage(st.CurrentPage);
}

void ShowRoomCounter() {
    auto& st = State;
    ShowCounter(RoomLabelY, "CURRENT ROOM", RoomTextY, st.CurrentRoom);
}

void ShowTrapCounter() {
    auto& st = State;
    ShowCounter(TrapLabelY, "CURRENT TRAP", TrapTextY, st.CurrentTrap);
}

}  // namespace editor
