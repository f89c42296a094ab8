#pragma once
// The one picture type of the tests: a rectangle of colour indices, row by
// row, cut out of a page, read from a captured image or a PNG file, or made
// by a test; and where two pictures differ, for a failure's message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/graph/graph.h"
#include "platform/picture/png_file.h"

namespace testing_support {

struct Picture {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels;  // row by row from the top
    bool operator==(const Picture&) const = default;
    std::uint8_t At(int x, int y) const { return Pixels[std::size_t(y) * Width + x]; }
};

// The rectangle of `page` with its top-left pixel at (x, y).
inline Picture RegionOf(const platform::Page& page, int x, int y, int width, int height) {
    Picture region{width, height, {}};
    region.Pixels.reserve(std::size_t(width) * std::size_t(height));
    for (int row = y; row < y + height; ++row) {
        const auto start = page.Pixels.begin() + std::ptrdiff_t(row) * platform::ScreenWidth + x;
        region.Pixels.insert(region.Pixels.end(), start, start + width);
    }
    return region;
}

// The pixels of an image in the device's layout (a header, then the pixels).
inline Picture PictureOfImage(const void* image) {
    platform::ImageHeader header{};
    std::memcpy(&header, image, sizeof header);
    const auto* pixels = static_cast<const std::uint8_t*>(image) + sizeof header;
    return {header.Width, header.Height,
            std::vector<std::uint8_t>(pixels, pixels + std::size_t(header.Width) * header.Height)};
}

// A picture as an image in the device's layout, for PutImage or a tile slot.
inline std::vector<std::uint8_t> ImageOf(const Picture& picture) {
    std::vector<std::uint8_t> image(sizeof(platform::ImageHeader) + picture.Pixels.size());
    const platform::ImageHeader header{std::uint16_t(picture.Width), std::uint16_t(picture.Height)};
    std::memcpy(image.data(), &header, sizeof header);
    std::copy(picture.Pixels.begin(), picture.Pixels.end(), image.begin() + sizeof header);
    return image;
}

// A PNG file's picture; fails the test when it cannot be read.
inline Picture ReadPngPicture(const std::filesystem::path& path) {
    Picture picture;
    std::string error;
    EXPECT_TRUE(
        platform::ReadPng(path.string(), picture.Width, picture.Height, picture.Pixels, error))
        << path << ": " << error;
    return picture;
}

// Success when the pictures are the same; else the sizes, or how many pixels
// differ and the first of them.
inline ::testing::AssertionResult SamePicture(const Picture& actual, const Picture& expected) {
    if (actual.Width != expected.Width || actual.Height != expected.Height) {
        return ::testing::AssertionFailure()
               << "size " << actual.Width << " x " << actual.Height << ", expected "
               << expected.Width << " x " << expected.Height;
    }
    long differing = 0;
    std::size_t first = 0;
    for (std::size_t i = actual.Pixels.size(); i-- > 0;) {
        if (actual.Pixels[i] != expected.Pixels[i]) {
            ++differing;
            first = i;
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << differing << " pixels differ, the first at (" << first % actual.Width << ", "
           << first / actual.Width << "): colour " << int{actual.Pixels[first]} << ", expected "
           << int{expected.Pixels[first]};
}

// What gtest prints for a picture in a failed comparison: its size only.
inline void PrintTo(const Picture& picture, std::ostream* out) {
    *out << picture.Width << " x " << picture.Height << " picture";
}

}  // namespace testing_support
