// The map file of a 100 x 100 map, read (parsed) and written (formatted):
// on bytes in memory, beside the same bytes copied in and out unparsed; and on
// files without the save's flush, beside one plain read and one plain write
// of the same bytes. A real save to disk, with its flush, and a real load are measured
// on their own.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <memory>
#include <string>
#include <vector>

#include "bench/limits.h"
#include "bench/pattern_map.h"
#include "bench/session.h"
#include "map/map_file.h"
#include "map/map_grid.h"
#include "platform/files/file_service.h"

namespace {

using bench::PatternMap;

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

// One copy in and one copy out: two memcpys of the file's size.
void MapFileParseFormat_Limit(benchmark::State& state) {
    bench::CopyBytes(state, 2 * map::FormatMapFile(*PatternMap()).size());
}

// A new file with `bytes`, written and closed without a flush to disk.
void WriteUnflushed(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::close(fd) != 0) {
        std::perror("bench: write");
        std::exit(1);
    }
}

// The same on files: the map file read with the program's file service,
// parsed and formatted, and written to another file (the save's flush left
// out), beside the same bytes read and written unparsed.
void MapFileReadWrite(benchmark::State& state) {
    const std::string from = (bench::ScratchFolder() / "FROM.MAP").string();
    const std::string to = (bench::ScratchFolder() / "TO.MAP").string();
    WriteUnflushed(from, map::FormatMapFile(*PatternMap()));
    auto grid = std::make_unique<map::MapGrid>();
    for (auto _ : state) {
        std::vector<std::uint8_t> bytes;
        if (platform::ReadWholeFile(from, bytes) != 0) std::exit(1);
        const map::ParseResult result = map::ParseMapFile(bytes, *grid);
        benchmark::DoNotOptimize(result);
        WriteUnflushed(to, map::FormatMapFile(*grid));
    }
    state.SetLabel("100 x 100 map file read and written (no flush)");
}

// One plain read of the file and one plain write of the same bytes.
void MapFileReadWrite_Limit(benchmark::State& state) {
    const std::string from = (bench::ScratchFolder() / "FROM.MAP").string();
    const std::string to = (bench::ScratchFolder() / "TO.MAP").string();
    WriteUnflushed(from, map::FormatMapFile(*PatternMap()));
    std::vector<std::uint8_t> bytes;
    for (auto _ : state) {
        const int fd = ::open(from.c_str(), O_RDONLY);
        struct stat status {};
        if (fd < 0 || ::fstat(fd, &status) != 0) std::exit(1);
        bytes.resize(static_cast<std::size_t>(status.st_size));
        if (::read(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
            ::close(fd) != 0)
            std::exit(1);
        WriteUnflushed(to, bytes);
    }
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
BENCHMARK(MapFileReadWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(MapFileReadWrite_Limit)->Unit(benchmark::kMicrosecond);
BENCHMARK(MapFileSaveToDisk)->Unit(benchmark::kMicrosecond);
BENCHMARK(MapFileLoadFromDisk)->Unit(benchmark::kMicrosecond);
