// What editing a whole area costs the window, key to its pixels at 3840 x
// 2160: Ctrl+F flooding all 10,000 cells of a 100 x 100 map, and Ctrl+V
// pasting a 100 x 100 block from the clipboard's text (read as a map file),
// each key handled, the view refreshed and the changed part of the page
// fitted into a surface of the window's size, as the window does at its next
// key wait. Beside each, the bare SDL2 program's frame of the same size
// (frame_bench.cpp). Each key changes every cell: the tile (the block)
// alternates between two, set between the timed keys.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bare_frame.h"
#include "bench/session.h"
#include "editor/editor_loop.h"
#include "editor/editor_state.h"
#include "editor/map_view.h"
#include "map/map_file.h"
#include "map/map_grid.h"
#include "platform/display.h"
#include "platform/headless/headless_keys.h"
#include "platform/keyboard/bios_keys.h"

namespace {

constexpr int Width = 3840;
constexpr int Height = 2160;

// Ctrl and the letter, as the window reports it.
platform::InputEvent Chord(char letter) {
    platform::InputEvent press;
    press.Kind = platform::InputKind::Key;
    press.Pressed = platform::CharacterKey(letter);
    press.Ctrl = true;
    press.Bytes[0] = std::uint8_t(letter - 'a' + 1);
    press.ByteCount = 1;
    return press;
}

// The editor on a 100 x 100 map of tile `tile` everywhere, page (1, 1) shown.
void StartOnWholeMap(int tile) {
    bench::StartEditorSession();
    auto& grid = map::Grid;
    grid.MapWidth = grid.MapHeight = map::MaxMapSize;
    for (int x = 1; x <= map::MaxMapSize; ++x)
        for (int y = 1; y <= map::MaxMapSize; ++y) {
            map::SetCell(grid.TileLayer, x, y, tile);
            map::SetCell(grid.RoomLayer, x, y, (x + y) % 50);
            map::SetCell(grid.TrapLayer, x, y, 0);
        }
    editor::State.DrawnPageX = editor::RedrawRequest;
    editor::RefreshView();
}

// The timed key: handled, the view refreshed, the changes drawn. The undo
// history, which would grow by a step each key, is set back between keys.
void TimeKey(benchmark::State& state, SDL_Surface& surface, char letter,
             void (*between)(bool odd)) {
    bench::DrawPage(surface, true);
    bool odd = false;
    for (auto _ : state) {
        state.PauseTiming();
        between(odd);
        editor::State.History = editor::UndoHistory{};
        state.ResumeTiming();
        platform::headless::QueueInput(Chord(letter));
        editor::HandleKey();
        editor::RefreshView();
        bench::DrawPage(surface, false);
        odd = !odd;
    }
}

void FloodFrame(benchmark::State& state) {
    StartOnWholeMap(0);
    SDL_Surface* surface = bench::WindowLikeSurface(Width, Height);
    TimeKey(state, *surface, 'f', [](bool odd) { editor::State.CurrentTile = odd ? 0 : 7; });
    // Every cell was filled by the last key.
    const int want = editor::State.CurrentTile;
    for (int x = 1; x <= 100; ++x)
        for (int y = 1; y <= 100; ++y)
            if (map::GetCell(map::Grid.TileLayer, x, y) != want) std::exit(1);
    SDL_FreeSurface(surface);
}

// The clipboard's two blocks: the whole map of tile 3, and of tile 9.
std::string BlockText(int tile) {
    map::MapGrid block;
    block.MapWidth = block.MapHeight = map::MaxMapSize;
    for (int x = 1; x <= map::MaxMapSize; ++x)
        for (int y = 1; y <= map::MaxMapSize; ++y) {
            map::SetCell(block.TileLayer, x, y, tile);
            map::SetCell(block.RoomLayer, x, y, (x * y) % 60);
            map::SetCell(block.TrapLayer, x, y, (x + 2 * y) % 30);
        }
    const auto bytes = map::FormatMapFile(block);
    return {bytes.begin(), bytes.end()};
}

void PasteFrame(benchmark::State& state) {
    static const std::string blocks[2] = {BlockText(3), BlockText(9)};
    StartOnWholeMap(0);
    SDL_Surface* surface = bench::WindowLikeSurface(Width, Height);
    TimeKey(state, *surface, 'v', [](bool odd) {
        std::string why;
        if (!platform::SetClipboardText(blocks[odd ? 1 : 0], why)) std::exit(1);
    });
    if (map::GetCell(map::Grid.TileLayer, 100, 100) != (state.iterations() % 2 == 1 ? 3 : 9))
        std::exit(1);
    SDL_FreeSurface(surface);
}

const int Registered = [] {
    benchmark::RegisterBenchmark("FloodFrame3840", [](benchmark::State& s) {
        FloodFrame(s);
        s.SetLabel("Ctrl+F over all 100 x 100 cells to pixels at 3840 x 2160");
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("PasteFrame3840", [](benchmark::State& s) {
        PasteFrame(s);
        s.SetLabel("Ctrl+V of 100 x 100 cells to pixels at 3840 x 2160");
    })->Unit(benchmark::kMicrosecond);
    for (const char* figure : {"FloodFrame3840_Limit", "PasteFrame3840_Limit"}) {
        benchmark::RegisterBenchmark(figure, [](benchmark::State& s) {
            bench::BareFrame(s, Width, Height);
        })->Unit(benchmark::kMicrosecond);
    }
    return 0;
}();

}  // namespace
