#pragma once
// What the tests of the built programs share: where the programs are, a
// small tile folder, a map, and every file a run left in a folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "support/tile_files.h"

namespace programs_test {

namespace fs = std::filesystem;

inline const std::string Headless = MAPEDIT_BINARY_DIR "/src/mapedit-headless";
inline const std::string Window = MAPEDIT_BINARY_DIR "/src/mapedit";
inline const std::string Render = MAPEDIT_BINARY_DIR "/src/mapedit-render";
inline const std::string Tmx = MAPEDIT_BINARY_DIR "/src/mapedit-tmx";
inline const std::string TilesProgram = MAPEDIT_BINARY_DIR "/src/mapedit-tiles";

// A map with something in every layer, as the editor writes it.
inline const std::string Example3x2 =
    "3 2\r\n"
    "\r\n    1    2    3\r\n    4    5   -9\r\n"
    "\r\n    0    0   12\r\n    0    0    0\r\n"
    "\r\n    0    0    0\r\n    0    0    0";

// The editor's tile list in `folder`: 45 lines fill slots -9 to 35, each one
// 30 x 25 tile.
inline void WriteTiles(const fs::path& folder) {
    testing_support::WriteBytes(folder / "TILE.PIC", testing_support::SolidTile(30, 25, 1));
    testing_support::WriteBytes(
        folder / "GRAPHIC.GAM",
        testing_support::DosLines(std::vector<std::string>(45, "TILE.PIC")));
}

inline void PutText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    EXPECT_TRUE(out.good()) << "cannot write " << path;
}

inline std::string GetText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file and folder under `folder`, by its path relative to it.
inline std::set<std::string> Tree(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec))
        names.insert(fs::relative(it->path(), folder).string());
    return names;
}

}  // namespace programs_test
