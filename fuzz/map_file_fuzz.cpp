// The map file reader on any bytes. Whatever it reads, the size it keeps fits
// the 100 x 100 storage, no cell outside the map rectangle changes, and a map
// it read writes back to bytes that read back to the same map.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "map/map_file.h"
#include "map/map_grid.h"

namespace {

// A value per cell that the reader cannot mistake for one it stored by chance
// across a whole layer.
std::int8_t Marker(int layer, int x, int y) {
    return static_cast<std::int8_t>(0x5A ^ (layer * 77) ^ (x * 31) ^ (y * 7));
}

void FillWithMarkers(map::MapGrid& grid) {
    map::Layer* layers[] = {&grid.TileLayer, &grid.RoomLayer, &grid.TrapLayer};
    for (int l = 0; l < 3; ++l)
        for (int x = 1; x <= map::MaxMapSize; ++x)
            for (int y = 1; y <= map::MaxMapSize; ++y) (*layers[l])[x - 1][y - 1] = Marker(l, x, y);
}

[[noreturn]] void Fail(const char* what, int x = 0, int y = 0) {
    std::fprintf(stderr, "map file fuzz: %s (cell %d, %d)\n", what, x, y);
    std::abort();
}

// Cells outside columns 1..width and rows 1..height still hold their markers.
void CheckOutsideUntouched(const map::MapGrid& grid, int width, int height) {
    const map::Layer* layers[] = {&grid.TileLayer, &grid.RoomLayer, &grid.TrapLayer};
    for (int l = 0; l < 3; ++l)
        for (int x = 1; x <= map::MaxMapSize; ++x)
            for (int y = 1; y <= map::MaxMapSize; ++y)
                if ((x > width || y > height) && (*layers[l])[x - 1][y - 1] != Marker(l, x, y))
                    Fail("a cell outside the map was written", x, y);
}

bool SameMap(const map::MapGrid& a, const map::MapGrid& b) {
    if (a.MapWidth != b.MapWidth || a.MapHeight != b.MapHeight) return false;
    for (int x = 1; x <= a.MapWidth; ++x)
        for (int y = 1; y <= a.MapHeight; ++y)
            if (a.TileLayer[x - 1][y - 1] != b.TileLayer[x - 1][y - 1] ||
                a.RoomLayer[x - 1][y - 1] != b.RoomLayer[x - 1][y - 1] ||
                a.TrapLayer[x - 1][y - 1] != b.TrapLayer[x - 1][y - 1])
                return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // On the heap, so that AddressSanitizer sees the ends of the grid.
    auto grid = std::make_unique<map::MapGrid>();
    FillWithMarkers(*grid);
    const map::ParseResult result = map::ParseMapFile(std::span(data, size), *grid);

    if (result.ErrorNumber != 0 && result.ErrorNumber != 106)
        Fail("an error number the reader never gives");
    if (grid->MapWidth > map::MaxMapSize || grid->MapHeight > map::MaxMapSize)
        Fail("a size past the storage was kept");
    const int width = grid->MapWidth < 0 ? 0 : grid->MapWidth;
    const int height = grid->MapHeight < 0 ? 0 : grid->MapHeight;
    CheckOutsideUntouched(*grid, result.TooLarge ? 0 : width, result.TooLarge ? 0 : height);
    if (result.ErrorNumber != 0 || result.TooLarge) return 0;

    // What was read writes back as the writer lays it out, and reads back the same.
    const std::vector<std::uint8_t> written = map::FormatMapFile(*grid);
    auto again = std::make_unique<map::MapGrid>();
    FillWithMarkers(*again);
    const map::ParseResult second = map::ParseMapFile(written, *again);
    if (second.ErrorNumber != 0 || second.TooLarge) Fail("a written map does not read back");
    if (!SameMap(*grid, *again)) Fail("a written map reads back different");
    CheckOutsideUntouched(*again, width, height);
    if (map::FormatMapFile(*again) != written) Fail("a map read back writes different bytes");
    return 0;
}
