#pragma once
// Colour indices as 32-bit pixels for a screen (opaque ARGB, 0xFFRRGGBB):
// each index through the 16-colour EGA palette. The fit of a page to a
// screen (page_fit.h) converts the page's rows through it.
#include <cstddef>
#include <cstdint>

namespace platform {

// The palette step itself: `count` colour indices into `count` pixels
// 0xFFRRGGBB, sixteen at a time by a byte shuffle where the processor has
// one (SSSE3), the rest one by one.
void IndicesToPixels(const std::uint8_t* indices, std::uint32_t* pixels, std::size_t count);

// What IndicesToPixels computes, one pixel at a time through the palette:
// what it falls back to without a byte shuffle, and what the tests hold it to.
void IndicesToPixelsPlain(const std::uint8_t* indices, std::uint32_t* pixels, std::size_t count);

}  // namespace platform
