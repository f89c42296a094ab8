// The tile sheet's import on any input: the bytes as a PNG, then (for a
// picture of a sheet's shape) its cells and the changes they make to a table
// of no tiles, with the dithering the last byte picks. Whatever the picture,
// every cell's picture fits its cell and holds only colours 0 to 15, every
// cell with a picture is a change, and a picture brought to the 16 colours
// holds only them.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "platform/graph/page.h"
#include "platform/picture/png_file.h"
#include "tiles/tile_library.h"
#include "tileset/quantize.h"
#include "tileset/sheet.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::span<const std::uint8_t> bytes(data, size);
    const tileset::Dither dither = static_cast<tileset::Dither>(data[size - 1] % 3);
    // A picture larger than this only takes longer, and its decoding alone may
    // take hundreds of megabytes (the reader takes up to 64 Mi pixels): the
    // size its header states is looked at before it is read.
    constexpr long largest = 1024L * 1024;
    if (size >= 24 && std::memcmp(data + 12, "IHDR", 4) == 0) {
        const auto word = [&](std::size_t at) {
            return (long{data[at]} << 24) | (long{data[at + 1]} << 16) | (long{data[at + 2]} << 8) |
                   long{data[at + 3]};
        };
        const long width = word(16);
        const long height = word(20);
        if (width > largest || height > largest || width * height > largest) return 0;
    }
    platform::PngPixels png;
    std::string error;
    if (!platform::DecodePng(bytes, png, error)) return 0;
    if (static_cast<long>(png.Width) * png.Height > largest) return 0;
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(png.Width) * png.Height);
    for (std::size_t i = 0; i < argb.size(); ++i) argb[i] = platform::PixelArgb(png, i);
    for (const std::uint8_t c : tileset::QuantizeToEga(argb, png.Width, png.Height, dither, 3))
        Check(c <= 15);

    std::vector<tileset::SheetCell> cells;
    if (!tileset::ReadSheetCells(png, dither, 0, cells, error)) return 0;
    Check(cells.size() == tiles::SlotCount);
    static const tiles::TileImageTable none;
    std::vector<std::string> errors;
    const std::vector<tileset::TileChange> changes = tileset::PlanImport(cells, none, errors);
    std::size_t pictures = 0;
    for (const tileset::SheetCell& cell : cells) {
        if (cell.Empty) continue;
        ++pictures;
        const platform::ImageHeader header = platform::HeaderOf(cell.Image.data());
        Check(header.Width >= 1 && header.Width <= png.Width / tileset::SheetColumns);
        Check(header.Height >= 1 && header.Height <= png.Height / tileset::SheetRows);
        const std::uint8_t* pixels = platform::ImagePixels(cell.Image.data());
        for (int i = 0; i < header.Width * header.Height; ++i) Check(pixels[i] <= 15);
    }
    Check(errors.empty());
    Check(changes.size() == pictures);
    return 0;
}
