// The mouse's commands. Each moves the cursor and edits exactly as the keys
// would, so the picture stays what the keys give: the cursor is put by
// exclusive or where it leaves and where it arrives, and a cell is repainted
// with the cursor put last.
#include "editor/pointer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "editor/editing_commands.h"
#include "editor/editor_state.h"
#include "editor/map_view.h"
#include "editor/overlays.h"
#include "editor/sidebar.h"
#include "editor/undo.h"
#include "map/map_grid.h"
#include "platform/graph/graph.h"
#include "tiles/tile_library.h"

namespace editor {

namespace {

constexpr int FrameInset = 2;          // pixels inside a rectangle's edge cells to its outline
constexpr std::uint8_t FrameInk = 15;  // put by exclusive or: visible on every colour

int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The cursor from where it is to map cell (x, y) of the shown page, at once:
// taken away and put again by exclusive or, as RefreshView would.
void MoveCursorOnView(int x, int y) {
    auto& st = State;
    const ScreenPoint old = CellPosition(st.CursorX, st.CursorY, st.DrawnPageX, st.DrawnPageY);
    platform::PutImage(old.X, old.Y, tiles::CursorImage(), platform::XORPut);
    st.CursorX = std::int16_t(x);
    st.CursorY = std::int16_t(y);
    const ScreenPoint now = CellPosition(x, y, st.DrawnPageX, st.DrawnPageY);
    platform::PutImage(now.X, now.Y, tiles::CursorImage(), platform::XORPut);
    st.PreviousCursorX = st.CursorX;
    st.PreviousCursorY = st.CursorY;
}

// Moving to the cell and pressing space (or "R"/"T" by mode, with Ctrl).
void EditAt(MapCell cell) {
    auto& st = State;
    MoveCursorOnView(cell.X, cell.Y);
    if (st.Drag.Counter) {
        StoreCounterAtCursor();
    } else {
        PlaceTileAtCursor();
    }
}

bool InsideTilePreview(int x, int y) {
    return x >= TilePreviewX && x < TilePreviewX + tiles::CellWidth && y >= TilePreviewY &&
           y < TilePreviewY + tiles::CellHeight;
}

// The cell nearest to `cell` that is on the map and on the shown page.
MapCell ClampToShownMap(MapCell cell) {
    auto& st = State;
    auto& grid = map::Grid;
    const ViewCells shown = ViewPageCells(st.DrawnPageX, st.DrawnPageY);
    const int right = std::min<int>(shown.Right, grid.MapWidth);
    const int bottom = std::min<int>(shown.Bottom, grid.MapHeight);
    return {std::clamp(cell.X, shown.Left, std::max(shown.Left, right)),
            std::clamp(cell.Y, shown.Top, std::max(shown.Top, bottom))};
}

void XorLine(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return;
    const std::vector<std::uint8_t> image = platform::NewImage(width, height, FrameInk);
    platform::PutImage(x, y, image.data(), platform::XORPut);
}

// The rectangle's outline on the shown page, each pixel put once, so that
// putting it again takes it away. A rectangle that began on another page
// (drag_pages.h) has no side where it goes on past this page's edge.
void XorFrame() {
    auto& st = State;
    const auto& d = st.Drag;
    const ViewCells page = ViewPageCells(st.DrawnPageX, st.DrawnPageY);
    const int left = std::min(d.StartX, d.EndX);
    const int top = std::min(d.StartY, d.EndY);
    const int right = std::max(d.StartX, d.EndX);
    const int bottom = std::max(d.StartY, d.EndY);
    const int shownLeft = std::max(left, page.Left);
    const int shownTop = std::max(top, page.Top);
    const int shownRight = std::min(right, page.Right);
    const int shownBottom = std::min(bottom, page.Bottom);
    if (shownLeft > shownRight || shownTop > shownBottom) return;
    const ScreenPoint a = CellPosition(shownLeft, shownTop, st.DrawnPageX, st.DrawnPageY);
    const ScreenPoint b = CellPosition(shownRight, shownBottom, st.DrawnPageX, st.DrawnPageY);
    const int x1 = a.X + FrameInset;
    const int y1 = a.Y + FrameInset;
    const int x2 = b.X + tiles::CellWidth - 1 - FrameInset;
    const int y2 = b.Y + tiles::CellHeight - 1 - FrameInset;
    const bool topSide = shownTop == top;
    const bool bottomSide = shownBottom == bottom;
    if (topSide) XorLine(x1, y1, x2 - x1 + 1, 1);
    if (bottomSide) XorLine(x1, y2, x2 - x1 + 1, 1);
    const int sideTop = topSide ? y1 + 1 : y1;
    const int sideBottom = bottomSide ? y2 - 1 : y2;
    if (shownLeft == left) XorLine(x1, sideTop, 1, sideBottom - sideTop + 1);
    if (shownRight == right) XorLine(x2, sideTop, 1, sideBottom - sideTop + 1);
}

// A cell of a rectangle on another page than the one shown: edited as the
// cursor's would be, with nothing drawn (it is not on the view).
void EditOffPage(MapCell cell) {
    auto& st = State;
    if (!st.Drag.Counter) {
        ChangeCell(TileCells, cell.X, cell.Y, st.CurrentTile);
    } else if (st.EditMode == RoomMode) {
        ChangeCell(RoomCells, cell.X, cell.Y, st.CurrentRoom);
    } else {
        ChangeCell(TrapCells, cell.X, cell.Y, st.CurrentTrap);
    }
}

// Every cell of the rectangle from Start to End, row by row from the start's
// side, so that the cursor ends on End, where the pointer let go (on the
// shown page, which a rectangle that crossed pages goes on past).
void FillRectangle() {
    auto& st = State;
    auto& grid = map::Grid;
    const auto d = st.Drag;
    const int stepX = d.EndX >= d.StartX ? 1 : -1;
    const int stepY = d.EndY >= d.StartY ? 1 : -1;
    for (int y = d.StartY;; y += stepY) {
        for (int x = d.StartX;; x += stepX) {
            if (OnShownMap({x, y})) {
                EditAt({x, y});
            } else if (x >= 1 && y >= 1 && x <= grid.MapWidth && y <= grid.MapHeight) {
                EditOffPage({x, y});
            }
            if (x == d.EndX) break;
        }
        if (y == d.EndY) break;
    }
}

// Every cell of the line from `from` (not included) to `to` (Bresenham), the
// ones on the map and the page edited.
void EditAlong(MapCell from, MapCell to) {
    const int dx = std::abs(to.X - from.X);
    const int dy = -std::abs(to.Y - from.Y);
    const int sx = from.X < to.X ? 1 : -1;
    const int sy = from.Y < to.Y ? 1 : -1;
    int err = dx + dy;
    MapCell at = from;
    while (at.X != to.X || at.Y != to.Y) {
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            at.X += sx;
        }
        if (e2 <= dx) {
            err += dx;
            at.Y += sy;
        }
        if (OnShownMap(at)) EditAt(at);
    }
}

}  // namespace

void HideDragFrame() {
    auto& st = State;
    if (!st.Drag.FrameShown) return;
    XorFrame();
    st.Drag.FrameShown = false;
}

MapCell MapCellAt(int x, int y) {
    auto& st = State;
    const ViewCells shown = ViewPageCells(st.DrawnPageX, st.DrawnPageY);
    return {shown.Left + FloorDiv(x, tiles::CellWidth), shown.Top + FloorDiv(y, tiles::CellHeight)};
}

MapCell NearestOnPage(MapCell cell, int pageX, int pageY) {
    const auto& grid = map::Grid;
    const ViewCells page = ViewPageCells(pageX, pageY);
    const int right = std::min<int>(page.Right, grid.MapWidth);
    const int bottom = std::min<int>(page.Bottom, grid.MapHeight);
    return {std::clamp(cell.X, page.Left, std::max(page.Left, right)),
            std::clamp(cell.Y, page.Top, std::max(page.Top, bottom))};
}

bool OnShownMap(MapCell cell) {
    auto& st = State;
    auto& grid = map::Grid;
    const ViewCells shown = ViewPageCells(st.DrawnPageX, st.DrawnPageY);
    return cell.X >= shown.Left && cell.X <= shown.Right && cell.Y >= shown.Top &&
           cell.Y <= shown.Bottom && cell.X >= 1 && cell.Y >= 1 && cell.X <= grid.MapWidth &&
           cell.Y <= grid.MapHeight;
}

void PointerDown(const platform::InputEvent& input) {
    auto& st = State;
    const MapCell cell = MapCellAt(input.X, input.Y);
    const bool onView = input.X >= 0 && input.Y >= 0 && input.X < ViewColumns * tiles::CellWidth &&
                        input.Y < ViewRows * tiles::CellHeight;
    if (input.Code == platform::RightButton) {
        if (onView && OnShownMap(cell)) TakeTile(cell.X, cell.Y);
        return;
    }
    if (input.Code != platform::LeftButton) return;
    if (InsideTilePreview(input.X, input.Y)) {
        OpenOverlay(PaletteOverlay);
        return;
    }
    if (!onView || !OnShownMap(cell)) return;
    MoveCursorOnView(cell.X, cell.Y);
    st.Drag = DragState{};
    st.Drag.Shape = input.Shift ? RectangleDrag : PathDrag;
    st.Drag.Counter = input.Ctrl;
    st.Drag.StartX = st.Drag.LastX = st.Drag.EndX = std::int16_t(cell.X);
    st.Drag.StartY = st.Drag.LastY = st.Drag.EndY = std::int16_t(cell.Y);
}

void PointerMove(const platform::InputEvent& input) {
    auto& st = State;
    auto& d = st.Drag;
    if (d.Shape == NoDrag) return;
    const MapCell cell = MapCellAt(input.X, input.Y);
    if (cell.X == d.LastX && cell.Y == d.LastY) return;
    const MapCell last{d.LastX, d.LastY};
    d.LastX = std::int16_t(cell.X);
    d.LastY = std::int16_t(cell.Y);
    if (d.Shape == PathDrag) {
        if (!d.Moved) {
            d.Moved = true;
            EditAt({d.StartX, d.StartY});
        }
        EditAlong(last, cell);
        return;
    }
    HideDragFrame();
    const MapCell end = ClampToShownMap(cell);
    d.EndX = std::int16_t(end.X);
    d.EndY = std::int16_t(end.Y);
    d.Moved = d.Moved || end.X != d.StartX || end.Y != d.StartY;
    MoveCursorOnView(end.X, end.Y);
    if (d.Moved) {
        XorFrame();
        d.FrameShown = true;
    }
}

void PointerUp(const platform::InputEvent& input) {
    auto& st = State;
    if (input.Code != platform::LeftButton || st.Drag.Shape == NoDrag) return;
    PointerMove(input);
    HideDragFrame();
    if (st.Drag.Shape == RectangleDrag && st.Drag.Moved) FillRectangle();
    CommitStep();
    st.Drag = DragState{};
}

void EndDrag() {
    auto& st = State;
    if (st.Drag.Shape == NoDrag) return;
    HideDragFrame();
    CommitStep();
    st.Drag = DragState{};
}

void WheelTurned(const platform::InputEvent& input) {
    const int notches = std::abs(input.Code);
    for (int i = 0; i < notches; ++i) {
        if (input.Shift) {
            if (input.Code > 0) {
                RaiseCounter();
            } else {
                LowerCounter();
            }
        } else if (input.Code > 0) {
            NextTile();
        } else {
            PreviousTile();
        }
    }
}

}  // namespace editor
