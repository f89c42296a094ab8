// The visual page through the palette into the window's pixels, beside a
// memcpy of the 640 x 350 x 4 bytes it writes.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/limits.h"
#include "platform/page_pixels.h"

namespace {

constexpr std::size_t PixelBytes = platform::ScreenWidth * platform::ScreenHeight * 4;

void PagePixels(benchmark::State& state) {
    auto page = std::make_unique<platform::Page>();
    for (std::size_t i = 0; i < page->Pixels.size(); ++i)
        page->Pixels[i] = static_cast<std::uint8_t>((i * 7 + i / 640) % 16);
    std::vector<std::uint32_t> pixels(platform::ScreenWidth * platform::ScreenHeight);
    for (auto _ : state) {
        platform::PageToPixels(*page, pixels.data(), platform::ScreenWidth);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * PixelBytes);
    state.SetLabel("visual page to the window's pixels");
}

void PagePixels_Limit(benchmark::State& state) { bench::CopyBytes(state, PixelBytes); }

}  // namespace

BENCHMARK(PagePixels);
BENCHMARK(PagePixels_Limit);
