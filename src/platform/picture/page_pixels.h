#pragma once
// A display page as 32-bit pixels for a screen: each colour index through the
// 16-colour EGA palette.
#include <cstdint>

#include "platform/graph/graph.h"

namespace platform {

// Writes the 640 x 350 pixels of `page` as 0xFFRRGGBB (opaque ARGB, one
// uint32 per pixel) into `pixels`, whose rows are `rowPitch` pixels apart
// (rowPitch >= ScreenWidth).
void PageToPixels(const Page& page, std::uint32_t* pixels, int rowPitch);

// One row: the 640 colour indices at `indices` into 640 pixels 0xFFRRGGBB.
void RowToPixels(const std::uint8_t* indices, std::uint32_t* pixels);

// The same conversion one pixel at a time through the palette: what
// PageToPixels falls back to on a processor without a byte shuffle, callable
// on any processor so that tests hold both ways to one result.
void PageToPixelsByTable(const Page& page, std::uint32_t* pixels, int rowPitch);

}  // namespace platform
