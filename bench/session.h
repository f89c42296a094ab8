#pragma once
// What the benchmarks run on: a tile library on disk and an editor started on
// the headless display, in the benchmark's own process.
#include <filesystem>

namespace bench {

constexpr int SessionMapSize = 100;  // the map is 100 x 100 cells

// A folder of its own for the whole run, removed at exit.
const std::filesystem::path& ScratchFolder();

// The folder holding the tile list and 133 tile pictures: sample/ when it has
// a "GRAPHIC.GAM" with 133 lines, otherwise a set written once into the
// scratch folder, each a cell of 30 x 25 pixels in colours of its own.
const std::filesystem::path& TileFolder();

// Runs `work` with the tile folder as the current folder, as the editor runs.
template <typename Work>
void InTileFolder(Work&& work) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(TileFolder());
    work();
    std::filesystem::current_path(previous);
}

// The global map filled with a pattern of tiles, rooms and traps of 1 to 3
// digits, and the editor started as RunEditor starts it, its first refresh
// done: page (1, 1) on screen with the cursor at (1, 1).
void StartEditorSession();

}  // namespace bench
