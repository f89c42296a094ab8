#pragma once
// A display page as 32-bit pixels for a screen: each colour index through the
// 16-colour EGA palette.
#include <cstddef>
#include <cstdint>

#include "platform/graph/graph.h"

namespace platform {

// Writes the 640 x 350 pixels of `page` as 0xFFRRGGBB (opaque ARGB, one
// uint32 per pixel) into `pixels`, whose rows are `rowPitch` pixels apart
// (rowPitch >= ScreenWidth).
void PageToPixels(const Page& page, std::uint32_t* pixels, int rowPitch);

// One row: the 640 colour indices at `indices` into 640 pixels 0xFFRRGGBB.
void RowToPixels(const std::uint8_t* indices, std::uint32_t* pixels);

// The palette step itself: `count` colour indices into `count` pixels
// 0xFFRRGGBB, sixteen at a time by a byte shuffle where the processor has
// one (SSSE3), the rest one by one.
void IndicesToPixels(const std::uint8_t* indices, std::uint32_t* pixels, std::size_t count);

// What IndicesToPixels computes, one pixel at a time through the palette:
// what it falls back to without a byte shuffle, and what the tests hold it to.
void IndicesToPixelsPlain(const std::uint8_t* indices, std::uint32_t* pixels, std::size_t count);

// PageToPixels through IndicesToPixelsPlain alone, for the tests.
void PageToPixelsByTable(const Page& page, std::uint32_t* pixels, int rowPitch);

}  // namespace platform
