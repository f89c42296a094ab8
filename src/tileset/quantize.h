#pragma once
// Pictures of any colours brought to the 16 EGA colours: each pixel the
// colour nearest to it in OKLab (Björn Ottosson's perceptual colour space,
// in which equal distances look about equally different), with no
// dithering, ordered (Bayer 8 x 8) dithering or Floyd-Steinberg error
// diffusion; and pictures fitted to a size.
#include <cstdint>
#include <span>
#include <vector>

namespace tileset {

enum class Dither { None, Ordered, FloydSteinberg };

// A pixel left out: not quantized, given no error and given back as Unused.
constexpr std::uint8_t Unused = 255;

// An alpha below this is a see-through pixel.
constexpr std::uint32_t OpaqueAlpha = 128;

// The EGA colour (0 to 15) whose OKLab colour is nearest to 0xRRGGBB.
std::uint8_t NearestEgaColor(std::uint32_t rgb);

// The EGA colour that is exactly 0xRRGGBB (the alpha byte ignored), or -1.
int ExactEgaColor(std::uint32_t rgb);

// Width x height pixels 0xAARRGGBB as EGA colours 0 to 15: see-through
// pixels (alpha below OpaqueAlpha) as `clearColor`, pixels marked in
// `leftOut` (when not empty) as Unused. A picture whose every other pixel is
// exactly an EGA colour is taken as it is, whatever the dithering.
std::vector<std::uint8_t> QuantizeToEga(std::span<const std::uint32_t> argb, int width, int height,
                                        Dither dither, std::uint8_t clearColor,
                                        std::span<const bool> leftOut = {});

// The picture fitted to newWidth x newHeight: each new pixel the average (in
// linear light, alpha-weighted) of the old pixels it covers; a picture whose
// pixels are all EGA colours or see-through is sampled at each new pixel's
// centre instead, so that it keeps its colours.
std::vector<std::uint32_t> FitPicture(std::span<const std::uint32_t> argb, int width, int height,
                                      int newWidth, int newHeight);

}  // namespace tileset
