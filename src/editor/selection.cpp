// The selection, its outline and its part of the mouse.
#include "editor/selection.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "editor/clipboard.h"
#include "editor/editing_commands.h"
#include "editor/editor_state.h"
#include "editor/map_view.h"
#include "editor/pointer.h"
#include "editor/sidebar.h"
#include "map/map_grid.h"
#include "platform/graph/graph.h"
#include "tiles/tile_library.h"

namespace editor {

namespace {

// Keeps one rectangle of cells in State.Selection as an anchor and an end corner, in either order,
// and sorts them when they are read. The keys move the end with the cursor, while a mouse press
// picks a span or a move drag, pointer moves update the corners and the release finishes the work.
// The outline's pixels and sides are stored when it is put, so that taking it away repeats the
// same lines even if the selection has changed meanwhile.
constexpr int OutlineInset = 1;          // pixels inside the edge cells to the outline
constexpr std::uint8_t OutlineInk = 15;  // put by exclusive or: visible on every colour
// Bits of OutlineSides; a selection cut by the page may have some or none of them set.
constexpr std::uint8_t TopSide = 1;
constexpr std::uint8_t BottomSide = 2;
constexpr std::uint8_t LeftSide = 4;
constexpr std::uint8_t RightSide = 8;

// Sorts two opposite corners: (7, 3) and (4, 5) give Left 4, Top 3, Right 7, Bottom 5.
CellRect Spanned(int ax, int ay, int bx, int by) {
    return {std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
}

CellRect SelectionRect() {
    const auto& s = State.Selection;
    return Spanned(s.AnchorX, s.AnchorY, s.EndX, s.EndY);
}

bool Contains(const CellRect& r, int x, int y) {
    return x >= r.Left && x <= r.Right && y >= r.Top && y <= r.Bottom;
}

// A line of the outline, put by exclusive or.
void XorLine(int x, int y, int width, int height) {
    // An upright side has no rows left when the top and bottom lines already cover its height; a
    // negative size must not reach the cast to size_t below, where it would become a huge one.
    if (width <= 0 || height <= 0) return;
    std::vector<std::uint8_t> image(sizeof(platform::ImageHeader) + std::size_t(width * height),
                                    OutlineInk);
    const platform::ImageHeader header{std::uint16_t(width), std::uint16_t(height)};
    // The image is a header followed by one byte of ink per pixel, so the header overwrites only
    // the front of the filled buffer.
    std::copy_n(reinterpret_cast<const std::uint8_t*>(&header), sizeof header, image.begin());
    platform::PutImage(x, y, image.data(), platform::XORPut);
}

// The sides noted in the state, each pixel once, so that putting them again
// takes them away.
void XorOutline() {
    const auto& s = State.Selection;
    const int x1 = s.OutlineX1;
    const int y1 = s.OutlineY1;
    const int x2 = s.OutlineX2;
    const int y2 = s.OutlineY2;
    const bool top = (s.OutlineSides & TopSide) != 0;
    const bool bottom = (s.OutlineSides & BottomSide) != 0;
    if (top) XorLine(x1, y1, x2 - x1 + 1, 1);
    if (bottom) XorLine(x1, y2, x2 - x1 + 1, 1);
    // The upright sides leave out the rows of the top and bottom lines, because a corner put twice
    // by exclusive or would vanish.
    const int sideTop = top ? y1 + 1 : y1;
    const int sideBottom = bottom ? y2 - 1 : y2;
    if ((s.OutlineSides & LeftSide) != 0) XorLine(x1, sideTop, 1, sideBottom - sideTop + 1);
    if ((s.OutlineSides & RightSide) != 0) XorLine(x2, sideTop, 1, sideBottom - sideTop + 1);
}

// The cell under the pointer, held to the map and the shown page.
MapCell ShownCellNear(const platform::InputEvent& input) {
    auto& st = State;
    return NearestOnPage(MapCellAt(input.X, input.Y), st.DrawnPageX, st.DrawnPageY);
}

// MapCellAt counts on past the view, so the pixel itself is tested too; the right and bottom
// limits are exclusive.
bool OnView(const platform::InputEvent& input) {
    return input.X >= 0 && input.Y >= 0 && input.X < ViewColumns * tiles::CellWidth &&
           input.Y < ViewRows * tiles::CellHeight;
}

// Ctrl+right click: the cell's room number (trap number in trap mode) as
// the counter.
void TakeCounter(int x, int y) {
    auto& st = State;
    auto& grid = map::Grid;
    if (st.EditMode == RoomMode) {
        st.CurrentRoom = map::GetCell(grid.RoomLayer, x, y);
        ShowRoomCounter();
    } else {
        st.CurrentTrap = map::GetCell(grid.TrapLayer, x, y);
        ShowTrapCounter();
    }
}

}  // namespace

bool HasSelection() { return State.Selection.Active; }

CellRect SelectedCells() {
    auto& st = State;
    auto& grid = map::Grid;
    if (!st.Selection.Active) return {st.CursorX, st.CursorY, st.CursorX, st.CursorY};
    CellRect r = SelectionRect();
    // Corners are clamped one by one, so columns 9 to 11 on a map 10 wide become 9 to 10. The
    // inner max keeps the upper bound from falling below 1, which std::clamp doesn't allow.
    r.Left = std::clamp(r.Left, 1, std::max<int>(grid.MapWidth, 1));
    r.Right = std::clamp(r.Right, 1, std::max<int>(grid.MapWidth, 1));
    r.Top = std::clamp(r.Top, 1, std::max<int>(grid.MapHeight, 1));
    r.Bottom = std::clamp(r.Bottom, 1, std::max<int>(grid.MapHeight, 1));
    return r;
}

void SelectCells(CellRect cells) {
    auto& s = State.Selection;
    s.Active = true;
    s.AnchorX = std::int16_t(cells.Left);
    s.AnchorY = std::int16_t(cells.Top);
    s.EndX = std::int16_t(cells.Right);
    s.EndY = std::int16_t(cells.Bottom);
}

// Leaves OutlineShown and the stored outline alone, so HideSelectionOutline can still take the
// lines off afterwards.
void GiveUpSelection() {
    auto& s = State.Selection;
    s.Active = false;
    s.Drag = NoSelectionDrag;
}

void ExtendSelection(int scanCode) {
    auto& st = State;
    auto& grid = map::Grid;
    auto& s = st.Selection;
    // Only the first step sets the anchor, and it must do so before the cursor moves; later steps
    // leave it where it is.
    if (!s.Active) {
        s.Active = true;
        s.AnchorX = st.CursorX;
        s.AnchorY = st.CursorY;
    }
    switch (scanCode) {
    case 72: CursorUp(st); break;
    case 80: CursorDown(st, grid.MapHeight); break;
    case 75: CursorLeft(st); break;
    case 77: CursorRight(st, grid.MapWidth); break;
    default: break;
    }
    s.EndX = st.CursorX;
    s.EndY = st.CursorY;
}

void ShowSelectionOutline() {
    auto& st = State;
    auto& grid = map::Grid;
    auto& s = st.Selection;
    // Putting a second outline over the first would erase it, hence the OutlineShown test.
    if (s.OutlineShown || !s.Active || st.Overlay != NoOverlay) return;
    // The rectangle is left unclamped, since the sides are found by comparing it with the part
    // shown.
    const CellRect r = SelectionRect();
    const ViewCells page = ViewPageCells(st.DrawnPageX, st.DrawnPageY);
    const int pageLeft = page.Left;
    const int pageTop = page.Top;
    const int pageRight = std::min<int>(page.Right, grid.MapWidth);
    const int pageBottom = std::min<int>(page.Bottom, grid.MapHeight);
    const CellRect shown{std::max(r.Left, pageLeft), std::max(r.Top, pageTop),
                         std::min(r.Right, pageRight), std::min(r.Bottom, pageBottom)};
    // No cell of the selection is on this page; OutlineShown stays false, so there is nothing to
    // hide later.
    if (shown.Left > shown.Right || shown.Top > shown.Bottom) return;
    const ScreenPoint a = CellPosition(shown.Left, shown.Top, st.DrawnPageX, st.DrawnPageY);
    const ScreenPoint b = CellPosition(shown.Right, shown.Bottom, st.DrawnPageX, st.DrawnPageY);
    s.OutlineX1 = std::int16_t(a.X + OutlineInset);
    s.OutlineY1 = std::int16_t(a.Y + OutlineInset);
    s.OutlineX2 = std::int16_t(b.X + tiles::CellWidth - 1 - OutlineInset);
    s.OutlineY2 = std::int16_t(b.Y + tiles::CellHeight - 1 - OutlineInset);
    // Only the rectangle's own edges: one that goes on past the page or the
    // map's edge shows no side there.
    s.OutlineSides = std::uint8_t(
        (shown.Top == r.Top ? TopSide : 0) | (shown.Bottom == r.Bottom ? BottomSide : 0) |
        (shown.Left == r.Left ? LeftSide : 0) | (shown.Right == r.Right ? RightSide : 0));
    platform::SetActivePage(st.CurrentPage);
    XorOutline();
    s.OutlineShown = true;
}

// CurrentPage must still be the page the outline was put on: exclusive or on the other page would
// draw the lines there and leave the old ones standing.
void HideSelectionOutline() {
    auto& st = State;
    auto& s = st.Selection;
    if (!s.OutlineShown) return;
    platform::SetActivePage(st.CurrentPage);
    XorOutline();
    s.OutlineShown = false;
}

bool SelectionPointerDown(const platform::InputEvent& input) {
    auto& st = State;
    auto& s = st.Selection;
    const MapCell cell = MapCellAt(input.X, input.Y);
    const bool onMap = OnView(input) && OnShownMap(cell);
    if (input.Code == platform::RightButton) {
        // A right press off the map is still taken, but starts no drag, so the moves and release
        // after it are not claimed here.
        if (!onMap) return true;
        s.Drag = SpanDrag;
        s.Moved = false;
        s.Ctrl = input.Ctrl;
        s.PressX = std::int16_t(cell.X);
        s.PressY = std::int16_t(cell.Y);
        return true;
    }
    if (input.Code != platform::LeftButton || !s.Active || input.Shift || input.Ctrl || !onMap ||
        !Contains(SelectionRect(), cell.X, cell.Y)) {
        return false;
    }
    // The sorted corners at the press are kept, as each move is worked out from them and not from
    // the previous move.
    const CellRect r = SelectionRect();
    s.Drag = MoveDrag;
    s.Moved = false;
    s.Ctrl = false;
    s.PressX = std::int16_t(cell.X);
    s.PressY = std::int16_t(cell.Y);
    s.FromLeft = std::int16_t(r.Left);
    s.FromTop = std::int16_t(r.Top);
    s.FromRight = std::int16_t(r.Right);
    s.FromBottom = std::int16_t(r.Bottom);
    return true;
}

bool SelectionPointerMove(const platform::InputEvent& input) {
    auto& s = State.Selection;
    if (s.Drag == NoSelectionDrag) return false;
    const MapCell cell = ShownCellNear(input);
    if (s.Drag == SpanDrag) {
        // Until the pointer leaves the pressed cell, an existing selection stays untouched, so a
        // plain right click doesn't replace it. Once Moved is set, coming back to that cell
        // selects it alone.
        if (!s.Moved && cell.X == s.PressX && cell.Y == s.PressY) return true;
        s.Moved = true;
        s.Active = true;
        s.AnchorX = s.PressX;
        s.AnchorY = s.PressY;
        s.EndX = std::int16_t(cell.X);
        s.EndY = std::int16_t(cell.Y);
        return true;
    }
    // Pressed at (5, 5) and now at (8, 4), the offset is 3 and -1, so columns 4 to 6 show as 7 to
    // 9. The corners may pass the map's edge here; they are clamped after the release.
    const int dx = cell.X - s.PressX;
    const int dy = cell.Y - s.PressY;
    s.Moved = s.Moved || dx != 0 || dy != 0;
    s.AnchorX = std::int16_t(s.FromLeft + dx);
    s.AnchorY = std::int16_t(s.FromTop + dy);
    s.EndX = std::int16_t(s.FromRight + dx);
    s.EndY = std::int16_t(s.FromBottom + dy);
    return true;
}

bool SelectionPointerUp(const platform::InputEvent& input) {
    auto& st = State;
    auto& s = st.Selection;
    if (s.Drag == NoSelectionDrag) return false;
    // Releasing the button that did not start the drag is swallowed, and the drag goes on.
    if ((s.Drag == SpanDrag) != (input.Code == platform::RightButton)) return true;
    // Brings the corners up to the release position, which may differ from the last move; it needs
    // Drag still set, so Drag is cleared only afterwards.
    SelectionPointerMove(input);
    const std::uint8_t drag = s.Drag;
    s.Drag = NoSelectionDrag;
    if (drag == SpanDrag) {
        if (s.Moved) return true;
        // A right click: the eyedropper, as it always was.
        if (s.Ctrl) {
            TakeCounter(s.PressX, s.PressY);
        } else {
            TakeTile(s.PressX, s.PressY);
        }
        return true;
    }
    const CellRect from{s.FromLeft, s.FromTop, s.FromRight, s.FromBottom};
    // The move above set the anchor to FromLeft and FromTop plus the offset, so subtracting gives
    // the offset back. A drag that returns to its start has offset 0 and ends as a click, whatever
    // Moved says.
    const int dx = s.AnchorX - s.FromLeft;
    const int dy = s.AnchorY - s.FromTop;
    if (dx == 0 && dy == 0) {
        // A click inside the selection: the cursor goes there, as any click.
        GiveUpSelection();
        st.CursorX = s.PressX;
        st.CursorY = s.PressY;
        return true;
    }
    MoveCells(from, dx, dy);
    // The pressed cell was inside the rectangle and the pointer's cell is held to the map, so at
    // least one cell of the moved rectangle is left after clamping.
    SelectCells(SelectedCells());  // what landed on the map
    return true;
}

void EndSelectionDrag() {
    auto& s = State.Selection;
    // During the drag only the corners moved, the cells wait for the release; putting the corners
    // back is enough to undo it.
    if (s.Drag == MoveDrag) {
        s.AnchorX = s.FromLeft;
        s.AnchorY = s.FromTop;
        s.EndX = s.FromRight;
        s.EndY = s.FromBottom;
    }
    s.Drag = NoSelectionDrag;
}

}  // namespace editor
