// mapedit-git's three-way merge of 100 x 100 maps, as git's merge driver
// runs it: three map files read by the editor's rules, merged cell by cell,
// the result formatted and written. Beside it, the three files read and one
// written plainly; and the driver's whole run with its write through the
// write service (flushed), beside the plain reads and a flushed plain write.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/pattern_map.h"
#include "bench/session.h"
#include "map/map_file.h"
#include "map/map_grid.h"
#include "mapgit/command_line.h"
#include "mapgit/commands.h"
#include "mapgit/map_changes.h"

namespace {

constexpr int MapSize = bench::PatternMapSize;
using bench::PatternMap;

void Die(const char* what) {
    std::perror(what);
    std::exit(1);
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes, bool flush) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        (flush && ::fsync(fd) != 0) || ::close(fd) != 0) {
        Die("bench: write");
    }
}

void ReadPlainly(const std::string& path, std::vector<std::uint8_t>& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) Die("bench: open");
    bytes.resize(static_cast<std::size_t>(status.st_size));
    if (::read(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::close(fd) != 0) {
        Die("bench: read");
    }
}

struct MergeFiles {
    std::string Base;
    std::string Ours;
    std::string Theirs;
    std::string Result;
};

// The base and two sides, each side with 500 cells of its own changed in
// every layer, in the rows the other side changes too.
MergeFiles WriteMergeFiles() {
    const std::filesystem::path folder = bench::ScratchFolder();
    const MergeFiles files{(folder / "BASE.MAP").string(), (folder / "OURS.MAP").string(),
                           (folder / "THEIRS.MAP").string(), (folder / "RESULT.MAP").string()};
    auto base = PatternMap();
    auto ours = PatternMap();
    auto theirs = PatternMap();
    for (int y = 1; y <= MapSize; y += 2) {
        for (int x = 1; x <= 20; ++x) {
            map::SetCell(ours->TileLayer, x, y, 1);
            map::SetCell(ours->RoomLayer, x, y, 2);
            map::SetCell(theirs->TrapLayer, x + 50, y, 3);
            map::SetCell(theirs->TileLayer, x + 50, y, 4);
        }
    }
    WriteBytes(files.Base, map::FormatMapFile(*base), false);
    WriteBytes(files.Ours, map::FormatMapFile(*ours), false);
    WriteBytes(files.Theirs, map::FormatMapFile(*theirs), false);
    return files;
}

// The merge as the driver does it, its write left unflushed as the limit's is.
void MapMerge(benchmark::State& state) {
    const MergeFiles files = WriteMergeFiles();
    auto grids = std::make_unique<std::array<map::MapGrid, 4>>();
    for (auto _ : state) {
        mapgit::ReadMap(files.Base, (*grids)[0]);
        mapgit::ReadMap(files.Ours, (*grids)[1]);
        mapgit::ReadMap(files.Theirs, (*grids)[2]);
        const mapgit::MergeResult result =
            mapgit::MergeMaps((*grids)[0], (*grids)[1], (*grids)[2], (*grids)[3]);
        if (!result.Clean()) Die("bench: the merge has conflicts");
        WriteBytes(files.Result, map::FormatMapFile((*grids)[3]), false);
    }
    state.SetLabel("three-way merge of 100 x 100 maps (no flush)");
}

// Three plain reads of the same files and one plain write of a map file's bytes.
void MapMerge_Limit(benchmark::State& state) {
    const MergeFiles files = WriteMergeFiles();
    std::vector<std::uint8_t> base;
    std::vector<std::uint8_t> ours;
    std::vector<std::uint8_t> theirs;
    for (auto _ : state) {
        ReadPlainly(files.Base, base);
        ReadPlainly(files.Ours, ours);
        ReadPlainly(files.Theirs, theirs);
        WriteBytes(files.Result, ours, false);
    }
}

// The driver's whole run as git starts it (without the start of a process):
// the result over OURS through the write service, flushed to disk.
void MapMergeDriver(benchmark::State& state) {
    const MergeFiles files = WriteMergeFiles();
    mapgit::GitOptions options;
    options.Action = mapgit::Command::Merge;
    options.Maps = {files.Base, files.Ours, files.Theirs};
    for (auto _ : state) {
        if (mapgit::RunMerge(options) != mapgit::SameExit) Die("bench: the merge has conflicts");
    }
    state.SetLabel("merge driver run: written safely and flushed");
}

void MapMergeDriver_Limit(benchmark::State& state) {
    const MergeFiles files = WriteMergeFiles();
    std::vector<std::uint8_t> base;
    std::vector<std::uint8_t> ours;
    std::vector<std::uint8_t> theirs;
    for (auto _ : state) {
        ReadPlainly(files.Base, base);
        ReadPlainly(files.Ours, ours);
        ReadPlainly(files.Theirs, theirs);
        WriteBytes(files.Result, ours, true);
    }
}

}  // namespace

BENCHMARK(MapMerge)->Unit(benchmark::kMicrosecond);
BENCHMARK(MapMerge_Limit)->Unit(benchmark::kMicrosecond);
BENCHMARK(MapMergeDriver)->Unit(benchmark::kMicrosecond);
BENCHMARK(MapMergeDriver_Limit)->Unit(benchmark::kMicrosecond);
