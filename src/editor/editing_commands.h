#pragma once
// The commands that change the map or the sidebar. Each runs inside HandleKey
// on the active page, which is CurrentPage and shown, and redraws only what it
// changed; a whole new view is left to the next RefreshView.
#include <cstdint>

#include "editor/editor_state.h"

namespace editor {

// The cursor keys: one cell, never off the map; a cursor that leaves the
// shown page moves ViewPage by exactly one page.
void CursorUp(EditorState& st);                   // "8"
void CursorDown(EditorState& st, int mapHeight);  // "2"
void CursorLeft(EditorState& st);                 // "4"
void CursorRight(EditorState& st, int mapWidth);  // "6"

// Tile numbers run from -9 to 123 and wrap around at both ends.
std::int16_t NextTileNumber(std::int16_t tile);
std::int16_t PreviousTileNumber(std::int16_t tile);

// Room and trap counters: never below 0, and held at 32767 rather than
// wrapping round to -32768.
std::int16_t LoweredCounter(std::int16_t counter);
std::int16_t RaisedCounter(std::int16_t counter);

void NextTile();      // "="
void PreviousTile();  // "-"
void PlaceTile();     // space: CurrentTile into the cursor cell
void LowerCounter();  // ",": the room or trap number, by EditMode
void RaiseCounter();  // "."
void StoreRoom();     // "R": CurrentRoom into the cursor cell, in RoomMode only
void StoreTrap();     // "T": CurrentTrap into the cursor cell, in TrapMode only
void SwitchMode();    // "C": RoomMode and TrapMode, and a full redraw

// The same edits as space, "R" and "T" without closing the undo step, so that
// a drag gathers every cell it changes into one step. The counter is the room
// number in RoomMode and the trap number in TrapMode.
void PlaceTileAtCursor();
void StoreCounterAtCursor();

// The tile of map cell (x, y) as the current tile (F5, the right button); a
// cell beyond the map's edge gives none.
void TakeTile(int x, int y);

}  // namespace editor
