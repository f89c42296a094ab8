// The editing commands: tiles chosen and placed, room and trap numbers chosen
// and stored, and the cell labels switched between rooms and traps.
#include "editor/editing_commands.h"

#include <limits>
#include <string>

#include "editor/editor_state.h"
#include "editor/map_view.h"
#include "editor/sidebar.h"
#include "editor/undo.h"
#include "map/map_grid.h"
#include "platform/graph/graph.h"
#include "tiles/tile_library.h"

namespace editor {

std::int16_t NextTileNumber(std::int16_t tile) {
    return tile >= tiles::LastTile ? std::int16_t(tiles::FirstTile) : std::int16_t(tile + 1);
}

std::int16_t PreviousTileNumber(std::int16_t tile) {
    return tile <= tiles::FirstTile ? std::int16_t(tiles::LastTile) : std::int16_t(tile - 1);
}

std::int16_t LoweredCounter(std::int16_t counter) {
    return counter > 0 ? std::int16_t(counter - 1) : counter;
}

std::int16_t RaisedCounter(std::int16_t counter) {
    return counter < std::numeric_limits<std::int16_t>::max() ? std::int16_t(counter + 1) : counter;
}

// The cursor one cell across (`across`) or down by `step` (+1 or -1),
// staying within 1 and `last`; when it leaves the cells of the page on
// screen (DrawnPage) that way, ViewPage moves one page along, so a key that
// leaves the page moves the view by exactly one page.
static void StepCursor(EditorState& st, bool across, int step, int last) {
    const ViewCells shown = ViewPageCells(st.DrawnPageX, st.DrawnPageY);
    std::int16_t& cursor = across ? st.CursorX : st.CursorY;
    std::int16_t& viewPage = across ? st.ViewPageX : st.ViewPageY;
    const int to = cursor + step;
    if (to < 1 || to > last) return;
    cursor = std::int16_t(to);
    const bool leaves = step < 0 ? to < (across ? shown.Left : shown.Top)
                                 : to > (across ? shown.Right : shown.Bottom);
    if (leaves) viewPage = std::int16_t(viewPage + step);
}

void CursorUp(EditorState& st) { StepCursor(st, false, -1, std::numeric_limits<int>::max()); }

void CursorDown(EditorState& st, int mapHeight) { StepCursor(st, false, +1, mapHeight); }

void CursorLeft(EditorState& st) { StepCursor(st, true, -1, std::numeric_limits<int>::max()); }

void CursorRight(EditorState& st, int mapWidth) { StepCursor(st, true, +1, mapWidth); }

void NextTile() {
    auto& st = State;
    st.CurrentTile = NextTileNumber(st.CurrentTile);
    ShowTilePreview();
}

void PreviousTile() {
    auto& st = State;
    st.CurrentTile = PreviousTileNumber(st.CurrentTile);
    ShowTilePreview();
}

// Repaints the cursor cell: its tile, the label, then the cursor, put last so
// that the next erase by exclusive or gives back exactly the tile and label.
static void RepaintCursorCell(int tile, const std::string& label) {
    auto& st = State;
    const ScreenPoint at = CellPosition(st.CursorX, st.CursorY, st.DrawnPageX, st.DrawnPageY);
    platform::PutImage(at.X, at.Y, tiles::TileImageOf(tile), platform::CopyPut);
    platform::SetTextStyle(platform::SmallFont, platform::HorizDir, LabelTextSize);
    platform::OutTextXY(at.X + LabelOffset, at.Y + LabelOffset, label);
    platform::PutImage(at.X, at.Y, tiles::CursorImage(), platform::XORPut);
}

void PlaceTileAtCursor() {
    auto& st = State;
    auto& grid = map::Grid;
    ChangeCell(TileCells, st.CursorX, st.CursorY, st.CurrentTile);
    const map::Layer& labels = st.EditMode == RoomMode ? grid.RoomLayer : grid.TrapLayer;
    RepaintCursorCell(st.CurrentTile, CellLabel(map::GetCell(labels, st.CursorX, st.CursorY)));
}

void PlaceTile() {
    PlaceTileAtCursor();
    CommitStep();
}

// Shows the counter of the current EditMode on both display pages.
static void ShowModeCounter() {
    auto& st = State;
    if (st.EditMode == RoomMode) {
        ShowRoomCounter();
    } else {
        ShowTrapCounter();
    }
}

void LowerCounter() {
    auto& st = State;
    std::int16_t& counter = st.EditMode == RoomMode ? st.CurrentRoom : st.CurrentTrap;
    const std::int16_t lowered = LoweredCounter(counter);
    if (lowered == counter) return;  // at 0: nothing changes, nothing is redrawn
    counter = lowered;
    ShowModeCounter();
}

void RaiseCounter() {
    auto& st = State;
    std::int16_t& counter = st.EditMode == RoomMode ? st.CurrentRoom : st.CurrentTrap;
    const std::int16_t raised = RaisedCounter(counter);
    if (raised == counter) return;  // at 32767, likewise
    counter = raised;
    ShowModeCounter();
}

// The cell keeps the counter's low 8 bits, but the label drawn now is the
// counter itself: 200 shows as 200 until the next full redraw shows -56.
static void StoreCounter(std::uint8_t layer, std::int16_t counter) {
    auto& st = State;
    auto& grid = map::Grid;
    ChangeCell(layer, st.CursorX, st.CursorY, counter);
    RepaintCursorCell(map::GetCell(grid.TileLayer, st.CursorX, st.CursorY), NumberText(counter));
}

void StoreCounterAtCursor() {
    auto& st = State;
    if (st.EditMode == RoomMode) {
        StoreCounter(RoomCells, st.CurrentRoom);
    } else {
        StoreCounter(TrapCells, st.CurrentTrap);
    }
}

void StoreRoom() {
    auto& st = State;
    if (st.EditMode != RoomMode) return;
    StoreCounter(RoomCells, st.CurrentRoom);
    CommitStep();
}

void StoreTrap() {
    auto& st = State;
    if (st.EditMode != TrapMode) return;
    StoreCounter(TrapCells, st.CurrentTrap);
    CommitStep();
}

void TakeTile(int x, int y) {
    auto& st = State;
    auto& grid = map::Grid;
    if (x < 1 || y < 1 || x > grid.MapWidth || y > grid.MapHeight) return;
    st.CurrentTile = map::GetCell(grid.TileLayer, x, y);
    ShowTilePreview();
}

void SwitchMode() {
    auto& st = State;
    st.DrawnPageX = RedrawRequest;
    st.EditMode = st.EditMode == TrapMode ? RoomMode : TrapMode;
}

}  // namespace editor
