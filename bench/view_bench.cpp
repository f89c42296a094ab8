// The map view on the headless display: a full redraw of the 168 cells with
// their labels, and one cursor key handled with the screen brought up to date
// (no page flip), each beside a memcpy of the pixels of 168 cells.
#include <benchmark/benchmark.h>

#include "bench/limits.h"
#include "bench/session.h"
#include "editor/editor_loop.h"
#include "editor/editor_state.h"
#include "editor/map_view.h"
#include "platform/headless/headless_keys.h"
#include "tiles/tile_library.h"

namespace {

constexpr std::size_t ViewPixelBytes =
    editor::ViewColumns * editor::ViewRows * tiles::CellWidth * tiles::CellHeight;

void ViewRedraw(benchmark::State& state) {
    bench::StartEditorSession();
    auto& st = editor::State;
    for (auto _ : state) {
        st.DrawnPageX = 1000;  // how a command asks for a whole new view
        editor::RefreshView();
    }
    state.SetLabel("full view redraw: 168 cells with labels");
}

// The cursor goes one cell right and back, inside the shown page.
void CursorKey(benchmark::State& state) {
    bench::StartEditorSession();
    bool right = true;
    for (auto _ : state) {
        platform::headless::QueueKeys(right ? "6" : "4");
        editor::HandleKey();
        editor::RefreshView();
        right = !right;
    }
    state.SetLabel("cursor key handled and the screen up to date");
}

void ViewRedraw_Limit(benchmark::State& state) { bench::CopyBytes(state, ViewPixelBytes); }
void CursorKey_Limit(benchmark::State& state) { bench::CopyBytes(state, ViewPixelBytes); }

}  // namespace

BENCHMARK(ViewRedraw);
BENCHMARK(ViewRedraw_Limit);
BENCHMARK(CursorKey);
BENCHMARK(CursorKey_Limit);
