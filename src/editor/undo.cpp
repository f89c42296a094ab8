// The undo history: steps of changed cells, each with its old and new value,
// so that taking a step back and making it again is exact to the byte.
#include "editor/undo.h"

#include <algorithm>

#include "editor/editor_state.h"
#include "editor/map_view.h"
#include "map/map_grid.h"

namespace editor {

namespace {

map::Layer& LayerOf(map::MapGrid& grid, std::uint8_t layer) {
    switch (layer) {
    case RoomCells: return grid.RoomLayer;
    case TrapCells: return grid.TrapLayer;
    default: return grid.TileLayer;
    }
}

// The cursor to the cell a step left it in, and the view to that cell's
// page, drawn anew with the cells as they now are.
void ShowStepAt(const UndoStep& step) {
    auto& st = State;
    st.CursorX = step.CursorX;
    st.CursorY = step.CursorY;
    const ViewPage page = ViewPageOf(std::max<int>(st.CursorX, 1), std::max<int>(st.CursorY, 1));
    st.ViewPageX = std::int16_t(page.X);
    st.ViewPageY = std::int16_t(page.Y);
    st.DrawnPageX = RedrawRequest;
}

}  // namespace

void ChangeCell(std::uint8_t layer, int x, int y, int value) {
    auto& st = State;
    auto& grid = map::Grid;
    map::Layer& cells = LayerOf(grid, layer);
    const std::int8_t before = map::GetCell(cells, x, y);
    const std::int8_t after = map::LowByte(value);
    if (before == after) return;
    auto& open = st.History.Open.Cells;
    const auto same = std::find_if(open.begin(), open.end(), [&](const CellChange& c) {
        return c.Layer == layer && c.X == x && c.Y == y;
    });
    if (same != open.end()) {
        same->After = after;
    } else {
        open.push_back({layer, std::int16_t(x), std::int16_t(y), before, after});
    }
    map::SetCell(cells, x, y, after);
}

void CommitStep() {
    auto& st = State;
    auto& h = st.History;
    // A cell changed and changed back within the step is no change.
    std::erase_if(h.Open.Cells, [](const CellChange& c) { return c.Before == c.After; });
    if (h.Open.Cells.empty()) return;
    h.Open.CursorX = st.CursorX;
    h.Open.CursorY = st.CursorY;
    if (h.Applied < h.Steps.size()) {
        h.Steps.resize(h.Applied);
    }
    h.Steps.push_back(std::move(h.Open));
    h.Open = UndoStep{};
    ++h.Applied;
}

bool UndoLastStep() {
    auto& st = State;
    auto& grid = map::Grid;
    auto& h = st.History;
    CommitStep();
    if (h.Applied == 0) return false;
    const UndoStep& step = h.Steps[--h.Applied];
    for (auto c = step.Cells.rbegin(); c != step.Cells.rend(); ++c) {
        map::SetCell(LayerOf(grid, c->Layer), c->X, c->Y, c->Before);
    }
    ShowStepAt(step);
    return true;
}

bool RedoNextStep() {
    auto& st = State;
    auto& grid = map::Grid;
    auto& h = st.History;
    CommitStep();
    if (h.Applied == h.Steps.size()) return false;
    const UndoStep& step = h.Steps[h.Applied++];
    for (const CellChange& c : step.Cells) map::SetCell(LayerOf(grid, c.Layer), c.X, c.Y, c.After);
    ShowStepAt(step);
    return true;
}

}  // namespace editor
