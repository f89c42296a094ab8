// A page becomes opaque ARGB pixels through the EGA palette, row by row at the
// given pitch, touching nothing past the row ends.
#include "platform/picture/page_pixels.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/graph/ega_palette.h"
#include "platform/graph/graph.h"
#include "support/ega_colours.h"

using platform::Page;
using platform::ScreenHeight;
using platform::ScreenWidth;

namespace {

// The whole page through `convert`, row by row into `pixels`, whose rows are
// `rowPitch` pixels apart.
void PageThrough(void (*convert)(const std::uint8_t*, std::uint32_t*, std::size_t),
                 const Page& page, std::uint32_t* pixels, int rowPitch) {
    for (int y = 0; y < ScreenHeight; ++y) {
        convert(&page.Pixels[static_cast<std::size_t>(y) * ScreenWidth],
                pixels + static_cast<std::ptrdiff_t>(y) * rowPitch, ScreenWidth);
    }
}

void PageToPixels(const Page& page, std::uint32_t* pixels, int rowPitch) {
    PageThrough(platform::IndicesToPixels, page, pixels, rowPitch);
}

void PageToPixelsByTable(const Page& page, std::uint32_t* pixels, int rowPitch) {
    PageThrough(platform::IndicesToPixelsPlain, page, pixels, rowPitch);
}

}  // namespace

// The palette against the colours written out by hand: a colour changed by
// one step in one channel shows here, whether or not a picture uses it.
TEST(EgaPalette, IsTheSixteenColoursOfTheEga) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(platform::EgaPalette[i], testing_support::EgaColours[i])
            << "colour " << i << std::hex << ": #" << platform::EgaPalette[i] << ", not #"
            << testing_support::EgaColours[i];
    }
}

TEST(PagePixels, EveryPixelThroughThePaletteAtThePitch) {
    auto page = std::make_unique<Page>();
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            page->Pixels[y * ScreenWidth + x] = static_cast<std::uint8_t>((x + 3 * y) % 16);

    const int pitch = ScreenWidth + 7;
    const std::uint32_t untouched = 0x12345678;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(pitch) * ScreenHeight, untouched);
    PageToPixels(*page, pixels.data(), pitch);

    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            const auto want = 0xFF000000u | testing_support::EgaColours[(x + 3 * y) % 16];
            ASSERT_EQ(pixels[y * pitch + x], want) << "at " << x << ", " << y;
        }
        for (int x = ScreenWidth; x < pitch; ++x) ASSERT_EQ(pixels[y * pitch + x], untouched);
    }
}

TEST(PagePixels, OnlyTheLowFourBitsNameTheColour) {
    auto page = std::make_unique<Page>();
    page->Pixels[0] = 26;
    page->Pixels[ScreenWidth * ScreenHeight - 1] = 0xF7;
    std::vector<std::uint32_t> pixels(ScreenWidth * ScreenHeight);
    PageToPixels(*page, pixels.data(), ScreenWidth);
    EXPECT_EQ(pixels.front(), 0xFF000000u | testing_support::EgaColours[10]);
    EXPECT_EQ(pixels.back(), 0xFF000000u | testing_support::EgaColours[7]);
    EXPECT_EQ(pixels[1], 0xFF000000u);
}

// The byte-shuffle conversion and the per-pixel lookup agree on every index
// value (high bits included) at every position of a row, at an odd pitch.
TEST(PagePixels, ShuffleAndTableGiveTheSamePixels) {
    auto page = std::make_unique<Page>();
    for (std::size_t i = 0; i < page->Pixels.size(); ++i)
        page->Pixels[i] = static_cast<std::uint8_t>((i * 37 + i / ScreenWidth) % 256);

    const int pitch = ScreenWidth + 3;
    std::vector<std::uint32_t> fast(static_cast<std::size_t>(pitch) * ScreenHeight, 0x12345678);
    std::vector<std::uint32_t> plain = fast;
    PageToPixels(*page, fast.data(), pitch);
    PageToPixelsByTable(*page, plain.data(), pitch);
    for (std::size_t i = 0; i < fast.size(); ++i) ASSERT_EQ(fast[i], plain[i]) << "at pixel " << i;
}
