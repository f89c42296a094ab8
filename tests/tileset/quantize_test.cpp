// The 16 colours from any colours: the nearest colour in OKLab, the three
// ditherings, the pixels left out, and the fit to a size.
#include "tileset/quantize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/graph/ega_palette.h"

namespace {

using tileset::Dither;

TEST(Quantize, EachColourGoesToTheNearestEgaColourInOkLab) {
    const struct {
        std::uint32_t rgb;
        int ega;
    } cases[] = {
        {0x000000, 0},
        {0xFFFFFF, 15},
        {0x0000A0, 1},
        {0xFF6060, 12},
        {0x101010, 0},
        {0xF0F0F0, 15},
        {0x5A5A5A, 8},
        {0xB0B0B0, 7},
        {0xA05000, 6},
        {0xFFFF00, 14},
        {0x00FFFF, 11},
        {0x60FF60, 10},
        // Orange is nearer the light red than the brown by eye, and in OKLab.
        {0xFF8000, 12},
        {0x606060, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rgb);
        EXPECT_EQ(tileset::NearestEgaColor(c.rgb), c.ega);
    }
    for (int i = 0; i < 16; ++i) EXPECT_EQ(tileset::NearestEgaColor(platform::EgaPalette[i]), i);
}

// A picture of EGA colours is taken as it is by every dithering; see-through
// pixels are the clear colour and the pixels left out are Unused.
TEST(Quantize, APictureOfEgaColoursIsTakenAsItIs) {
    std::vector<std::uint32_t> argb;
    for (int i = 0; i < 16; ++i) argb.push_back(0xFF000000u | platform::EgaPalette[i]);
    argb.push_back(0x00FF0000);  // see-through
    argb.push_back(0xFFFF00FF);  // left out
    const bool leftOut[18] = {false, false, false, false, false, false, false, false, false,
                              false, false, false, false, false, false, false, false, true};
    for (const Dither dither : {Dither::None, Dither::Ordered, Dither::FloydSteinberg}) {
        const std::vector<std::uint8_t> out =
            tileset::QuantizeToEga(argb, 6, 3, dither, 9, leftOut);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(out[static_cast<std::size_t>(i)], i);
        EXPECT_EQ(out[16], 9);
        EXPECT_EQ(out[17], tileset::Unused);
    }
}

// A grey between two EGA greys: plain nearest gives one colour; ordered and
// Floyd-Steinberg mix the two so that the mean light is kept.
TEST(Quantize, DitheringKeepsTheMeanLightOfAFlatColour) {
    const int w = 64, h = 64;
    const std::vector<std::uint32_t> argb(w * h, 0xFF7F7F7F);
    const auto linear = [](std::uint32_t rgb) {
        const double c = (rgb & 0xFF) / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double target = linear(0x7F7F7F);
    const std::vector<std::uint8_t> plain = tileset::QuantizeToEga(argb, w, h, Dither::None, 0);
    for (const std::uint8_t c : plain) ASSERT_EQ(c, plain[0]);
    for (const Dither dither : {Dither::Ordered, Dither::FloydSteinberg}) {
        const std::vector<std::uint8_t> out = tileset::QuantizeToEga(argb, w, h, dither, 0);
        double sum = 0;
        for (const std::uint8_t c : out) {
            ASSERT_LE(c, 15);
            sum += linear(platform::EgaPalette[c]);
        }
        const double mean = sum / (w * h);
        EXPECT_NEAR(mean, target, dither == Dither::FloydSteinberg ? 0.01 : 0.05)
            << (dither == Dither::Ordered ? "ordered" : "floyd-steinberg");
        EXPECT_GT(std::abs(linear(platform::EgaPalette[plain[0]]) - target), 0.02);
    }
}

TEST(Quantize, AFitAveragesAPhotographAndSamplesEgaColours) {
    // 4 x 2 of black and near-white columns (no EGA white, so a photograph's):
    // fitted to 2 x 1, each pixel the mean in linear light, 0.4956, #BBBBBB.
    const std::vector<std::uint32_t> stripes = {0xFF000000, 0xFFFEFEFE, 0xFF000000, 0xFFFEFEFE,
                                                0xFF000000, 0xFFFEFEFE, 0xFF000000, 0xFFFEFEFE};
    const std::vector<std::uint32_t> half = tileset::FitPicture(stripes, 4, 2, 2, 1);
    ASSERT_EQ(half.size(), 2u);
    for (const std::uint32_t p : half) {
        EXPECT_EQ(p >> 24, 0xFFu);
        EXPECT_NEAR(static_cast<int>(p & 0xFF), 187, 1);
    }
    // EGA colours sampled, not mixed: 3 x 1 to 6 x 2 doubles each pixel.
    const std::vector<std::uint32_t> ega = {0xFFAA0000, 0xFF55FF55, 0xFF0000AA};
    const std::vector<std::uint32_t> big = tileset::FitPicture(ega, 3, 1, 6, 2);
    const std::vector<std::uint32_t> expected = {0xFFAA0000, 0xFFAA0000, 0xFF55FF55, 0xFF55FF55,
                                                 0xFF0000AA, 0xFF0000AA, 0xFFAA0000, 0xFFAA0000,
                                                 0xFF55FF55, 0xFF55FF55, 0xFF0000AA, 0xFF0000AA};
    EXPECT_EQ(big, expected);
}

}  // namespace
