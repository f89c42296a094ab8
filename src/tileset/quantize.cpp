// The 16 EGA colours from any colours, by the nearest colour in OKLab.
#include "tileset/quantize.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/graph/ega_palette.h"

namespace tileset {

namespace {

// Brings pixels of any colour to the 16 EGA colours and fits pictures to a size. The EGA colours
// are converted to OKLab once at start-up, and a pixel that needs matching is converted the same
// way and compared with all sixteen. QuantizeToEga first looks whether the picture is already in
// EGA colours, and only otherwise matches or dithers. FitPicture gives back ARGB pixels, not
// colour numbers, so fitting has to come before quantizing.
struct Lab {
    float L = 0, A = 0, B = 0;
};

// Undoes the sRGB curve for one channel of 0 to 1. Averages and error sums are right only on
// linear values, so both dithering and fitting depend on it.
float LinearOf(float srgb) {
    return srgb <= 0.04045f ? srgb / 12.92f : std::pow((srgb + 0.055f) / 1.055f, 2.4f);
}

std::array<float, 256> MakeLinearTable() {
    std::array<float, 256> table{};
    for (int i = 0; i < 256; ++i) table[static_cast<std::size_t>(i)] = LinearOf(i / 255.0f);
    return table;
}

// Has to stay above EgaLab: objects of one file are initialized in the order of their definitions,
// and MakeEgaLab reads this table. The other way round, the EGA colours would be computed from
// zeros.
const std::array<float, 256> LinearTable = MakeLinearTable();

// Linear sRGB to OKLab (Ottosson, 2020).
Lab OkLabOfLinear(float r, float g, float b) {
    const float l = std::cbrt(0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b);
    const float m = std::cbrt(0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b);
    const float s = std::cbrt(0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b);
    return {0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
            1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
            0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

Lab OkLabOf(std::uint32_t rgb) {
    return OkLabOfLinear(LinearTable[(rgb >> 16) & 0xFF], LinearTable[(rgb >> 8) & 0xFF],
                         LinearTable[rgb & 0xFF]);
}

std::array<Lab, 16> MakeEgaLab() {
    std::array<Lab, 16> lab{};
    for (std::size_t i = 0; i < 16; ++i) lab[i] = OkLabOf(platform::EgaPalette[i]);
    return lab;
}

const std::array<Lab, 16> EgaLab = MakeEgaLab();

// Compares squared distances, which order the colours as the true distances do without a square
// root. The strict "<" gives a tie to the lower colour number.
std::uint8_t NearestTo(const Lab& c) {
    std::uint8_t best = 0;
    float bestDistance = 1e30f;
    for (std::uint8_t i = 0; i < 16; ++i) {
        const float dl = c.L - EgaLab[i].L, da = c.A - EgaLab[i].A, db = c.B - EgaLab[i].B;
        const float d = dl * dl + da * da + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// The Bayer matrix of 8 x 8, thresholds 0 to 63.
constexpr std::array<std::uint8_t, 64> Bayer8 = {
    0,  32, 8,  40, 2,  34, 10, 42, 48, 16, 56, 24, 50, 18, 58, 26, 12, 44, 4,  36, 14, 46,
    6,  38, 60, 28, 52, 20, 62, 30, 54, 22, 3,  35, 11, 43, 1,  33, 9,  41, 51, 19, 59, 27,
    49, 17, 57, 25, 15, 47, 7,  39, 13, 45, 5,  37, 63, 31, 55, 23, 61, 29, 53, 21};

// How far ordered dithering moves a channel (of 0 to 1): about the distance
// between neighbouring EGA levels (0x00, 0x55, 0xAA, 0xFF).
constexpr float OrderedSpread = 85.0f / 255.0f;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// The alpha byte alone decides: 127 is see-through, 128 is not.
bool IsClear(std::uint32_t argb) { return (argb >> 24) < OpaqueAlpha; }

}  // namespace

std::uint8_t NearestEgaColor(std::uint32_t rgb) { return NearestTo(OkLabOf(rgb)); }

int ExactEgaColor(std::uint32_t rgb) {
    for (std::size_t i = 0; i < 16; ++i) {
        if (platform::EgaPalette[i] == (rgb & 0xFFFFFF)) return static_cast<int>(i);
    }
    return -1;
}

std::vector<std::uint8_t> QuantizeToEga(std::span<const std::uint32_t> argb, int width, int height,
                                        Dither dither, std::uint8_t clearColor,
                                        std::span<const bool> leftOut) {
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<std::uint8_t> out(count, 0);
    const auto skipped = [&](std::size_t i) { return !leftOut.empty() && leftOut[i]; };
    // Left-out and see-through pixels have no say in this, since their colour is never matched.
    // One other pixel off the palette is enough to end the search and send the whole picture
    // through matching.
    bool allExact = true;
    for (std::size_t i = 0; i < count && allExact; ++i) {
        if (!skipped(i) && !IsClear(argb[i]) && ExactEgaColor(argb[i]) < 0) allExact = false;
    }
    if (allExact || dither != Dither::FloydSteinberg) {
        for (std::size_t i = 0; i < count; ++i) {
            if (skipped(i)) {
                out[i] = Unused;
            } else if (IsClear(argb[i])) {
                out[i] = clearColor;
            } else if (allExact) {
                // The cast is sound because allExact rules out the -1 for the pixels that get
                // here.
                out[i] = static_cast<std::uint8_t>(ExactEgaColor(argb[i]));
            } else if (dither == Dither::None) {
                out[i] = NearestEgaColor(argb[i]);
            } else {
                const int x = static_cast<int>(i % static_cast<std::size_t>(width));
                const int y = static_cast<int>(i / static_cast<std::size_t>(width));
                // Centres the thresholds on zero so that the picture gets neither lighter nor
                // darker on average: threshold 0 gives (0.5 / 64 - 0.5) / 3, about -0.164, and 63
                // gives about +0.164.
                const float offset =
                    ((Bayer8[(y % 8) * 8 + x % 8] + 0.5f) / 64.0f - 0.5f) * OrderedSpread;
                // The offset is added to the sRGB value, where the EGA levels are evenly spaced,
                // and only then made linear. The sum is no whole byte any more, so LinearTable
                // cannot serve here.
                const auto channel = [&](int shift) {
                    return LinearOf(Clamp01(((argb[i] >> shift) & 0xFF) / 255.0f + offset));
                };
                out[i] = NearestTo(OkLabOfLinear(channel(16), channel(8), channel(0)));
            }
        }
        return out;
    }
    // Floyd-Steinberg in linear light: each pixel's error spread to the
    // pixels not yet done, right 7/16, below left 3/16, below 5/16, below right 1/16.
    std::vector<float> here(static_cast<std::size_t>(width) * 3 + 6, 0.0f);
    // Both rows have a spare pixel at each end, hence the 6 extra floats. Pixel x lies at (x + 1)
    // * 3, so the shares sent left of the first pixel and right of the last land in the spares and
    // need no test.
    std::vector<float> below(here.size(), 0.0f);
    for (int y = 0; y < height; ++y) {
        // After the swap this holds the errors of the row just done, which must not be counted
        // again.
        std::fill(below.begin(), below.end(), 0.0f);
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                  static_cast<std::size_t>(x);
            if (skipped(i)) {
                out[i] = Unused;
                // Error already sent to a left-out or see-through pixel is dropped here, so it
                // does not pass through to the picture beyond.
                continue;
            }
            if (IsClear(argb[i])) {
                out[i] = clearColor;
                continue;
            }
            const std::size_t e = static_cast<std::size_t>(x + 1) * 3;
            float c[3];
            for (int k = 0; k < 3; ++k) {
                // Without the clamp, errors could pile up beyond what any EGA colour can make good
                // and smear across the picture.
                c[k] = Clamp01(LinearTable[(argb[i] >> (16 - 8 * k)) & 0xFF] + here[e + k]);
            }
            const std::uint8_t chosen = NearestTo(OkLabOfLinear(c[0], c[1], c[2]));
            out[i] = chosen;
            const std::uint32_t ega = platform::EgaPalette[chosen];
            for (int k = 0; k < 3; ++k) {
                const float error = c[k] - LinearTable[(ega >> (16 - 8 * k)) & 0xFF];
                here[e + 3 + k] += error * (7.0f / 16.0f);
                below[e - 3 + k] += error * (3.0f / 16.0f);
                below[e + k] += error * (5.0f / 16.0f);
                below[e + 3 + k] += error * (1.0f / 16.0f);
            }
        }
        std::swap(here, below);
    }
    return out;
}

std::vector<std::uint32_t> FitPicture(std::span<const std::uint32_t> argb, int width, int height,
                                      int newWidth, int newHeight) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(newWidth) *
                                   static_cast<std::size_t>(newHeight));
    // Averaging would mix EGA colours into new ones that then need matching again, so such a
    // picture is only sampled.
    const bool keepColors = std::all_of(argb.begin(), argb.end(), [](std::uint32_t p) {
        return IsClear(p) || ExactEgaColor(p) >= 0;
    });
    for (int y = 0; y < newHeight; ++y) {
        // The old rows and columns this new pixel covers, at least one.
        const int y0 = static_cast<int>(static_cast<long>(y) * height / newHeight);
        // Neighbouring spans meet without gap or overlap when shrinking: 5 rows to 2 gives rows
        // 0-1 and 2-4. When enlarging 2 rows to 4, new row 0 would cover 0 to 0, and the max makes
        // it one row.
        const int y1 =
            std::max(y0 + 1, static_cast<int>(static_cast<long>(y + 1) * height / newHeight));
        for (int x = 0; x < newWidth; ++x) {
            const int x0 = static_cast<int>(static_cast<long>(x) * width / newWidth);
            const int x1 =
                std::max(x0 + 1, static_cast<int>(static_cast<long>(x + 1) * width / newWidth));
            std::uint32_t& pixel = out[static_cast<std::size_t>(y) * newWidth + x];
            if (keepColors) {
                // The centre (y + 0.5) * height / newHeight, doubled to stay in whole numbers.
                // From 4 rows to 2 it picks rows 1 and 3, and it stays below height.
                const long cy = (2L * y + 1) * height / (2L * newHeight);
                const long cx = (2L * x + 1) * width / (2L * newWidth);
                pixel = argb[static_cast<std::size_t>(cy * width + cx)];
                continue;
            }
            float sum[3] = {0, 0, 0};
            float alpha = 0;
            for (int sy = y0; sy < y1; ++sy) {
                for (int sx = x0; sx < x1; ++sx) {
                    const std::uint32_t p = argb[static_cast<std::size_t>(sy) * width + sx];
                    const float a = (p >> 24) / 255.0f;
                    for (int k = 0; k < 3; ++k)
                        sum[k] += a * LinearTable[(p >> (16 - 8 * k)) & 0xFF];
                    alpha += a;
                }
            }
            const float n = static_cast<float>((y1 - y0) * (x1 - x0));
            // Alpha is averaged over all covered pixels, but colour only by weight of alpha. One
            // opaque red and one fully clear pixel give alpha 127.5, rounded to 128, and a red
            // that is not darkened.
            std::uint32_t result = static_cast<std::uint32_t>(std::lround(alpha / n * 255.0f))
                                   << 24;
            for (int k = 0; k < 3; ++k) {
                // With no alpha at all there is no colour to average, and the test avoids dividing
                // by zero.
                const float linear = alpha > 0 ? sum[k] / alpha : 0.0f;
                const float srgb = linear <= 0.0031308f
                                       ? linear * 12.92f
                                       : 1.055f * std::pow(linear, 1 / 2.4f) - 0.055f;
                result |= static_cast<std::uint32_t>(std::lround(Clamp01(srgb) * 255.0f))
                          << (16 - 8 * k);
            }
            pixel = result;
        }
    }
    return out;
}

}  // namespace tileset
