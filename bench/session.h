#pragma once
// What the benchmarks run on: tile libraries on disk and an editor started on
// the headless display, in the benchmark's own process.
#include <filesystem>

namespace bench {

// A folder of its own for the whole run, removed at exit.
const std::filesystem::path& ScratchFolder();

// The bundled sample: its tile list, its tiles and its map "SAMPLE.MAP".
std::filesystem::path SampleFolder();

// A tile list of 133 lines and its 133 pictures, written once into the
// scratch folder: each a cell of 30 x 25 pixels in colours of its own, tile 35
// a frame. The sample has fewer tiles than that.
const std::filesystem::path& FullTileSet();

// Runs `work` with `folder` as the current folder, as the editor runs in the
// folder of its data.
template <typename Work>
void InFolder(const std::filesystem::path& folder, Work&& work) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    work();
    std::filesystem::current_path(previous);
}

// The sample's map read and the editor started on the sample's tiles as
// RunEditor starts it, its first refresh done: page (1, 1) on screen with the
// cursor at (1, 1).
void StartEditorSession();

}  // namespace bench
