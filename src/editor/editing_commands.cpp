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

// The cursor one cell along an axis by `step` (+1 or -1), staying within 1
// and `last`; when it leaves the cells `shownFirst` to `shownLast` of the
// page on screen that way, ViewPage moves one page along.
static void StepCursor(std::int16_t& cursor, std::int16_t& viewPage, int step, int last,
                       int shownFirst, int shownLast) {
    const int to = cursor + step;
    if (to < 1 || to > last) return;
    cursor = std::int16_t(to);
    if (step < 0 ? to < shownFirst : to > shownLast) viewPage = std::int16_t(viewPage + step);
}

// The cursor keys compare with DrawnPage, the page on screen, so a key that
// leaves it moves ViewPage by exactly one page.
void CursorUp(EditorState& st) {
    const ViewCells shown = ViewPageCells(st.DrawnPageX, st.DrawnPageY);
    StepCursor(st.CursorY, st.ViewPageY, -1, std::numeric_limits<int>::max(), shown.Top,
               shown.Bottom);
}

void CursorDown(EditorState& st, int mapHeight) {
    const ViewCells shown = ViewPageCells(st.DrawnPageX, st.DrawnPageY);
    StepCursor(st.CursorY, st.ViewPageY, +1, mapHeight, shown.Top, shown.Bottom);
}

void CursorLeft(EditorState& st) {
    const ViewCells shown = ViewPageCells(st.DrawnPageX, st.DrawnPageY);
    StepCursor(st.CursorX, st.ViewPageX, -1, std::numeric_limits<int>::max(), shown.Left,
               shown.Right);
}

void CursorRight(EditorState& st, int mapWidth) {
    const ViewCells shown = ViewPageCells(st.DrawnPageX, st.DrawnPageY);
    StepCursor(st.CursorX, st.ViewPageX, +1, mapWidth, shown.Left, shown.Right);
}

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
