// mapedit-tiles: a sheet of all 133 tiles imported as the program imports it
// (the PNG decoded, its colours taken, every cell compared with its tile,
// nothing written) beside decoding the same PNG with libpng alone; and a
// photograph of 1920 x 1080 brought to the 16 colours with Floyd-Steinberg
// beside one pass that reads each pixel and writes a byte for it.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/session.h"
#include "platform/picture/png_file.h"
#include "tiles/tile_library.h"
#include "tileset/quantize.h"
#include "tileset/sheet.h"

namespace {

// The sheet export writes for the full tile set, as PNG bytes; the table stays loaded.
const std::vector<std::uint8_t>& FullSheet() {
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> png;
        bench::InFolder(bench::FullTileSet(), [&png] {
            tiles::ReleaseTileLibrary();
            tiles::LoadTileLibrary();
            const tileset::Sheet sheet = tileset::MakeSheet(tiles::Table);
            const auto palette = tileset::SheetPalette();
            std::string error;
            if (!platform::EncodePalettePng(sheet.Width, sheet.Height, sheet.Pixels.data(), palette,
                                            png, error))
                std::abort();
        });
        return png;
    }();
    return bytes;
}

void SheetImport(benchmark::State& state) {
    const std::vector<std::uint8_t>& bytes = FullSheet();
    std::size_t changes = 0;
    bench::InFolder(bench::FullTileSet(), [&] {
        // The tiles the sheet was made of: another benchmark may have loaded others.
        tiles::ReleaseTileLibrary();
        tiles::LoadTileLibrary();
        for (auto _ : state) {
            platform::PngPixels png;
            std::string error;
            if (!platform::DecodePng(bytes, png, error)) std::abort();
            std::vector<tileset::SheetCell> cells;
            if (!tileset::ReadSheetCells(png, tileset::Dither::None, 0, cells, error)) std::abort();
            std::vector<std::string> errors;
            changes += tileset::PlanImport(cells, tiles::Table, errors).size();
        }
    });
    if (changes != 0) std::abort();  // the sheet of the tiles changes none of them
    state.SetLabel("sheet of 133 tiles imported (none changed)");
}

void SheetImport_Limit(benchmark::State& state) {
    const std::vector<std::uint8_t>& bytes = FullSheet();
    for (auto _ : state) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) std::abort();
        image.format = PNG_FORMAT_RGBA_COLORMAP;
        std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
        std::vector<png_byte> colormap(PNG_IMAGE_COLORMAP_SIZE(image));
        if (png_image_finish_read(&image, nullptr, pixels.data(), 0, colormap.data()) == 0)
            std::abort();
        benchmark::DoNotOptimize(pixels.data());
    }
}

constexpr int PhotoWidth = 1920;
constexpr int PhotoHeight = 1080;

// A photograph's colours: smooth gradients across each other, and a ripple.
const std::vector<std::uint32_t>& Photograph() {
    static const std::vector<std::uint32_t> pixels = [] {
        std::vector<std::uint32_t> argb(static_cast<std::size_t>(PhotoWidth) * PhotoHeight);
        for (int y = 0; y < PhotoHeight; ++y) {
            for (int x = 0; x < PhotoWidth; ++x) {
                const std::uint32_t r = static_cast<std::uint32_t>(x * 255 / (PhotoWidth - 1));
                const std::uint32_t g = static_cast<std::uint32_t>(y * 255 / (PhotoHeight - 1));
                const std::uint32_t b = static_cast<std::uint32_t>(((x ^ y) * 7) & 0xFF);
                argb[static_cast<std::size_t>(y) * PhotoWidth + x] =
                    0xFF000000u | r << 16 | g << 8 | b;
            }
        }
        return argb;
    }();
    return pixels;
}

void QuantizeFloydSteinberg(benchmark::State& state) {
    const std::vector<std::uint32_t>& photo = Photograph();
    for (auto _ : state) {
        std::vector<std::uint8_t> out = tileset::QuantizeToEga(photo, PhotoWidth, PhotoHeight,
                                                               tileset::Dither::FloydSteinberg, 0);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel("1920 x 1080 photograph to 16 colours (Floyd-Steinberg)");
}

// The least a quantizer does: every pixel read and a byte written for it.
void QuantizeFloydSteinberg_Limit(benchmark::State& state) {
    const std::vector<std::uint32_t>& photo = Photograph();
    for (auto _ : state) {
        std::vector<std::uint8_t> out(photo.size());
        for (std::size_t i = 0; i < photo.size(); ++i)
            out[i] = static_cast<std::uint8_t>(photo[i] >> 12 & 15);
        benchmark::DoNotOptimize(out.data());
    }
}

}  // namespace

BENCHMARK(SheetImport)->Unit(benchmark::kMicrosecond);
BENCHMARK(SheetImport_Limit)->Unit(benchmark::kMicrosecond);
BENCHMARK(QuantizeFloydSteinberg)->Unit(benchmark::kMillisecond);
BENCHMARK(QuantizeFloydSteinberg_Limit)->Unit(benchmark::kMillisecond);
