#pragma once
// Fixtures of the tile tests: a temporary folder that the test runs in, tile
// files and tile lists written into it, and the images read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/graph/graph.h"
#include "support/temp_folder.h"
#include "tiles/tile_library.h"

namespace tiles_test {

// A captured image as the test sees it.
struct Picture {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels;  // row by row from the top
};

inline Picture ReadImage(const void* image) {
    platform::ImageHeader header;
    std::memcpy(&header, image, sizeof header);
    const auto* pixels = static_cast<const std::uint8_t*>(image) + sizeof header;
    return {header.Width, header.Height,
            std::vector<std::uint8_t>(pixels, pixels + header.Width * header.Height)};
}

// The cursor image that the library made, which must fill one cell exactly.
inline void ReadCursor(Picture& cursor) {
    cursor = ReadImage(tiles::CursorImage());
    ASSERT_EQ(cursor.Width, tiles::CellWidth);
    ASSERT_EQ(cursor.Height, tiles::CellHeight);
}

// Whether (x, y) lies on the outermost ring of a picture's pixels.
inline bool OnEdge(const Picture& picture, int x, int y) {
    return x == 0 || y == 0 || x == picture.Width - 1 || y == picture.Height - 1;
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

// A tile file in the raw format: width, height, then the given pixel bytes.
inline std::vector<std::uint8_t> TileFile(int width, int height, std::vector<std::uint8_t> pixels) {
    std::vector<std::uint8_t> bytes = {std::uint8_t(width), std::uint8_t(height)};
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    return bytes;
}

// A tile file of one colour.
inline std::vector<std::uint8_t> SolidTile(int width, int height, std::uint8_t color) {
    return TileFile(width, height, std::vector<std::uint8_t>(std::size_t(width * height), color));
}

// Lines joined with CR LF, the last one ended too.
inline std::vector<std::uint8_t> DosLines(const std::vector<std::string>& lines) {
    std::vector<std::uint8_t> bytes;
    for (const std::string& line : lines) {
        bytes.insert(bytes.end(), line.begin(), line.end());
        bytes.push_back('\r');
        bytes.push_back('\n');
    }
    return bytes;
}

// Runs each test in a fresh folder of its own with the graphics device open,
// page 0 active and page 1 shown, as the editor loads its tiles.
class TileFolder : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        temp_ = std::make_unique<testing_support::TempFolder>();
        folder_ = temp_->Path;
        std::filesystem::current_path(folder_);
        platform::InitGraph(platform::EGA, platform::EGAHi, " ");
        platform::SetActivePage(0);
        platform::SetVisualPage(1);
    }

    void TearDown() override {
        tiles::ReleaseTileLibrary();
        platform::CloseGraph();
        std::filesystem::current_path(previous_);
        temp_.reset();
    }

    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        WriteFile(folder_ / name, bytes);
    }

    void WriteTileList(const std::vector<std::string>& lines) {
        Write("GRAPHIC.GAM", DosLines(lines));
    }

    const std::uint8_t* Slot(int tileNumber) const {
        return tiles::Table.Slots[std::size_t(tileNumber - tiles::FirstTile)];
    }

    std::filesystem::path folder_;

private:
    std::filesystem::path previous_;
    std::unique_ptr<testing_support::TempFolder> temp_;
};

}  // namespace tiles_test
