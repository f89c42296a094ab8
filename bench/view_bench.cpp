// The map view on the headless display: a full redraw of the 168 cells with
// their labels, beside a memcpy of the pixels of 168 cells. On the sample
// (labels of one character, most of them "0"), and on a 100 x 100 map whose
// room numbers all have three or four characters (100 to 127, -100 to -128).
// And the same page drawn by the view on a page of the caller's own, with no
// device, as mapedit-render draws each page of its picture.
#include <benchmark/benchmark.h>

#include "bench/limits.h"
#include "bench/session.h"
#include "editor/editor_state.h"
#include "editor/map_view.h"
#include "map/map_grid.h"
#include "platform/graph/page.h"
#include "tiles/tile_library.h"

namespace {

constexpr std::size_t ViewPixelBytes =
    editor::ViewColumns * editor::ViewRows * tiles::CellWidth * tiles::CellHeight;

void Redraw(benchmark::State& state) {
    auto& st = editor::State;
    for (auto _ : state) {
        st.DrawnPageX = 1000;  // how a command asks for a whole new view
        editor::RefreshView();
    }
}

void ViewRedraw(benchmark::State& state) {
    bench::StartEditorSession();
    Redraw(state);
    state.SetLabel("full view redraw: 168 cells with labels");
}

void ViewRedrawLongLabels(benchmark::State& state) {
    bench::StartEditorSession();
    auto& grid = map::Grid;
    grid.MapWidth = 100;
    grid.MapHeight = 100;
    for (int x = 1; x <= 100; ++x) {
        for (int y = 1; y <= 100; ++y) {
            // 0 to 55: 100 to 127, then -100 to -126, and -128 (the longest) for 55.
            const int n = (x * 7 + y * 3) % 56;
            map::SetCell(grid.TileLayer, x, y, (x + y) % 40);
            map::SetCell(grid.RoomLayer, x, y, n < 28 ? 100 + n : -(100 + n - 28) - (n == 55));
        }
    }
    Redraw(state);
    state.SetLabel("view redraw with 3- and 4-character labels (100 x 100)");
}

void ViewOnOwnPage(benchmark::State& state) {
    bench::StartEditorSession();
    static platform::Page page;
    for (auto _ : state) {
        editor::DrawMapPage(page, map::Grid, 1, 1, editor::LabelLayer::Room, tiles::Table);
        benchmark::DoNotOptimize(page.Pixels.data());
    }
    state.SetLabel("view page drawn on a page of its own (no device)");
}

void ViewRedraw_Limit(benchmark::State& state) { bench::CopyBytes(state, ViewPixelBytes); }
void ViewOnOwnPage_Limit(benchmark::State& state) { bench::CopyBytes(state, ViewPixelBytes); }
void ViewRedrawLongLabels_Limit(benchmark::State& state) {
    bench::CopyBytes(state, ViewPixelBytes);
}

}  // namespace

BENCHMARK(ViewRedraw);
BENCHMARK(ViewRedraw_Limit);
BENCHMARK(ViewRedrawLongLabels);
BENCHMARK(ViewRedrawLongLabels_Limit);
BENCHMARK(ViewOnOwnPage);
BENCHMARK(ViewOnOwnPage_Limit);
