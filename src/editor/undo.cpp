// The undo history: steps of changed cells, each with its old and new value,
// so that taking a step back and making it again is exact to the byte.
#include "editor/undo.h"

#include <algorithm>
#include <cstdint>
#include <vector>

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

// Where each cell of the open step stands in its list, plus 1; 0 for a cell
// not in it: a paste or a fill of every cell stays one pass over its cells.
std::vector<std::uint32_t>& OpenIndex() {
    static std::vector<std::uint32_t> index(std::size_t(3 * map::MaxMapSize * map::MaxMapSize), 0);
    return index;
}

std::size_t IndexOf(std::uint8_t layer, int x, int y) {
    return (std::size_t(layer) * map::MaxMapSize + std::size_t(x - 1)) * map::MaxMapSize +
           std::size_t(y - 1);
}

// The cursor to the cell a step left it in, and the view to that cell's
// page, drawn anew with the cells as they now are.
void ShowStepAt(const UndoStep& step) {
    auto& st = State;
    const auto& grid = map::Grid;
    // A resize taken back may leave the cell it noted off the map.
    st.CursorX = std::int16_t(std::clamp<int>(step.CursorX, 1, std::max<int>(grid.MapWidth, 1)));
    st.CursorY = std::int16_t(std::clamp<int>(step.CursorY, 1, std::max<int>(grid.MapHeight, 1)));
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
    std::uint32_t& at = OpenIndex()[IndexOf(layer, x, y)];
    // An index left by a step made before points past the list or at another
    // cell: it is checked, never trusted.
    if (at != 0 && at <= open.size() && open[at - 1].Layer == layer && open[at - 1].X == x &&
        open[at - 1].Y == y) {
        open[at - 1].After = after;
    } else {
        open.push_back({layer, std::int16_t(x), std::int16_t(y), before, after});
        at = std::uint32_t(open.size());
    }
    map::SetCell(cells, x, y, after);
}

void CommitStep() {
    auto& st = State;
    auto& h = st.History;
    // A cell changed and changed back within the step is no change.
    std::erase_if(h.Open.Cells, [](const CellChange& c) { return c.Before == c.After; });
    if (h.Open.Cells.empty() && !h.Open.Resized) return;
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
    if (step.Resized) {
        grid.MapWidth = step.WidthBefore;
        grid.MapHeight = step.HeightBefore;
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
    if (step.Resized) {
        grid.MapWidth = step.WidthAfter;
        grid.MapHeight = step.HeightAfter;
    }
    ShowStepAt(step);
    return true;
}

}  // namespace editor
