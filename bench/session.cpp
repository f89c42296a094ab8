// The benchmarks' tile libraries and editor session.
#include "bench/session.h"

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "editor/editor_loop.h"
#include "editor/map_view.h"
#include "map/map_file.h"
#include "platform/graph/graph.h"
#include "tiles/tile_library.h"

namespace bench {

namespace fs = std::filesystem;

namespace {

// Ends the process on failure, so callers need no error handling of their own.
void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A file that could not be opened is caught here too, since the stream stays failed through
    // the write.
    if (!out) {
        std::fprintf(stderr, "bench: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

void RemoveScratchFolder() {
    // The overload with an error code is used because an exception leaving an exit handler would
    // terminate the program.
    std::error_code ignored;
    fs::remove_all(ScratchFolder(), ignored);
}

}  // namespace

const fs::path& ScratchFolder() {
    static const fs::path folder = [] {
        // mkdtemp overwrites the six X's in place, so the pattern must be a writable string, and
        // afterwards it holds the real folder name.
        std::string pattern = (fs::temp_directory_path() / "mapedit-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("bench: mkdtemp");
            std::exit(1);
        }
        return fs::path(pattern);
    }();
    // Registered once the path is made, so that the removal runs at the exit
    // before the path is destroyed (the reverse order of the two).
    [[maybe_unused]] static const bool removedAtExit = std::atexit(RemoveScratchFolder) == 0;
    return folder;
}

fs::path SampleFolder() { return fs::path(MAPEDIT_SOURCE_DIR) / "sample"; }

const fs::path& FullTileSet() {
    static const fs::path folder = [] {
        const fs::path written = ScratchFolder() / "tiles";
        fs::create_directory(written);
        std::string list;
        for (int tile = tiles::FirstTile; tile <= tiles::LastTile; ++tile) {
            const int index = tile - tiles::FirstTile;
            // A picture is its width and height, one byte each, then one byte per pixel, row by
            // row: 2 + 30 * 25 = 752 bytes.
            std::vector<std::uint8_t> bytes{tiles::CellWidth, tiles::CellHeight};
            for (int y = 0; y < tiles::CellHeight; ++y) {
                for (int x = 0; x < tiles::CellWidth; ++x) {
                    const bool edge =
                        x == 0 || y == 0 || x == tiles::CellWidth - 1 || y == tiles::CellHeight - 1;
                    // Blocks of 5 x 5 pixels share a colour from 1 to 15: index 3 at x = 12, y = 7
                    // gives 1 + (3 + 2 * 1) % 15 = 6. Only the cursor tile's inside uses 0.
                    int color = 1 + (index + (x / 5) * (y / 5)) % 15;
                    if (tile == tiles::CursorTile) color = edge ? 15 : 0;
                    bytes.push_back(static_cast<std::uint8_t>(color));
                }
            }
            const std::string name = "TILE" + std::to_string(index) + ".PIC";
            WriteBytes(written / name, bytes);
            list += name + "\r\n";
        }
        WriteBytes(written / "GRAPHIC.GAM", std::vector<std::uint8_t>(list.begin(), list.end()));
        return written;
    }();
    return folder;
}

void StartEditorSession() {
    // Benchmarks in one process each call this, so the display and tiles an earlier one left are
    // dropped first.
    if (platform::Graph.Initialized) platform::CloseGraph();
    tiles::ReleaseTileLibrary();
    // The map is named without a folder, so it is found only while the sample folder is current.
    InFolder(SampleFolder(), [] {
        map::ReadMapFile("SAMPLE.MAP");
        editor::StartEditor();
    });
    editor::RefreshView();
}

}  // namespace bench
