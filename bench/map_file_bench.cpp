// The map file of a 100 x 100 map: read (parsed) and written (formatted) on
// bytes in memory, beside the same bytes read and written unparsed, that is
// copied into a fresh buffer and out into another. A real save to disk, with
// its flush, and a real load are measured on their own.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/session.h"
#include "map/map_file.h"
#include "map/map_grid.h"

namespace {

constexpr int MapSize = 100;

// A 100 x 100 map of tiles, rooms and traps of 1 to 4 characters.
std::unique_ptr<map::MapGrid> PatternMap() {
    auto grid = std::make_unique<map::MapGrid>();
    grid->MapWidth = MapSize;
    grid->MapHeight = MapSize;
    for (int x = 1; x <= MapSize; ++x) {
        for (int y = 1; y <= MapSize; ++y) {
            map::SetCell(grid->TileLayer, x, y, (x * 7 + y * 3) % 133 - 9);
            map::SetCell(grid->RoomLayer, x, y, (x * 13 + y * 29) % 256 - 128);
            map::SetCell(grid->TrapLayer, x, y, (x + y) % 10);
        }
    }
    return grid;
}

void MapFileParseFormat(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = map::FormatMapFile(*PatternMap());
    auto grid = std::make_unique<map::MapGrid>();
    for (auto _ : state) {
        const map::ParseResult result = map::ParseMapFile(bytes, *grid);
        benchmark::DoNotOptimize(result);
        std::vector<std::uint8_t> written = map::FormatMapFile(*grid);
        benchmark::DoNotOptimize(written.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size() * 2));
    state.SetLabel("100 x 100 map file parsed and formatted");
}

void MapFileParseFormat_Limit(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = map::FormatMapFile(*PatternMap());
    for (auto _ : state) {
        std::vector<std::uint8_t> read(bytes.begin(), bytes.end());
        benchmark::DoNotOptimize(read.data());
        std::vector<std::uint8_t> written(read.begin(), read.end());
        benchmark::DoNotOptimize(written.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size() * 2));
}

// WriteMapFile as SaveMap calls it: a new file beside the old one, flushed to
// disk, renamed over it, the folder flushed.
void MapFileSaveToDisk(benchmark::State& state) {
    auto& grid = map::Grid;
    grid = *PatternMap();
    const std::string name = (bench::ScratchFolder() / "SAVED.MAP").string();
    for (auto _ : state) map::WriteMapFile(name);
    state.SetLabel("100 x 100 map saved to disk (flushed)");
}

void MapFileLoadFromDisk(benchmark::State& state) {
    auto& grid = map::Grid;
    grid = *PatternMap();
    const std::string name = (bench::ScratchFolder() / "LOADED.MAP").string();
    map::WriteMapFile(name);
    for (auto _ : state) map::ReadMapFile(name);
    state.SetLabel("100 x 100 map loaded from disk");
}

}  // namespace

BENCHMARK(MapFileParseFormat);
BENCHMARK(MapFileParseFormat_Limit);
BENCHMARK(MapFileSaveToDisk)->Unit(benchmark::kMicrosecond);
BENCHMARK(MapFileLoadFromDisk)->Unit(benchmark::kMicrosecond);
