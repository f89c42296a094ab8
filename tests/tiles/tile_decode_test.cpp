// The tile decoder on its own: a tile file's bytes into its picture, with no
// folder and no device, held to what the editor did before it had one: each
// pixel of colour other than 0 put on a cleared display page at (1, 1) on,
// the rectangle captured with GetImage, a byte past the end read as 26.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graph/graph.h"
#include "support/picture.h"
#include "tiles/tile_library.h"

namespace {

using testing_support::Picture;
using testing_support::PictureOfImage;

constexpr std::uint8_t MissingColour = 26 & 0x0F;  // what a read past the end gave

// The editor's old way: the picture drawn pixel by pixel on the device's
// cleared page 0 and captured.
std::vector<std::uint8_t> DrawnAndCaptured(const std::vector<std::uint8_t>& bytes) {
    platform::InitGraph(platform::EGA, platform::EGAHi, " ");
    platform::SetActivePage(0);
    platform::SetVisualPage(1);
    std::size_t next = 0;
    const auto readByte = [&] { return next < bytes.size() ? bytes[next++] : std::uint8_t{26}; };
    const int width = readByte();
    const int height = readByte();
    for (int y = 1; y <= height; ++y) {
        for (int x = 1; x <= width; ++x) {
            const std::uint8_t colour = readByte();
            if (colour != 0) platform::PutPixel(x, y, colour);
        }
    }
    std::vector<std::uint8_t> image(platform::ImageSize(1, 1, width, height));
    platform::GetImage(1, 1, width, height, image.data());
    platform::CloseGraph();
    return image;
}

// A file of `width` x `height` with pixels 0, 1, 2, ... (as bytes, so past 15).
std::vector<std::uint8_t> Counting(int width, int height, std::size_t pixels) {
    std::vector<std::uint8_t> bytes{std::uint8_t(width), std::uint8_t(height)};
    for (std::size_t i = 0; i < pixels; ++i) bytes.push_back(std::uint8_t(i));
    return bytes;
}

struct DecodeCase {
    std::string Name;
    std::vector<std::uint8_t> Bytes;
    Picture Expected;
};

std::vector<DecodeCase> Cases() {
    std::vector<std::uint8_t> highs = {3, 2, 16, 17, 31, 255, 0x80, 0x0F};
    std::vector<std::uint8_t> countingPixels(12);
    for (std::size_t i = 0; i < countingPixels.size(); ++i) countingPixels[i] = std::uint8_t(i);
    std::vector<std::uint8_t> largest(255 * 255);
    for (std::size_t i = 0; i < largest.size(); ++i) largest[i] = std::uint8_t(i) & 0x0F;
    return {
        {"a whole picture", Counting(4, 3, 12), {4, 3, countingPixels}},
        {"colour bytes above 15 keep their low four bits", highs, {3, 2, {0, 1, 15, 15, 0, 15}}},
        {"a short file: the missing pixels read as 26, colour 10",
         {2, 2, 7},
         {2, 2, {7, MissingColour, MissingColour, MissingColour}}},
        {"bytes after the picture are not read", {1, 1, 9, 4, 4, 4}, {1, 1, {9}}},
        {"a width of 0: no pixels, the height kept", {0, 5, 1, 2, 3}, {0, 5, {}}},
        {"a height of 0: no pixels, the width kept", {7, 0, 1, 2, 3}, {7, 0, {}}},
        {"an empty file: 26 by 26 pixels of colour 10",
         {},
         {26, 26, std::vector<std::uint8_t>(26 * 26, MissingColour)}},
        {"a file of its width alone",
         {2},
         {2, 26, std::vector<std::uint8_t>(2 * 26, MissingColour)}},
        {"the largest picture", Counting(255, 255, 255 * 255), {255, 255, largest}},
    };
}

TEST(DecodeTileImage, GivesThePictureTheEditorDrewAndCapturedFromTheSameBytes) {
    for (const DecodeCase& c : Cases()) {
        SCOPED_TRACE(c.Name);
        const tiles::TileImage image = tiles::DecodeTileImage(c.Bytes);
        const std::vector<std::uint8_t> before = DrawnAndCaptured(c.Bytes);
        EXPECT_EQ(std::vector<std::uint8_t>(image.begin(), image.end()), before);
        EXPECT_EQ(PictureOfImage(image.data()), c.Expected);
    }
}

// A decoded picture is plain data: changed in place, the change is what is drawn.
TEST(DecodeTileImage, APictureChangedInPlaceIsDrawnAsChanged) {
    tiles::TileImage image = tiles::DecodeTileImage(Counting(3, 2, 6));
    platform::ImagePixels(image.data())[4] = 12;
    platform::Page page;
    platform::PutImageOn(page, 10, 20, image.data(), platform::CopyPut);
    EXPECT_EQ(testing_support::RegionOf(page, 10, 20, 3, 2), (Picture{3, 2, {0, 1, 2, 3, 12, 5}}));
}

}  // namespace
