#pragma once
// The page fitted into the rectangle it is shown in, kept crisp. Each axis is
// fitted as if the page were first enlarged by a whole number (nearest
// neighbour, every pixel the same size) and that picture then reduced
// smoothly to the shown size: a shown pixel takes one page pixel, or mixes it
// with the next where an edge between page pixels falls inside it. Done in
// one pass into the shown pixels, so that no enlarged copy of the page is
// ever held in memory. Each page row is fitted across once; a shown row that
// takes one page row is a copy of it (written by streaming stores when the
// part is larger than the caches, as a 4K window's whole view is), and one
// that mixes two rows mixes them sixteen bytes at a time (MixRows).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/graph/page.h"

namespace platform {

// One shown pixel along an axis: page pixel From, mixed with page pixel
// From + 1 by NextWeight / 256 (0: From alone; the weight is 0 wherever From
// is the axis's last pixel).
struct FitStep {
    int From = 0;
    int NextWeight = 0;
};

// The steps of `shownSize` pixels showing `pageSize` page pixels enlarged by
// `scale` first (scale >= 1).
std::vector<FitStep> FitAxis(int pageSize, int shownSize, int scale);

// What fitting the page into one shown size needs: the steps of both axes,
// and room for the page rows being mixed.
struct PageFit {
    int Width = 0;
    int Height = 0;
    std::vector<FitStep> Columns;        // Width steps
    std::vector<FitStep> Rows;           // Height steps
    std::vector<int> MixedColumns;       // the shown columns whose step mixes, left to right
    std::vector<int> ColumnStarts;       // page pixel p's first shown column (From >= p); 641
    std::vector<std::uint32_t> PageRow;  // one page row through the palette
    std::vector<std::uint32_t> Upper;    // the upper page row being mixed, fitted across
    std::vector<std::uint32_t> Lower;    // the lower one (both with room for a block past the end)
    std::vector<std::uint32_t> Mixed;    // a mixed shown row, before it is streamed out
};

// A fit into `width` x `height` shown pixels, the page enlarged by `scaleX`
// and `scaleY` before the smooth reduction.
PageFit MakePageFit(int width, int height, int scaleX, int scaleY);

// The page through the palette into fit.Width x fit.Height pixels
// 0xFFRRGGBB, rows `rowPitch` pixels apart (rowPitch >= fit.Width).
void FitPageToPixels(const Page& page, PageFit& fit, std::uint32_t* pixels, int rowPitch);

// A rectangle of the fitted picture, (0, 0) at its top left.
struct ShownRect {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
};

// The shown pixels that take some pixel of page rectangle `changed`: what
// must be fitted again when those page pixels change. Empty when `changed` is.
ShownRect ShownPartOf(const PageFit& fit, const PageRect& changed);

// Only `part` of the picture that FitPageToPixels writes (clipped to the
// picture): `pixels` is the part's top left, its rows `rowPitch` pixels apart.
void FitPagePart(const Page& page, PageFit& fit, const ShownRect& part, std::uint32_t* pixels,
                 int rowPitch);

// Two rows of `count` pixels mixed as MixPixels mixes each pair, `weight` /
// 256 of `lower` (0 to 256), into `out` (which may be either row): sixteen
// bytes at a time where the processor has SSE2, the rest one by one.
void MixRows(const std::uint32_t* upper, const std::uint32_t* lower, std::uint32_t* out,
             std::size_t count, unsigned weight);

// What MixRows computes, MixPixels pixel by pixel: what the tests hold it to.
void MixRowsPlain(const std::uint32_t* upper, const std::uint32_t* lower, std::uint32_t* out,
                  std::size_t count, unsigned weight);

// Two opaque pixels mixed: `weight` / 256 of `b`, the rest of `a`, each
// channel rounded down (weight 0 gives `a`, 256 gives `b`).
std::uint32_t MixPixels(std::uint32_t a, std::uint32_t b, unsigned weight);

}  // namespace platform
