#pragma once
// Fixtures of the tile tests: a temporary folder that the test runs in, with
// tile files and tile lists (support/tile_files.h) written into it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/graph/graph.h"
#include "support/in_folder.h"
#include "support/picture.h"
#include "support/temp_folder.h"
#include "support/tile_files.h"
#include "tiles/tile_library.h"

namespace tiles_test {

using testing_support::Picture;

// The cursor image that the library made, which must fill one cell exactly.
inline void ReadCursor(Picture& cursor) {
    cursor = testing_support::PictureOfImage(tiles::CursorImage());
    ASSERT_EQ(cursor.Width, tiles::CellWidth);
    ASSERT_EQ(cursor.Height, tiles::CellHeight);
}

// Whether (x, y) lies on the outermost ring of a picture's pixels.
inline bool OnEdge(const Picture& picture, int x, int y) {
    return x == 0 || y == 0 || x == picture.Width - 1 || y == picture.Height - 1;
}

// Runs each test in a fresh folder of its own with the graphics device open,
// page 0 active and page 1 shown, as the editor loads its tiles.
class TileFolder : public ::testing::Test {
protected:
    void SetUp() override {
        platform::InitGraph(platform::EGA, platform::EGAHi, " ");
        platform::SetActivePage(0);
        platform::SetVisualPage(1);
    }

    void TearDown() override {
        tiles::ReleaseTileLibrary();
        platform::CloseGraph();
    }

    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        testing_support::WriteBytes(folder_ / name, bytes);
    }

    void WriteTileList(const std::vector<std::string>& lines) {
        Write("GRAPHIC.GAM", testing_support::DosLines(lines));
    }

    const std::uint8_t* Slot(int tileNumber) const {
        return tiles::Table.Slots[std::size_t(tileNumber - tiles::FirstTile)];
    }

private:
    testing_support::TempFolder temp_;
    testing_support::InFolder in_{temp_.Path};

protected:
    const std::filesystem::path folder_ = temp_.Path;
};

}  // namespace tiles_test
