// The benchmarks' tile library and editor session.
#include "bench/session.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "editor/editor_loop.h"
#include "editor/map_view.h"
#include "map/map_grid.h"
#include "platform/graph.h"
#include "tiles/tile_library.h"

namespace bench {

namespace fs = std::filesystem;

namespace {

void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "bench: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

int LineCount(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    int lines = 0;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line != "\r") ++lines;
    }
    return lines;
}

// 133 pictures of a cell's size: a ground colour per tile with a pattern of
// other colours over it, as drawn tiles look; tile 35, the cursor, a frame.
fs::path WriteTileSet(const fs::path& folder) {
    std::string list;
    for (int tile = tiles::FirstTile; tile <= tiles::LastTile; ++tile) {
        const int index = tile - tiles::FirstTile;
        std::vector<std::uint8_t> bytes{tiles::CellWidth, tiles::CellHeight};
        for (int y = 0; y < tiles::CellHeight; ++y) {
            for (int x = 0; x < tiles::CellWidth; ++x) {
                const bool edge = x == 0 || y == 0 || x == tiles::CellWidth - 1 ||
                                  y == tiles::CellHeight - 1;
                int color = 1 + (index + (x / 5) * (y / 5)) % 15;
                if (tile == tiles::CursorTile) color = edge ? 15 : 0;
                bytes.push_back(static_cast<std::uint8_t>(color));
            }
        }
        const std::string name = "TILE" + std::to_string(index) + ".PIC";
        WriteBytes(folder / name, bytes);
        list += name + "\r\n";
    }
    WriteBytes(folder / "GRAPHIC.GAM", std::vector<std::uint8_t>(list.begin(), list.end()));
    return folder;
}

void RemoveScratchFolder() {
    std::error_code ignored;
    fs::remove_all(ScratchFolder(), ignored);
}

}  // namespace

const fs::path& ScratchFolder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "mapedit-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("bench: mkdtemp");
            std::exit(1);
        }
        return fs::path(pattern);
    }();
    static const bool removed = std::atexit(RemoveScratchFolder) == 0;
    (void)removed;
    return folder;
}

const fs::path& TileFolder() {
    static const fs::path folder = [] {
        const fs::path sample = fs::path(MAPEDIT_SOURCE_DIR) / "sample";
        if (LineCount(sample / "GRAPHIC.GAM") >= tiles::SlotCount) return sample;
        const fs::path written = ScratchFolder() / "tiles";
        fs::create_directory(written);
        return WriteTileSet(written);
    }();
    return folder;
}

void StartEditorSession() {
    auto& grid = map::Grid;
    grid.MapWidth = SessionMapSize;
    grid.MapHeight = SessionMapSize;
    for (int x = 1; x <= SessionMapSize; ++x) {
        for (int y = 1; y <= SessionMapSize; ++y) {
            map::SetCell(grid.TileLayer, x, y, (x * 7 + y * 3) % 133 - 9);
            map::SetCell(grid.RoomLayer, x, y, (x * 13 + y * 29) % 200 - 50);
            map::SetCell(grid.TrapLayer, x, y, (x + y) % 10);
        }
    }
    if (platform::Graph.Initialized) platform::CloseGraph();
    tiles::ReleaseTileLibrary();
    InTileFolder([] { editor::StartEditor(); });
    editor::RefreshView();
}

}  // namespace bench
