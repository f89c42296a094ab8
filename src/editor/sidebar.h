#pragma once
// The sidebar right of the map view: the current tile and the two counters.
// It is the same on both display pages, so a page flip never changes it.

namespace editor {

// Top-left positions in screen pixels.
constexpr int SidebarLabelX = 490;
constexpr int TileLabelY = 40;
constexpr int TilePreviewX = 500;
constexpr int TilePreviewY = 50;
constexpr int RoomLabelY = 100;
constexpr int TrapLabelY = 140;
constexpr int CounterTextX = 515;
constexpr int RoomTextY = 110;
constexpr int TrapTextY = 150;
constexpr int CounterTextHeight = 10;  // rows below a counter's top that its bar clears

// Draws the sidebar on the active page.
void DrawSidebar();

// Puts the preview of CurrentTile on both display pages; CurrentPage stays active.
void ShowTilePreview();

// Redraws a counter with its label on both display pages; CurrentPage stays active.
void ShowRoomCounter();
void ShowTrapCounter();

}  // namespace editor
