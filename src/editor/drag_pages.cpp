// The view a page on while a drag waits at its edge.
#include "editor/drag_pages.h"

#include <algorithm>
#include <chrono>

#include "editor/editor_state.h"
#include "editor/map_view.h"
#include "editor/pointer.h"
#include "editor/selection.h"
#include "map/map_grid.h"
#include "tiles/tile_library.h"

namespace editor {

namespace {

long long NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

struct PageStep {
    int X = 0;
    int Y = 0;
};

// Which way the pointer at pixel (x, y) lies past the view, where the map
// goes on that way.
PageStep StepTowards(int x, int y) {
    const auto& st = State;
    const auto& grid = map::Grid;
    PageStep step;
    if (x < 0 && st.DrawnPageX > 1) step.X = -1;
    if (x >= ViewColumns * tiles::CellWidth && st.DrawnPageX * ViewColumns < grid.MapWidth)
        step.X = 1;
    if (y < 0 && st.DrawnPageY > 1) step.Y = -1;
    if (y >= ViewRows * tiles::CellHeight && st.DrawnPageY * ViewRows < grid.MapHeight) step.Y = 1;
    return step;
}

// A drag of any kind is under way.
bool Dragging() {
    const auto& st = State;
    return st.Drag.Shape != NoDrag || st.Selection.Drag != NoSelectionDrag;
}

}  // namespace

void NoteDragPointer(const platform::InputEvent& move) {
    auto& e = State.DragEdge;
    const PageStep step = StepTowards(move.X, move.Y);
    e.PointerX = std::int16_t(std::clamp(move.X, -1000, 2000));
    e.PointerY = std::int16_t(std::clamp(move.Y, -1000, 2000));
    if (!Dragging() || (step.X == 0 && step.Y == 0)) {
        e.SinceMs = 0;
    } else if (e.SinceMs == 0) {
        e.SinceMs = NowMs();
    }
}

void ForgetDragPointer() { State.DragEdge = DragEdgeState{}; }

int DragPageLeftMs() {
    const auto& e = State.DragEdge;
    if (!Dragging() || e.SinceMs == 0) return -1;
    return int(std::clamp<long long>(e.SinceMs + DragPageDelayMs - NowMs(), 0, DragPageDelayMs));
}

void TurnDragPage() {
    auto& st = State;
    auto& d = st.Drag;
    auto& e = st.DragEdge;
    const PageStep step = StepTowards(e.PointerX, e.PointerY);
    if (!Dragging() || (step.X == 0 && step.Y == 0)) {
        e.SinceMs = 0;
        return;
    }
    // The pointer, still where it was, on the new page.
    platform::InputEvent move;
    move.Kind = platform::InputKind::MouseMove;
    move.X = e.PointerX;
    move.Y = e.PointerY;
    MapCell from{st.CursorX, st.CursorY};
    if (d.Shape == PathDrag) {
        // The path goes on from the last cell it could reach on this page.
        from = NearestOnPage({d.LastX, d.LastY}, st.DrawnPageX, st.DrawnPageY);
        d.LastX = std::int16_t(from.X);
        d.LastY = std::int16_t(from.Y);
    } else if (d.Shape == RectangleDrag) {
        // Its outline is of this page's pixels.
        HideDragFrame();
    }
    st.ViewPageX = std::int16_t(st.DrawnPageX + step.X);
    st.ViewPageY = std::int16_t(st.DrawnPageY + step.Y);
    const MapCell cursor = NearestOnPage(from, st.ViewPageX, st.ViewPageY);
    st.CursorX = std::int16_t(cursor.X);
    st.CursorY = std::int16_t(cursor.Y);
    RefreshView();
    st.PreviousCursorX = st.CursorX;
    st.PreviousCursorY = st.CursorY;
    if (d.Shape != NoDrag) {
        move.Code = platform::LeftButton;
        PointerMove(move);
    } else {
        SelectionPointerMove(move);  // whichever button holds it
    }
    // Held there, the next page after another pause, while the map goes on.
    const PageStep next = StepTowards(e.PointerX, e.PointerY);
    e.SinceMs = next.X != 0 || next.Y != 0 ? NowMs() : 0;
}

}  // namespace editor
