#pragma once
// The editor's state for the run: cursor, pages, current tile and counters,
// and the window's comforts: the overlay shown, the drag under way, the undo
// history, the map's name and how its last save went.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files/file_service.h"

namespace editor {

// DrawnPageX set to this asks the next RefreshView for a whole new view.
constexpr std::int16_t RedrawRequest = 1000;

constexpr std::uint8_t RoomMode = 0;
constexpr std::uint8_t TrapMode = 1;

// What covers the map view, if anything.
constexpr std::uint8_t NoOverlay = 0;
constexpr std::uint8_t PaletteOverlay = 1;      // F2: every tile, to choose one
constexpr std::uint8_t OverviewOverlay = 2;     // F4: the whole map, to go somewhere
constexpr std::uint8_t HelpOverlay = 3;         // F1: every key and mouse action
constexpr std::uint8_t PainterOverlay = 4;      // F6: the tile painter (tile_painter.h)
constexpr std::int16_t NoPaletteHover = -1000;  // the palette names no tile

// The layers a change can touch.
constexpr std::uint8_t TileCells = 0;
constexpr std::uint8_t RoomCells = 1;
constexpr std::uint8_t TrapCells = 2;

// One cell of one layer as a change left it.
struct CellChange {
    std::uint8_t Layer = TileCells;
    std::int16_t X = 0;
    std::int16_t Y = 0;
    std::int8_t Before = 0;
    std::int8_t After = 0;
};

// One undo step: the cells that one key, drag or rectangle changed, each
// once, and where the cursor stood after it.
struct UndoStep {
    std::vector<CellChange> Cells;
    bool Resized = false;  // the map's size changed too (F10): from Before to After
    std::int16_t WidthBefore = 0;
    std::int16_t HeightBefore = 0;
    std::int16_t WidthAfter = 0;
    std::int16_t HeightAfter = 0;
    std::int16_t CursorX = 1;
    std::int16_t CursorY = 1;
};

struct UndoHistory {
    std::vector<UndoStep> Steps;  // oldest first
    std::size_t Applied = 0;      // steps in effect; those after it can be redone
    UndoStep Open;                // the step being made (by a drag), not yet in Steps
};

// A left-button drag in the map view.
constexpr std::uint8_t NoDrag = 0;
constexpr std::uint8_t PathDrag = 1;       // every cell passed
constexpr std::uint8_t RectangleDrag = 2;  // Shift: the rectangle from press to release

struct DragState {
    std::uint8_t Shape = NoDrag;
    bool Counter = false;     // Ctrl: the room or trap number (by mode) instead of the tile
    bool Moved = false;       // the pointer has left the press cell: a drag, not a click
    std::int16_t StartX = 0;  // the press cell, in map cells (may lie beyond the map)
    std::int16_t StartY = 0;
    std::int16_t LastX = 0;  // the cell the pointer was last in
    std::int16_t LastY = 0;
    std::int16_t EndX = 0;  // a rectangle's far corner, inside the map and the view
    std::int16_t EndY = 0;
    bool FrameShown = false;  // the rectangle's outline from Start to End is on the view
};

// Where a drag's last move left the pointer, of any drag (drag_pages.h).
struct DragEdgeState {
    std::int16_t PointerX = 0;  // the screen pixel of the last move
    std::int16_t PointerY = 0;
    long long SinceMs = 0;  // when the pointer came to rest past an edge; 0: it is not
};

// The selected rectangle of cells (Shift+arrow keys, a right-button drag),
// what the mouse is doing with it, and its outline on the view.
constexpr std::uint8_t NoSelectionDrag = 0;
constexpr std::uint8_t SpanDrag = 1;  // the right button: a new rectangle, or a click
constexpr std::uint8_t MoveDrag = 2;  // the left button inside it: its cells moved

struct SelectionState {
    bool Active = false;
    std::int16_t AnchorX = 1;  // the corner it was spanned from
    std::int16_t AnchorY = 1;
    std::int16_t EndX = 1;  // the other corner; both may lie past the map only while moved
    std::int16_t EndY = 1;
    std::uint8_t Drag = NoSelectionDrag;
    bool Moved = false;       // the pointer left the press cell
    bool Ctrl = false;        // held at the press
    std::int16_t PressX = 0;  // the press cell
    std::int16_t PressY = 0;
    std::int16_t FromLeft = 0;  // a move's rectangle as it was at the press
    std::int16_t FromTop = 0;
    std::int16_t FromRight = 0;
    std::int16_t FromBottom = 0;
    bool OutlineShown = false;  // the outline put by exclusive or, at these pixels
    std::int16_t OutlineX1 = 0;
    std::int16_t OutlineY1 = 0;
    std::int16_t OutlineX2 = 0;
    std::int16_t OutlineY2 = 0;
    std::uint8_t OutlineSides = 0;  // which sides were put: 1 top, 2 bottom, 4 left, 8 right
};

struct EditorState {
    std::int16_t CursorX = 1;
    std::int16_t CursorY = 1;
    std::int16_t PreviousCursorX = 1;
    std::int16_t PreviousCursorY = 1;
    std::int16_t ViewPageX = 1;  // the page of the map that should be on screen
    std::int16_t ViewPageY = 1;
    std::int16_t DrawnPageX = 2;  // the page the display shows; 1000 asks for a redraw
    std::int16_t DrawnPageY = 2;
    std::int16_t CurrentPage = 0;  // display page last drawn and shown
    std::int16_t CurrentTile = 0;  // -9 to 123
    std::int16_t CurrentRoom = 0;
    std::int16_t CurrentTrap = 0;
    std::uint8_t EditMode = RoomMode;
    char LastKey = 0;
    // The second byte of an extended key read as keys (0 and its scan code,
    // two keys), carried out at the next HandleKey; -1 for none.
    int SecondByte = -1;

    std::uint8_t Overlay = NoOverlay;
    std::uint8_t HelpPage = 0;                   // the help's page shown, from 0
    std::int16_t PaletteHover = NoPaletteHover;  // the palette's tile named under the pointer
    std::vector<std::uint8_t> ViewUnderOverlay;  // the view's pixels, put back when it closes
    DragState Drag;
    SelectionState Selection;
    DragEdgeState DragEdge;
    UndoHistory History;
    int SaveError =
        0;  // the DOS error number of the last save-now that failed; 0 after one that worked
    std::string KeptVersion;  // where the last save-now kept a version found changed on disk
    std::string ShownTitle;   // the title last given to the display
    // The last line told (messages.h): waiting to be shown, and the band's
    // covered pixels while it is on the view.
    std::string Message;
    bool MessageWaiting = false;
    std::vector<std::uint8_t> UnderMessage;
    long long MessageShownUntilMs = 0;
    // F8's entry (number_entry.h): the text typed, and the sidebar's pixels
    // under it while it is open.
    std::string EntryText;
    std::vector<std::uint8_t> UnderEntry;
    bool EntryForSize = false;  // F10's four numbers rather than F8's counter
    int EntryField = 0;         // F10: width, height, columns right, rows down
    int EntryValues[4] = {};
};

extern EditorState State;

}  // namespace editor
