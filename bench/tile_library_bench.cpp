// The tile library: 133 tile pictures loaded from their files, drawn and
// captured, beside reading the bytes of the same files (the tile list and the
// 133 pictures) with plain system calls.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench/session.h"
#include "map/text_reader.h"
#include "tiles/tile_library.h"

namespace {

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    const int fd = ::open(path.c_str(), O_RDONLY);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) std::abort();
    bytes.resize(static_cast<std::size_t>(status.st_size));
    if (::read(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    ::close(fd);
    return bytes;
}

// The files a load reads: the tile list, then each picture it names.
std::vector<std::string> TileLibraryFiles() {
    const std::string folder = bench::FullTileSet().string() + "/";
    std::vector<std::string> files{folder + "GRAPHIC.GAM"};
    const std::vector<std::uint8_t> list = ReadBytes(files.front());
    map::TextReader reader{list};
    while (!map::AtEnd(reader) && files.size() <= tiles::SlotCount) {
        std::string name = map::ReadString(reader, 15);
        map::SkipLine(reader);
        if (!name.empty()) files.push_back(folder + name);
    }
    return files;
}

void TileLibraryLoad(benchmark::State& state) {
    bench::StartEditorSession();
    bench::InFolder(bench::FullTileSet(), [&state] {
        for (auto _ : state) {
            state.PauseTiming();
            tiles::ReleaseTileLibrary();
            state.ResumeTiming();
            tiles::LoadTileLibrary();
        }
    });
    state.SetLabel("tile library of 133 tiles loaded");
}

void TileLibraryLoad_Limit(benchmark::State& state) {
    const std::vector<std::string> files = TileLibraryFiles();
    for (auto _ : state) {
        for (const std::string& file : files) {
            std::vector<std::uint8_t> bytes = ReadBytes(file);
            benchmark::DoNotOptimize(bytes.data());
        }
    }
}

}  // namespace

BENCHMARK(TileLibraryLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(TileLibraryLoad_Limit)->Unit(benchmark::kMicrosecond);
