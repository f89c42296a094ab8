#pragma once
// The sample map with the edits a session makes, as the map file's bytes:
// what a whole run of the editor on a copy of sample/ should save.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "map/map_file.h"
#include "map/map_grid.h"
#include "support/temp_folder.h"

namespace editor_test {

struct ExpectedMap {
    map::MapGrid Grid;
    explicit ExpectedMap(const std::filesystem::path& sourceDir) {
        const std::string bytes = testing_support::FileText(sourceDir / "sample/SAMPLE.MAP");
        const std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
        map::ParseMapFile(data, Grid);
    }
    void Tile(int x, int y, int tile) { map::SetCell(Grid.TileLayer, x, y, tile); }
    void Room(int x, int y, int room) { map::SetCell(Grid.RoomLayer, x, y, room); }
    std::string Bytes() const {
        const auto bytes = map::FormatMapFile(Grid);
        return {bytes.begin(), bytes.end()};
    }
};

}  // namespace editor_test
